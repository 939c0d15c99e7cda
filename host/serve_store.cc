/*
 * Builds one SQL text per query or write and runs it on a connection the store only borrows.
 * Queries are handed to ServeStore::Read as callbacks, so that they can run again once a lost
 * connection has been reopened; the password write goes through Run and is tried once. SetPassword
 * starts with FindUser, whose outcome (found, not found or failed) decides between an update, an
 * insert and giving up.
 */
#include "host/serve_store.h"

#include <algorithm>
#include <stdexcept>

#include "db/database.h"
#include "frame/base/fields.h"
#include "frame/base/report.h"
#include "frame/db/odbc.h"
#include "frame/db/sql_text.h"
#include "session/window_start.h"

namespace fab::host {
namespace {

// Wide enough for an Argon2id string (under 128 characters) and the rest.
constexpr std::size_t kHashWidth = 255;
constexpr const char* kUsersUnread = "the users table could not be read";

// A text that carries a refusal ends the call here, before anything is sent to the database.
Status Run(const Connection& connection, const SqlText<640>& text) {
  if (!text.Refusal().empty()) return Status::Refused(text.Refusal());
  return db::Execute(connection.connection(), text.View());
}

}  // namespace

Status ServeStore::Read(const std::string& failed, const std::function<void(RowReader&)>& read) {
  // Two rounds at most: the first failure may reopen the connection, the second ends the loop
  // whatever its cause. A failure on a connection that is still alive, such as a rejected query,
  // is not repeated.
  for (int attempt = 0;; ++attempt) {
    Status status;
    {
      // The reader has its own block so that it is gone before the connection is tested and opened
      // again.
      RowReader reader(connection_);
      read(reader);
      status = reader.status();
    }
    if (status.ok()) return status;
    if (attempt > 0 || reopen_ == nullptr || !odbc::ConnectionDead(connection_.connection()))
      return Status::Database(failed);
    const Status reopened = connection_.Open(*reopen_);
    if (!reopened.ok()) {
      return Status::Database(
          "the connection to the database was lost and could not be opened "
          "again: " +
          reopened.message());
    }
    Report("fabrica serve", "the connection to the database was lost; it is open again");
  }
}

Status ServeStore::FindUser(const std::string& name, serve::User* user) {
  const Text<15> key(name);
  SqlText<640> text;
  text.Begin() << "SELECT AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA FROM GRLAUSUA "
                  "WHERE AUSUA_USUARIO = "
               << Quoted(key);
  std::vector<std::vector<std::string>> rows;
  Status read =
      Read(kUsersUnread, [&](RowReader& reader) { rows = reader.Rows(text, 3, kHashWidth); });
  if (!read.ok()) return read;
  if (rows.empty()) return Status::NotFound("no user " + name);
  *user = serve::User{rows[0][0], rows[0][1], rows[0][2]};
  return Status::Ok();
}

Status ServeStore::DemoUsers(std::vector<std::string>* names) {
  SqlText<640> text;
  text.Begin() << "SELECT AUSUA_USUARIO FROM GRLAUSUA WHERE AUSUA_SENHA IS NULL OR "
                  "AUSUA_SENHA = '' ORDER BY AUSUA_USUARIO";
  names->clear();
  return Read(kUsersUnread, [&](RowReader& reader) {
    // Cleared inside the callback because Read may call it twice; names added by a first run would
    // otherwise stay in the list.
    names->clear();
    for (const auto& row : reader.Rows(text, 1, 15)) names->push_back(row[0]);
  });
}

Status ServeStore::Programs(std::vector<serve::Program>* programs) {
  SqlText<640> text;
  text.Begin() << "SELECT ATASK_PROGRAMA, ATASK_CAMINHO FROM GRLATASK ORDER BY ATASK_PROGRAMA";
  programs->clear();
  return Read("the task register could not be read", [&](RowReader& reader) {
    programs->clear();
    for (const auto& row : reader.Rows(text, 2, 40))
      programs->push_back({row[0], ScreensetOf(Text<40>(row[1]))});
  });
}

int ServeStore::ConnectionAllowance() {
  if (std::string(connection_.kind().Trimmed()) != "POSTGRESQL") return 0;
  SqlText<640> text;
  text.Begin() << "SELECT CAST(current_setting('max_connections') AS INTEGER) - "
                  "CAST(current_setting('superuser_reserved_connections') AS INTEGER)";
  std::vector<std::vector<std::string>> rows;
  if (!Read("the connection limit could not be read",
            [&](RowReader& reader) { rows = reader.Rows(text, 1, 20); })
           .ok() ||
      rows.empty())
    return 0;
  try {
    // With 100 connections and 3 reserved the result is 97. A negative difference becomes 0, and
    // text that does not fit an int ends in the catch below.
    return std::max(0, std::stoi(rows[0][0]));
  } catch (const std::exception&) {
    return 0;
  }
}

Status ServeStore::SetPassword(const std::string& name, const std::string& level,
                               const std::string& hash) {
  serve::User user;
  Status status = FindUser(name, &user);
  // A failed lookup has to stop here: taken for a missing user, it would lead to an INSERT for a
  // name that may already exist.
  if (!status.ok() && !status.IsNotFound()) return status;
  const bool found = status.ok();
  const Text<15> key(name);
  // A given level wins, then the stored one, then "1" for a new user: an empty level and a stored
  // "3" write "3" back.
  const Text<1> nivel(level.empty() ? (found ? user.level : "1") : level);
  SqlText<640> text;
  if (found) {
    text.Begin() << "UPDATE GRLAUSUA SET AUSUA_NIVEL = " << Quoted(nivel)
                 << ", AUSUA_SENHA = " << QuotedValue{hash}
                 << " WHERE AUSUA_USUARIO = " << Quoted(key);
  } else {
    text.Begin() << "INSERT INTO GRLAUSUA (AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA) VALUES ("
                 << Quoted(key) << ", " << Quoted(nivel) << ", " << QuotedValue{hash} << ")";
  }
  return Run(connection_, text);
}

}  // namespace fab::host
