/*
 * Writes a synthetic product structure straight into the database with SQL inserts, items before
 * the links that name them. Each helper returns whether its statements succeeded, and the loops
 * carry that result in their conditions, so the first failure stops all later inserts. Nothing
 * here undoes the rows written before it.
 */
#include "bench/support/generation_tree.h"

#include <cstdio>

#include "db/database.h"

namespace fab::bench {
namespace {

bool Exec(const BenchDatabase& db, const std::string& sql) {
  const Status status = db::Execute(db.connection, sql);
  if (!status.ok()) std::fprintf(stderr, "%s: %s\n", db.name.c_str(), status.message().c_str());
  return status.ok();
}

// One item needs a row in each of four tables; the && chain stops at the first insert that fails.
bool InsertItem(const BenchDatabase& db, const std::string& code, char procedencia) {
  return Exec(db, "INSERT INTO ENGAITCD VALUES ('" + code + "', '" + std::string(55, 'D') +
                      "', 'PC  ', 'AT')") &&
         Exec(db, "INSERT INTO ENGAITDT VALUES ('01', 'SP01    ', '" + code + "', '" + procedencia +
                      "', '" + std::string(15, ' ') + "', '01')") &&
         Exec(db,
              "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
              "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) "
              "VALUES ('01', 'SP01    ', '" +
                  code + "', 1, 1, 0, 0)") &&
         Exec(db, "INSERT INTO ENGAIREV VALUES ('" + code +
                      "', '01', '20260101', 'R1', 'FO-BENCH       ', 'FO2-BENCH      ', "
                      "'20260101', '20260101')");
}

bool Uses(const BenchDatabase& db, const std::string& parent, const std::string& component,
          int seq) {
  // Three digits and the terminator fill the buffer; the modulo keeps the number to that width, so
  // 1000 becomes "000".
  char s[4];
  std::snprintf(s, sizeof(s), "%03d", seq % 1000);
  return Exec(db, "INSERT INTO ENGAESTE VALUES ('" + parent + "', '01', '" + component +
                      "', '01', 1, '" + s + "', '001', '" + s + "', '000')");
}

}  // namespace

std::string TreeCode(const char* prefix, int n) {
  char text[17];
  std::snprintf(text, sizeof(text), "%s%04d", prefix, n);
  std::string code(text);
  // Padding with blanks gives the fixed key width: "BT-" and 0 become "BT-0000" and nine spaces.
  code.resize(16, ' ');
  return code;
}

bool InsertGenerationTree(const BenchDatabase& db, int branches, int parts) {
  bool ok = Exec(db, "INSERT INTO GRLASTDC VALUES ('AT', 'N')") &&
            InsertItem(db, TreeCode("BT-", 0), 'F') && InsertItem(db, TreeCode("BM-", 1), 'C') &&
            InsertItem(db, TreeCode("BM-", 2), 'C');
  for (int s = 1; ok && s <= branches; ++s) {
    ok = InsertItem(db, TreeCode("BS-", s), 'F') &&
         Uses(db, TreeCode("BT-", 0), TreeCode("BS-", s), s);
  }
  // Every part is written with its two materials before any branch refers to it.
  for (int p = 0; ok && p < parts; ++p) {
    ok = InsertItem(db, TreeCode("BC-", p), 'F') &&
         Uses(db, TreeCode("BC-", p), TreeCode("BM-", 1), 1) &&
         Uses(db, TreeCode("BC-", p), TreeCode("BM-", 2), 2);
  }
  for (int s = 1; ok && s <= branches; ++s) {
    // Branches take consecutive runs of parts, wrapping at the end. With 31 and 900, branch 1 uses
    // parts 0 to 30, branch 2 parts 31 to 61, and branch 30 starts at 899 and goes on from 0.
    // `parts` must be above zero whenever there are branches.
    for (int j = 0; ok && j < branches; ++j)
      ok = Uses(db, TreeCode("BS-", s), TreeCode("BC-", ((s - 1) * branches + j) % parts), j);
  }
  return ok;
}

bool GatherStatistics(const BenchDatabase& db) {
  // The kind stored in the database object picks the statement, since VACUUM ANALYZE is PostgreSQL
  // syntax.
  return Exec(db, db.kind.Equals("POSTGRESQL") ? "VACUUM ANALYZE" : "ANALYZE");
}

}  // namespace fab::bench
