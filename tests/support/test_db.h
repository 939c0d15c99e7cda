// The databases the tests run on: every test that touches the database runs
// its body once on SQLite and once on PostgreSQL.
//
// One scratch database of each kind per test process, created on first use
// and removed when the process ends.
// Without $FABRICA_TEST_PG the PostgreSQL cases are skipped, or fail when
// $FABRICA_REQUIRE_PG is set (as the test command sets it).
#ifndef FABRICA_TESTS_SUPPORT_TEST_DB_H_
#define FABRICA_TESTS_SUPPORT_TEST_DB_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "tests/support/scratch_db.h"

namespace fab::test {

using TestDatabase = ScratchDatabase;

// The database of that kind with the schema created (once per process); null
// with the reason when it cannot be had.
TestDatabase* OpenTestDatabase(DbKind kind, std::string* why);

class DbTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override;

  const Binary4& env() const { return db_->environment; }
  const Binary4& conn() const { return db_->connection; }
  const Text<15>& kind() const { return db_->kind; }
  const TestDatabase& database() const { return *db_; }

  // The trailing group of a parameter record: the demo plant "01"/"SP01",
  // this database's kind and handles.
  template <class Values>
  void FillTrailing(Values& v) const {
    v.cod_empresa.Set("01");
    v.cod_unidade.Set("SP01");
    FillDatabase(v);
  }
  // The database kind and handles only, for lists without company and unit.
  template <class Values>
  void FillDatabase(Values& v) const {
    v.tipo_sgbd = kind();
    v.ambiente_odbc = env();
    v.conexao_odbc = conn();
  }

  // Makes this process's database of this kind the demo database: its
  // tables recreated with the demo data, once per kind and process.
  void UseDemoDatabase();

  // Runs a statement that must succeed.
  void Exec(std::string_view sql);
  // The first column of the first row of a query, or "<no row>".
  std::string QueryOne(std::string_view sql);

 private:
  TestDatabase* db_ = nullptr;
};

// Renames a table for as long as the object lives, so that every statement
// naming it fails; the table gets its name back when the object goes.
class HiddenTable {
 public:
  HiddenTable(const TestDatabase& db, std::string table);
  ~HiddenTable();
  HiddenTable(const HiddenTable&) = delete;
  HiddenTable& operator=(const HiddenTable&) = delete;

 private:
  const TestDatabase& db_;
  std::string table_;
};

// The first column of the first row of a query on `connection`, or
// "<no row>" ("<error> ..." with the driver's diagnostic when it failed).
std::string QueryOne(const Binary4& connection, std::string_view sql);

// A value written at its full width between quotes, as the modules send it.
std::string Lit(std::string_view value, std::size_t width);

}  // namespace fab::test

#define FAB_INSTANTIATE_DB_TEST(Suite)                                                            \
  INSTANTIATE_TEST_SUITE_P(                                                                       \
      Db, Suite, ::testing::Values(::fab::test::DbKind::kSqlite, ::fab::test::DbKind::kPostgres), \
      [](const ::testing::TestParamInfo<::fab::test::DbKind>& info) {                             \
        return ::fab::test::DbName(info.param);                                                   \
      })

#endif  // FABRICA_TESTS_SUPPORT_TEST_DB_H_
