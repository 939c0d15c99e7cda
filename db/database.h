// Creating a fabrica database: the schema of every table the modules use and
// a small demo data set, run statement by statement on an open connection.
#ifndef FABRICA_DB_DATABASE_H_
#define FABRICA_DB_DATABASE_H_

#include <string>
#include <string_view>
#include <vector>

#include "frame/base/fields.h"
#include "frame/base/status.h"

namespace fab::db {

// The texts of the scripts in db/: the schema, the rows every database needs
// (message catalogue, task register), and the demo data.
std::string_view SchemaSql();
std::string_view BaseSql();
std::string_view DemoSql();
std::string_view DemoProductionSql();
std::string_view DemoPlanningSql();
std::string_view DemoReceiptsSql();
std::string_view DemoStockSql();
std::string_view DemoReceiptLinesSql();
std::string_view DemoRequisitionsSql();
std::string_view DemoGenerationSql();
std::string_view DemoPlanningWindowSql();
std::string_view DemoUsersSql();
std::string_view DemoShelvesSql();
std::string_view DemoLongNoteSql();

// The demo scripts in the order they run.
std::vector<std::string_view> DemoScripts();

// The statements of a script: split at each ';' outside quotes, comment
// lines and blank statements left out.
std::vector<std::string> SplitStatements(std::string_view script);

// The tables the schema creates, in its order.
std::vector<std::string> SchemaTables();

// Runs every statement of a script, a UTF-8 text (the files in db/ are UTF-8),
// each turned into Latin-1 first as the databases hold it; stops at the first
// failure (or a character Latin-1 lacks), naming the statement and the cause.
Status ExecuteScript(const Binary4& connection, std::string_view script);

// Runs one statement.
Status Execute(const Binary4& connection, std::string_view statement);

// How many schema tables already exist on the connection.
int CountSchemaTables(const Binary4& connection);

// Creates the schema, loads the base rows and, with `demo`, the demo data. With `reset`, drops the
// schema tables first; without it, refuses a database that already has any of them.
Status Initialize(const Binary4& connection, bool reset, bool demo);

}  // namespace fab::db

#endif  // FABRICA_DB_DATABASE_H_
