/*
 * Keeps one scratch database per kind for the whole test process and gives the fixtures their SQL
 * helpers. SetUp fetches the database of the test's parameter, creating it on first use, and
 * decides between skipping and failing when there is none. As tests share it, rows written by one
 * are seen by those after it, until UseDemoDatabase recreates the tables.
 */
#include "tests/support/test_db.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "db/database.h"
#include "frame/db/odbc.h"

namespace fab::test {
namespace {

struct Databases {
  std::unique_ptr<TestDatabase> sqlite;
  std::unique_ptr<TestDatabase> postgres;
};

// Allocated and never deleted, so no destructor runs during static destruction; CleanUp empties it
// at a known moment, after the last test.
Databases& TheDatabases() {
  static Databases* databases = new Databases;
  return *databases;
}

// Removes the databases before the process ends.
class CleanUp : public ::testing::Environment {
 public:
  void TearDown() override {
    TheDatabases().sqlite.reset();
    TheDatabases().postgres.reset();
  }
};

// Registered during static initialization, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const kCleanUp =
    ::testing::AddGlobalTestEnvironment(new CleanUp);

}  // namespace

TestDatabase* OpenTestDatabase(DbKind kind, std::string* why) {
  std::unique_ptr<TestDatabase>& db =
      kind == DbKind::kSqlite ? TheDatabases().sqlite : TheDatabases().postgres;
  // A failed creation leaves the pointer null, so the next test tries again.
  if (!db) db = ScratchDatabase::Create(kind, "test", /*demo=*/false, why);
  return db.get();
}

void DbTest::SetUp() {
  std::string why;
  db_ = OpenTestDatabase(GetParam(), &why);
  if (db_ == nullptr) {
    // Skipping needs all three: a PostgreSQL case, no demand for it, and no server named. A server
    // that is named but cannot be used is a failure.
    if (GetParam() == DbKind::kPostgres && std::getenv("FABRICA_REQUIRE_PG") == nullptr &&
        PostgresServer().empty()) {
      GTEST_SKIP() << why;
    }
    FAIL() << DbName(GetParam()) << " test database unavailable: " << why;
  }
}

void DbTest::UseDemoDatabase() {
  static std::map<DbKind, bool> loaded;
  if (loaded[GetParam()]) return;
  const Status status = db::Initialize(db_->connection, /*reset=*/true, /*demo=*/true);
  ASSERT_TRUE(status.ok()) << status.message();
  // Reached only after success, since ASSERT_TRUE returns from the function; a failed load is
  // tried again by the next test.
  loaded[GetParam()] = true;
}

void DbTest::Exec(std::string_view sql) {
  Status status = db::Execute(db_->connection, sql);
  ASSERT_TRUE(status.ok()) << status.message();
}

// Keeps a reference to `db`, which must outlive this object because the destructor renames the
// table back through it.
HiddenTable::HiddenTable(const TestDatabase& db, std::string table)
    : db_(db), table_(std::move(table)) {
  Status status =
      db::Execute(db_.connection, "ALTER TABLE " + table_ + " RENAME TO " + table_ + "_HIDDEN");
  EXPECT_TRUE(status.ok()) << status.message();
}

HiddenTable::~HiddenTable() {
  Status status =
      db::Execute(db_.connection, "ALTER TABLE " + table_ + "_HIDDEN RENAME TO " + table_);
  EXPECT_TRUE(status.ok()) << status.message();
}

std::string DbTest::QueryOne(std::string_view sql) {
  return test::QueryOne(db_->connection, sql);
}

// Failures come back as marker texts, so a comparison in a test shows what went wrong. Only the
// first column is bound, and its text must fit in 1023 characters.
std::string QueryOne(const Binary4& connection, std::string_view sql) {
  Binary4 handle(0);
  if (odbc::AllocStmt(connection, handle) != SQL_SUCCESS) return "<no statement>";
  const std::string text(sql);
  std::string result = "<no row>";
  if (SQL_SUCCEEDED(odbc::ExecDirect(handle, text.c_str()))) {
    char buffer[1024] = {0};
    SQLLEN indicator = 0;
    odbc::BindCol(handle, 1, SQL_C_CHAR, buffer, sizeof(buffer), &indicator);
    if (odbc::Fetch(handle) == SQL_SUCCESS)
      result = indicator == SQL_NULL_DATA ? "<null>" : std::string(buffer);
  } else {
    result = "<error> " + odbc::Diagnostic(handle, Binary4(0), connection);
  }
  odbc::FreeStmt(handle, SQL_DROP);
  return result;
}

std::string Lit(std::string_view value, std::size_t width) {
  std::string padded(value);
  // Padding comes before the quotes are doubled, so the width counts stored characters: O'A at
  // width 5 becomes 'O''A  '. Longer values are not cut.
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  std::string out = "'";
  for (char c : padded) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace fab::test
