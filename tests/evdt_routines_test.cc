// What MRPPEVDT relies on outside itself: the file handler layer (first
// record of a sequential file, one-character records of a relative file,
// the shared completion-flag file), the file error reporter SYENVR and the
// origin classification RTN50170.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/base/file_handler.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "rtn/rtn50170.h"
#include "sys/syenvr.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

class FileHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ffile.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& text) const {
    std::ofstream(Path("a"), std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read() const {
    std::ifstream in(Path("a"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_;
};

TEST_F(FileHandlerTest, ReadsTheFirstRecordOfASequentialFile) {
  struct Case {
    const char* contents;
    std::size_t length;
    const char* status;
    const char* record;
  };
  const Case cases[] = {
      {"abcdef\nsecond\n", 6, "00", "abcdef"},
      {"abcdef\r\nsecond", 6, "00", "abcdef"},
      {"abcdef", 6, "00", "abcdef"},  // no newline at the end
      {"abcde\nsecond\n", 6, "39", "abcde"},
      {"\nsecond\n", 1, "39", ""},
      {"", 1, "10", ""},
  };
  for (const Case& c : cases) {
    Write(c.contents);
    std::string record;
    EXPECT_EQ(ReadFirstRecord(Path("a"), c.length, &record).View(), c.status) << c.contents;
    EXPECT_EQ(record, c.record);
  }
  std::string record;
  // The name as a fixed-width field holds it, trailing spaces and all.
  Write("x\n");
  EXPECT_EQ(ReadFirstRecord(Path("a") + "   ", 1, &record).View(), "00");
  EXPECT_EQ(ReadFirstRecord(Path("missing"), 1, &record).View(), "35");
  EXPECT_EQ(ReadFirstRecord("   ", 1, &record).View(), "35");
  EXPECT_EQ(ReadFirstRecord(dir_, 1, &record).View(), "37");
}

TEST_F(FileHandlerTest, RewritesOneRecordOfARelativeFileInPlace) {
  Write("0000");
  EXPECT_EQ(RewriteOneCharRecord(Path("a"), 3, '1').View(), "00");
  EXPECT_EQ(Read(), "0010");
  EXPECT_EQ(RewriteOneCharRecord(Path("a"), 1, '1').View(), "00");
  EXPECT_EQ(Read(), "1010");
  // The record must exist.
  EXPECT_EQ(RewriteOneCharRecord(Path("a"), 5, '1').View(), "23");
  EXPECT_EQ(RewriteOneCharRecord(Path("a"), 0, '1').View(), "23");
  EXPECT_EQ(Read(), "1010");
  EXPECT_EQ(RewriteOneCharRecord(Path("missing"), 1, '1').View(), "35");
}

TEST_F(FileHandlerTest, PreparingARecordCreatesOrExtendsTheFileAndKeepsTheOthers) {
  EXPECT_EQ(PrepareOneCharRecord(Path("a"), 3, '0', "01").View(), "00");
  EXPECT_EQ(Read(), "000");
  ASSERT_EQ(RewriteOneCharRecord(Path("a"), 1, '1').View(), "00");
  ASSERT_EQ(RewriteOneCharRecord(Path("a"), 3, '1').View(), "00");
  EXPECT_EQ(PrepareOneCharRecord(Path("a"), 5, '0', "01").View(), "00");
  EXPECT_EQ(Read(), "10100");
  // Preparing its own record again resets only that one.
  EXPECT_EQ(PrepareOneCharRecord(Path("a"), 3, '0', "01").View(), "00");
  EXPECT_EQ(Read(), "10000");
  char value = ' ';
  EXPECT_EQ(ReadOneCharRecord(Path("a"), 1, &value).View(), "00");
  EXPECT_EQ(value, '1');
  EXPECT_EQ(ReadOneCharRecord(Path("a"), 6, &value).View(), "23");
}

// Only a regular file reached without a symlink is read or written: a symlink
// (to a file or to nothing), a FIFO (which would block the job) or a file that
// holds other than flag records is refused with "37" and left as it was.
TEST_F(FileHandlerTest, OnlyARegularFileReachedWithoutASymlinkIsUsed) {
  Write("0000");
  const std::string other = Path("other");
  std::ofstream(other, std::ios::binary) << "root:x:0:0\n";
  ASSERT_EQ(symlink(Path("a").c_str(), Path("to-flags").c_str()), 0);
  ASSERT_EQ(symlink(other.c_str(), Path("to-other").c_str()), 0);
  ASSERT_EQ(symlink(Path("nothing").c_str(), Path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool read, rewrite, prepare;  // which operations are tried on it
  };
  const Case cases[] = {{"to-flags", true, true, true},
                        {"to-other", true, true, true},
                        {"dangling", true, true, true},
                        {"fifo", true, true, true},
                        {"other", false, false, true}};
  for (const Case& c : cases) {
    std::string record;
    char value = ' ';
    if (c.read) {
      EXPECT_EQ(ReadFirstRecord(Path(c.name), 1, &record).View(), "37") << c.name;
      EXPECT_EQ(ReadOneCharRecord(Path(c.name), 1, &value).View(), "37") << c.name;
    }
    if (c.rewrite) {
      EXPECT_EQ(RewriteOneCharRecord(Path(c.name), 1, '1').View(), "37") << c.name;
    }
    if (c.prepare) {
      EXPECT_EQ(PrepareOneCharRecord(Path(c.name), 2, '0', "01").View(), "37") << c.name;
    }
  }
  EXPECT_EQ(Read(), "0000");
  std::ifstream in(other, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "root:x:0:0");
  EXPECT_FALSE(std::filesystem::exists(Path("nothing")));
}

TEST_F(FileHandlerTest, JobsSharingOneFlagFileAtTheSameTimeKeepEachOthersRecords) {
  // Twenty processes each prepare and set their own record, all at once.
  constexpr int kJobs = 20;
  for (int job = 1; job <= kJobs; ++job) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const auto slot = static_cast<std::uint32_t>(job);
      const bool ok = PrepareOneCharRecord(Path("a"), slot, '0', "01").ok() &&
                      RewriteOneCharRecord(Path("a"), slot, '1').ok();
      _exit(ok ? 0 : 1);
    }
  }
  for (int job = 1; job <= kJobs; ++job) {
    int status = 0;
    wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Read(), std::string(kJobs, '1'));
}

TEST(SyenvrTest, ReportsTheFileItsStatusAndWhatItMeans) {
  QuietReports quiet;
  CallSite syenvr("PGMS\\SYENVR");
  SyenvrParams::Values v;
  v.nome_arq_erro.Set("MRPLEVDT");
  v.status_arq.Set("35");
  v.ambiente_odbc.Set(0);
  v.reservado.Set(0);
  EXPECT_NE(syenvr(v.nome_arq_erro, v.status_arq, v.ambiente_odbc, v.reservado), 0);
  EXPECT_EQ(RecentReports().back(), "SYENVR: file MRPLEVDT: status 35 (file not found)");
  v.status_arq.Set("9A");
  syenvr(v.nome_arq_erro, v.status_arq, v.ambiente_odbc, v.reservado);
  EXPECT_EQ(RecentReports().back(), "SYENVR: file MRPLEVDT: status 9A (file error)");
}

class Rtn50170Test : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    UnloadModule("PGMS\\RTN\\RTN50170");
    Exec("DELETE FROM GRLAPROC");
    Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('F', 'F')");
    Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('C', 'C')");
    Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('I', 'C')");
    Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('X', NULL)");
  }
  // TIPO-ORIGEM and COD-MENSAGEM after classifying `procedencia`.
  std::string Classify(const char* funcao, const char* procedencia) {
    Rtn50170Params::Values v;
    v.funcao_class.Set(funcao);
    v.procedencia.Set(procedencia);
    v.tipo_origem.Set("?");
    SetMessage(v.cod_mensagem, "00000");
    FillDatabase(v);
    auto argv = v.Argv();
    rtn50170_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
    return std::string(v.tipo_origem.View()) + " " + std::string(v.cod_mensagem.View());
  }
  CallSite rtn50170_{"PGMS\\RTN\\RTN50170.DLL"};
};

TEST_P(Rtn50170Test, ClassifiesOriginsFromTheTableOfOrigins) {
  EXPECT_EQ(Classify("1", "C"), "C 00000");
  EXPECT_EQ(Classify("1", "I"), "C 00000");
  EXPECT_EQ(Classify("1", "F"), "F 00000");
  EXPECT_EQ(Classify("1", "X"), "F 00000");  // a type not given: made
  // A code not on file: made, with the message.
  EXPECT_EQ(Classify("1", "Z"), "F 09024");
  // Function "2" answers as "1"; another function changes nothing but the
  // message.
  EXPECT_EQ(Classify("2", "C"), "C 00000");
  EXPECT_EQ(Classify("2", "F"), "F 00000");
  EXPECT_EQ(Classify("2", "Z"), "F 09024");
  EXPECT_EQ(Classify("3", "C"), "? 09038");
  EXPECT_EQ(Classify(" ", "C"), "? 09038");
}

TEST_P(Rtn50170Test, ReadsTheTableOncePerLoad) {
  JournalStatements(true);
  ClearJournal();
  Classify("1", "C");
  Classify("1", "F");
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{"SELECT APROC_CODIGO,APROC_TIPO FROM GRLAPROC"}));
  UnloadModule("PGMS\\RTN\\RTN50170");
  Classify("1", "C");
  EXPECT_EQ(JournaledStatements().size(), 2u);
  JournalStatements(false);
}

FAB_INSTANTIATE_DB_TEST(Rtn50170Test);

}  // namespace
}  // namespace fab
