// The frame's pieces that need no database: field kinds, number conversion
// and moves, date rearrangement, statement texts and quoting, the dialect
// switch, module paths and connection-string redaction.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/base/dates.h"
#include "frame/base/fields.h"
#include "frame/base/latin1.h"
#include "frame/base/numbers.h"
#include "frame/call/module.h"
#include "frame/db/dialect.h"
#include "frame/db/driver_logs.h"
#include "frame/db/host_api.h"
#include "frame/db/sql_text.h"
#include "tests/modules/tststor.h"

namespace fab {
namespace {

// Checks helpers that turn a value into another value, mostly in memory and without shared state,
// so the tests can run in any order. The field kinds come first because the rest rests on them:
// number texts become integers scaled by 10^8, which MoveNumber cuts down into digit fields, and
// Quoted writes text fields at full width into a statement area. Tables of cases cover accepted
// and refused input side by side. Several outputs start with a marker value, which shows whether a
// call wrote to them or left them alone.
TEST(FieldsTest, FreshFieldsHoldSpacesWhateverTheirKind) {
  Text<5> text;
  Digits<4, 2> digits;
  Binary4 binary;
  SignedDigits<18, 8> number;
  EXPECT_EQ(text.View(), "     ");
  EXPECT_EQ(digits.View(), "    ");
  // Four space bytes read as 0x20202020 in either byte order, so a handle that was never set is
  // not zero.
  EXPECT_EQ(binary.Get(), 0x20202020);
  EXPECT_EQ(number.View(), std::string(19, ' '));
}

TEST(FieldsTest, KindsHaveExactWidthsAndAlignmentOne) {
  static_assert(sizeof(Text<16>) == 16 && alignof(Text<16>) == 1);
  static_assert(sizeof(Digits<11, 3>) == 11 && alignof(Digits<11, 3>) == 1);
  // Nineteen bytes are one sign and eighteen digits. Alignment 1 throughout lets these kinds
  // follow one another in a record with no padding.
  static_assert(sizeof(NumberValue) == 19 && alignof(NumberValue) == 1);
  static_assert(sizeof(Binary4) == 4 && alignof(Binary4) == 1);
  static_assert(sizeof(ReturnCode) == 2 && alignof(ReturnCode) == 1);
  SUCCEED();
}

TEST(FieldsTest, TextPadsCutsAndComparesOnItsWidth) {
  Text<8> unit("SP01");
  EXPECT_EQ(unit.View(), "SP01    ");
  EXPECT_EQ(unit.Trimmed(), "SP01");
  // The shorter side is compared as if padded with spaces, so "SP01" matches the stored "SP01
  // ", while "SP0" differs at the fourth character.
  EXPECT_TRUE(unit.Equals("SP01"));
  EXPECT_TRUE(unit.Equals("SP01    "));
  EXPECT_FALSE(unit.Equals("SP0"));
  unit.Set("ABCDEFGHIJ");
  EXPECT_EQ(unit.View(), "ABCDEFGH");
}

TEST(FieldsTest, DigitsAreZeroPaddedAndDropHighOrderDigits) {
  Digits<9> count;
  count.SetScaled(22);
  EXPECT_EQ(count.View(), "000000022");
  Digits<4> small;
  // Six digits go into four, so 123456 is reduced to 3456, and Scaled() then returns the reduced
  // number. The lost digits raise no error.
  small.SetScaled(123456);
  EXPECT_EQ(small.View(), "3456");
  EXPECT_EQ(small.Scaled(), 3456u);
  Digits<4> blank;
  EXPECT_EQ(blank.Scaled(), 0u) << "spaces read as zero";
}

TEST(FieldsTest, SignedDigitsCarryALeadingSign) {
  NumberValue value;
  // With eight decimals, -1250000000 stands for -12.5. The sign has its own position and is not
  // counted among the eighteen digits.
  value.SetScaled(-1250000000);
  EXPECT_EQ(value.View(), "-000000001250000000");
  EXPECT_EQ(value.Scaled(), -1250000000);
}

TEST(FieldsTest, RecordLayoutsAreCheckedAtCompileTime) {
  struct Record {
    Text<2> empresa;
    Text<8> unidade;
    Digits<5> mensagem;
    Binary4 handle;
  };
  // 2 + 8 + 5 + 4 = 19. A plain four-byte integer would be aligned to offset 16 and make the
  // record 20 bytes; Binary4 sits at 15.
  static_assert(sizeof(Record) == 19);
  static_assert(offsetof(Record, unidade) == 2);
  static_assert(offsetof(Record, mensagem) == 10);
  static_assert(offsetof(Record, handle) == 15);
  SUCCEED();
}

struct NumberCase {
  std::string text;
  bool ok;
  std::int64_t scaled;  // value times 10^8
};

class ParseNumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTextTest, GivesTheValueWithEightDecimals) {
  const NumberCase& c = GetParam();
  // The text is padded to 18 characters, so trailing spaces are accepted in each case here, while
  // the inner space of "12 5" is refused.
  Text<18> text(c.text);
  // Starting at -1 proves that a refused text sets the result to 0 instead of leaving it
  // untouched.
  std::int64_t scaled = -1;
  EXPECT_EQ(ParseNumberText(text.View(), &scaled), c.ok) << c.text;
  EXPECT_EQ(scaled, c.scaled) << c.text;
}

// Results are the value times 10^8: 1e-05 gives 1000, and 0.123456789 gives 12345678, cut and not
// rounded. The text with a NUL is built with an explicit length of 5, since a plain literal would
// end at the NUL and never test that the parser stops there.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseNumberTextTest,
    ::testing::Values(NumberCase{"12.5", true, 1250000000},    // SQLite
                      NumberCase{"12.500", true, 1250000000},  // PostgreSQL
                      NumberCase{"5", true, 500000000}, NumberCase{"-3.25", true, -325000000},
                      NumberCase{"+7", true, 700000000}, NumberCase{".5", true, 50000000},
                      NumberCase{"0.123456789", true, 12345678},  // ninth decimal dropped
                      NumberCase{"1e-05", true, 1000},            // SQLite's small reals
                      NumberCase{"2.5E+3", true, 250000000000},
                      NumberCase{std::string("42\0zz", 5), true, 4200000000},
                      NumberCase{"12345678901.5", false, 0},  // too large, not cut
                      NumberCase{"", false, 0}, NumberCase{"abc", false, 0},
                      NumberCase{"1.2.3", false, 0}, NumberCase{"12 5", false, 0},
                      NumberCase{"-", false, 0}, NumberCase{"1e", false, 0}));

struct NumberFormCase {
  std::string_view text;
  NumberTextForm form;
  std::int64_t scaled;
};

TEST(ReadNumberTextTest, ANumberThatDoesNotFitTenIntegerDigitsIsTooLarge) {
  // Ten integer digits and eight decimals make eighteen digits, which fit in 64 bits. Size is
  // judged on the value after the exponent is applied, not on the length of the text: 0.1e11 is
  // 10^10 and too large, whereas 000000000001 is simply 1. A malformed tail outranks size, so
  // "1e10 x" is malformed.
  const NumberFormCase cases[] = {
      {"9999999999.99999999", NumberTextForm::kValue, 999999999999999999},  // the limit
      {"-9999999999.99999999", NumberTextForm::kValue, -999999999999999999},
      {"9999999999.999999999", NumberTextForm::kValue, 999999999999999999},
      {"10000000000", NumberTextForm::kTooLarge, 0},  // one digit over
      {"-10000000000", NumberTextForm::kTooLarge, 0},
      {"12345678901", NumberTextForm::kTooLarge, 0},
      {"000000000001", NumberTextForm::kValue, 100000000},
      {"1e9", NumberTextForm::kValue, 100000000000000000},
      {"1e10", NumberTextForm::kTooLarge, 0},
      {"0.1e11", NumberTextForm::kTooLarge, 0},
      {"100e-2", NumberTextForm::kValue, 100000000},
      {"1e-8", NumberTextForm::kValue, 1},
      {"1e-9", NumberTextForm::kValue, 0},  // below the eighth decimal: dropped
      {"0e99999", NumberTextForm::kValue, 0},
      {"5e99999", NumberTextForm::kTooLarge, 0},
      {"1e10 x", NumberTextForm::kMalformed, 0},
      {"x1e10", NumberTextForm::kMalformed, 0},
  };
  for (const NumberFormCase& c : cases) {
    std::int64_t scaled = -1;
    EXPECT_EQ(ReadNumberText(c.text, &scaled), c.form) << c.text;
    EXPECT_EQ(scaled, c.scaled) << c.text;
  }
}

TEST(MoveNumberTest, DropsExtraDecimalsAndHighOrderDigits) {
  Digits<11, 3> quantity;
  // Three decimals are kept by dropping the last five digits: 1234567891234 becomes 12345678, then
  // zeros fill the eleven positions.
  MoveNumber(1234567891234, quantity);  // 12345.67891234
  EXPECT_EQ(quantity.View(), "00012345678");
  Digits<4> whole;
  // Rounding would give 12346 and so 2346; cutting gives 12345, and the leading 1 is lost because
  // only four digits fit.
  MoveNumber(1234599999999, whole);  // 12345.99999999: whole part, four digits
  EXPECT_EQ(whole.View(), "2345");
  Digits<4, 2> percent;
  // The sign is lost as well: -10.5 with two decimals is stored as 1050, the same as 10.5.
  MoveNumber(-1050000000, percent);  // -10.5 into an unsigned field
  EXPECT_EQ(percent.View(), "1050");
}

TEST(DecimalTextTest, PrintsTheImpliedPoint) {
  // Leading zeros go, but one digit stays before the point, as "0.00" shows. The decimals are
  // printed in full, even when they are zeros.
  EXPECT_EQ(DecimalText("00012500", 3), "12.500");
  EXPECT_EQ(DecimalText("00000", 2), "0.00");
  EXPECT_EQ(DecimalText("0042", 0), "42");
}

TEST(DatesTest, RearrangesBothWays) {
  Digits<8> ymd;
  // Day 30 cannot be a month, so a swap of the wrong groups would show at once.
  ymd.SetScaled(20261130);
  Digits<8> dmy;
  YmdToDmy(ymd, dmy);
  EXPECT_EQ(dmy.View(), "30112026");
  Text<8> back;
  DmyToYmd(dmy, back);
  EXPECT_EQ(back.View(), "20261130");
}

TEST(SqlTextTest, StatementIsFollowedByOneNulAndTheRestIsSpaces) {
  SqlText<64> area;
  area.Begin() << "SELECT A FROM B WHERE C = " << Quoted(Text<4>("XY"));
  const std::string expected = "SELECT A FROM B WHERE C = 'XY  '";
  EXPECT_EQ(area.View(), expected);
  // The statement is 32 characters long, so the NUL is at index 32 and spaces fill the 31
  // positions from 33 to 63.
  EXPECT_EQ(area.area()[expected.size()], '\0');
  EXPECT_EQ(std::string(area.area() + expected.size() + 1, 64 - expected.size() - 1),
            std::string(64 - expected.size() - 1, ' '));

  // A shorter statement later clears what the longer one left.
  area.Begin() << "SELECT 1";
  // "SELECT 1" takes indexes 0 to 7. Without the clearing, the tail of the earlier statement would
  // still lie behind the NUL.
  EXPECT_EQ(area.area()[8], '\0');
  EXPECT_EQ(std::string(area.area() + 9, 55), std::string(55, ' '));
}

TEST(SqlTextTest, QuotesInsideAValueAreDoubledAndTheValueKeepsItsWidth) {
  SqlText<128> area;
  // O'RING-50 has nine characters and is padded to sixteen before its quote is doubled, so
  // seventeen stand between the delimiters. Three quotes become six, or eight with the delimiters.
  area.Begin() << "X = " << Quoted(Text<16>("O'RING-50")) << " AND Y = " << Quoted(Text<3>("'''"));
  EXPECT_EQ(area.View(), "X = 'O''RING-50       ' AND Y = ''''''''");
  EXPECT_FALSE(area.overflowed());
}

TEST(SqlTextTest, ATextThatDoesNotFitIsMarkedAndNeverOverrunsTheArea) {
  SqlText<16> area;
  // A value twenty wide needs at least 22 characters with its delimiters, on top of the seven of
  // "SELECT ", in an area of 16.
  area.Begin() << "SELECT " << Quoted(Text<20>("''''''''''''''''''''"));
  EXPECT_TRUE(area.overflowed());
  // Staying below 16 leaves room for the closing NUL. The text is cut silently, so a caller has to
  // ask overflowed() before using it.
  EXPECT_LT(area.size(), 16u);
  EXPECT_EQ(area.area()[area.size()], '\0');
}

struct DialectCase {
  std::string kind;
  bool static_cursor;
  bool left_outer_join;
  bool limit_offset;
  bool on_conflict_do_nothing;
};

class DialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectTest, ChoosesEachFormOnAllFifteenCharacters) {
  const DialectCase& c = GetParam();
  // The kind is a fixed field padded with spaces, which is why a name with and without trailing
  // spaces must answer alike.
  TipoSgbd kind(c.kind);
  EXPECT_EQ(UsesStaticCursor(kind), c.static_cursor) << c.kind;
  EXPECT_EQ(UsesLeftOuterJoin(kind), c.left_outer_join) << c.kind;
  EXPECT_EQ(UsesLimitOffset(kind), c.limit_offset) << c.kind;
  EXPECT_EQ(UsesOnConflictDoNothing(kind), c.on_conflict_do_nothing) << c.kind;
}

// The four answers are independent: the SYBASE kinds take the outer join but not the static
// cursor. Names are matched exactly, including case, and the X in the fifteenth position is enough
// to break a match. A name that matches nothing gets false four times, as ORACLE does, and no
// error.
INSTANTIATE_TEST_SUITE_P(Kinds, DialectTest,
                         ::testing::Values(DialectCase{"SQLSERVER", true, true, false, false},
                                           DialectCase{"SQLSERVER      ", true, true, false, false},
                                           DialectCase{"sqlserver", false, false, false, false},
                                           DialectCase{"SQLSERVERX", false, false, false, false},
                                           DialectCase{"SQLSERVER     X", false, false, false,
                                                       false},
                                           DialectCase{"SYBASESRV", false, true, false, false},
                                           DialectCase{"SYBASEANY", false, true, false, false},
                                           DialectCase{"SQLITE", false, true, true, true},
                                           DialectCase{"SQLITE         ", false, true, true, true},
                                           DialectCase{"sqlite", false, false, false, false},
                                           DialectCase{"POSTGRESQL", false, true, true, true},
                                           DialectCase{"ORACLE", false, false, false, false},
                                           DialectCase{"", false, false, false, false}));

struct PathCase {
  std::string path;
  std::string key;  // empty: refused
};

class ModulePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ModulePathTest, NormalisesOrRefuses) {
  const PathCase& c = GetParam();
  std::string key = "unchanged";
  const bool ok = NormalizeModulePath(c.path, &key);
  // Refusal is signalled by the result alone; what key holds afterwards is not checked, so a
  // caller must not use it.
  EXPECT_EQ(ok, !c.key.empty()) << c.path;
  if (ok) {
    EXPECT_EQ(key, c.key) << c.path;
  }
}

// An accepted path starts with PGMS and has one or two more parts; its backslashes become slashes,
// and a .DLL ending, trailing spaces and anything from a NUL on are dropped. Empty, "." and ".."
// parts, inner spaces and a fourth part are refused. The length 19 is 11 characters, the NUL and 7
// more.
INSTANTIATE_TEST_SUITE_P(
    Paths, ModulePathTest,
    ::testing::Values(PathCase{"PGMS\\RTN\\RTN50150.DLL", "PGMS/RTN/RTN50150"},
                      PathCase{"PGMS\\RTN\\RTN50150", "PGMS/RTN/RTN50150"},
                      PathCase{"PGMS\\SYSQLER.DLL", "PGMS/SYSQLER"},
                      PathCase{"PGMS/SYSQLER", "PGMS/SYSQLER"},
                      PathCase{"PGMS\\INQ\\INQV7280                    ", "PGMS/INQ/INQV7280"},
                      PathCase{std::string("PGMS\\SYNOTE\0garbage", 19), "PGMS/SYNOTE"},
                      PathCase{"PGMS\\..\\..\\etc\\passwd", ""},
                      PathCase{"PGMS\\RTN\\..\\RTN50150", ""}, PathCase{"PGMS\\.\\SYSQLER", ""},
                      PathCase{"/usr/lib/libc", ""}, PathCase{"\\PGMS\\SYSQLER", ""},
                      PathCase{"C:\\PGMS\\SYSQLER", ""}, PathCase{"PGMS\\\\SYSQLER", ""},
                      PathCase{"PGMS\\RTN\\", ""}, PathCase{"PGMS", ""},
                      PathCase{"OTHER\\SYSQLER", ""}, PathCase{"PGMS\\A\\B\\C", ""},
                      PathCase{"PGMS\\RTN\\RTN 50150", ""}, PathCase{"", ""}));

// Latin-1 to UTF-8 and back at the terminal's edge: every Latin-1 byte has
// its character; UTF-8 that is broken or names a character beyond U+00FF is
// refused with its cause and position, the output left as it was.
TEST(Latin1Test, ConvertsBothWaysAndRefusesWhatLatin1CannotHold) {
  // Bytes below 0x80 stay as they are; the others become two. For 0xE7 the top two bits give 0xC0
  // + 3 = 0xC3 and the low six give 0x80 + 0x27 = 0xA7.
  const struct {
    const char* latin1;
    const char* utf8;
  } kPairs[] = {
      {"", ""},
      {"ALM-01", "ALM-01"},
      {"Localiza\xE7\xE3o", "Localiza\xC3\xA7\xC3\xA3o"},
      {"\xC7\xC3O N\xBA 5 \xFF\xA0", "\xC3\x87\xC3\x83O N\xC2\xBA 5 \xC3\xBF\xC2\xA0"},
      {"\x80", "\xC2\x80"},
  };
  for (const auto& p : kPairs) {
    SCOPED_TRACE(p.utf8);
    EXPECT_EQ(Latin1ToUtf8(p.latin1), p.utf8);
    // The old content makes the empty pair meaningful: success must overwrite the output even with
    // nothing to convert.
    std::string back = "old";
    ASSERT_TRUE(Utf8ToLatin1(p.utf8, &back));
    EXPECT_EQ(back, p.latin1);
  }
  // Positions count bytes from 1 and name the start of the sequence: in "x\xC3(" the bracket is
  // the byte that breaks it, yet the answer is byte 2. C5 93 is well-formed UTF-8 for U+0153, so
  // it gets the other cause.
  const struct {
    const char* utf8;
    const char* why;
  } kRefused[] = {
      {"caf\xC3", "bytes that are not UTF-8 at byte 4"},
      {"\xE2\x82\xAC 10", "a character that Latin-1 does not have at byte 1"},  // the euro sign
      {"ab\xC5\x93", "a character that Latin-1 does not have at byte 3"},
      {"\xA9", "bytes that are not UTF-8 at byte 1"},
      {"x\xC3(", "bytes that are not UTF-8 at byte 2"},
      {"\xC1\x81", "bytes that are not UTF-8 at byte 1"},  // overlong 'A'
  };
  for (const auto& r : kRefused) {
    SCOPED_TRACE(r.why);
    std::string out = "kept";
    std::string why;
    EXPECT_FALSE(Utf8ToLatin1(r.utf8, &out, &why));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(why, r.why);
  }
}

TEST(RedactTest, HidesEveryPasswordValue) {
  EXPECT_EQ(RedactConnectionString("DRIVER={PostgreSQL ANSI};Server=h;Uid=u;Pwd=s3cret;Port=5"),
            "DRIVER={PostgreSQL ANSI};Server=h;Uid=u;Pwd=***;Port=5");
  // A semicolon inside braces belongs to the value; splitting there would leave "b}" readable.
  // Keys match in any case and keep their spelling.
  EXPECT_EQ(RedactConnectionString("Driver=X;password={a;b};PWD=c"),
            "Driver=X;password=***;PWD=***");
  EXPECT_EQ(RedactConnectionString("DRIVER=SQLite3;Database=f.db"), "DRIVER=SQLite3;Database=f.db");
}

TEST(DriverLogsTest, PostgresConnectionsGetBothLogsOffUnlessTheyChose) {
  // A data source of each driver, as the driver manager would list them.
  const DataSourceDriver sources = [](std::string_view dsn) -> std::string {
    if (dsn == "plant") return "PostgreSQL ANSI";
    if (dsn == "local") return "SQLite3";
    return "";
  };
  // PostgreSQL is recognised by driver name, by library path or through the data source. Each
  // missing key is added on its own, and a final semicolon is not doubled. After an unclosed
  // brace, added text would fall inside the value, so such strings stay unchanged.
  struct Case {
    const char* given;
    const char* sent;
  } cases[] = {
      {"DRIVER={PostgreSQL ANSI};Server=h;Pwd=s",
       "DRIVER={PostgreSQL ANSI};Server=h;Pwd=s;CommLog=0;Debug=0"},
      {"Driver=/usr/lib/odbc/psqlodbcw.so;Server=h;",
       "Driver=/usr/lib/odbc/psqlodbcw.so;Server=h;CommLog=0;Debug=0"},
      {"DSN=plant;Pwd={a;b}", "DSN=plant;Pwd={a;b};CommLog=0;Debug=0"},
      // What the caller set stays, by name or by the driver's short keys.
      {"DRIVER={PostgreSQL ANSI};commlog=1", "DRIVER={PostgreSQL ANSI};commlog=1;Debug=0"},
      {"DRIVER={PostgreSQL ANSI};B2=1;B3=1", "DRIVER={PostgreSQL ANSI};B2=1;B3=1"},
      // Other drivers, unknown data sources and broken braces: as given.
      {"DRIVER=SQLite3;Database=f.db", "DRIVER=SQLite3;Database=f.db"},
      {"DSN=local", "DSN=local"},
      {"DSN=nowhere", "DSN=nowhere"},
      {"DRIVER={PostgreSQL ANSI;Server=h", "DRIVER={PostgreSQL ANSI;Server=h"},
      {"DRIVER={PostgreSQL ANSI};Pwd={open", "DRIVER={PostgreSQL ANSI};Pwd={open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(WithDriverLogsOff(c.given, sources), c.sent);
  }
}

TEST(ParamsTest, DescribesEveryParameterInOrder) {
  // The count is fixed at compile time, which keeps the indexes 1 and 2 below within range; kInfos
  // counts from 0.
  static_assert(TststorParams::kCount == 3);
  EXPECT_STREQ(TststorParams::kInfos[1].name, "IMAGEM");
  EXPECT_EQ(TststorParams::kInfos[1].width, 40u);
  EXPECT_EQ(TststorParams::kInfos[2].kind, FieldKind::kDigits);
}

}  // namespace
}  // namespace fab
