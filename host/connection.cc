/*
 * Opens and closes one database session and keeps its handles, kind and description. Open settles
 * on a connection string, the caller's or one built for a SQLite file, works out the kind,
 * connects and, where asked, fills a new default database with demo data. The open flag tells
 * Close whether there is a session to release, so Close can run repeatedly.
 */
#include "host/connection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "db/database.h"
#include "frame/host_api.h"

namespace fab::host {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An empty file counts as absent: SQLite leaves one behind when a connection
// is opened and nothing is written, and it holds no tables.
bool HasDatabaseFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

// Looks only at the DRIVER= part, so "sqlite" in a database name doesn't mislead it.
// "Driver={PostgreSQL Unicode};Server=db" gives POSTGRESQL; an unknown driver gives "".
std::string InferKind(const std::string& connection_string) {
  const std::string upper = Upper(connection_string);
  const std::size_t driver = upper.find("DRIVER=");
  if (driver == std::string::npos) return "";
  // Without a closing ';' the count is huge and substr stops at the end of the string.
  const std::string value = upper.substr(driver, upper.find(';', driver) - driver);
  if (value.find("POSTGRES") != std::string::npos) return "POSTGRESQL";
  if (value.find("SQLITE") != std::string::npos) return "SQLITE";
  return "";
}

Connection::~Connection() {
  Close();
}

Status Connection::Open(const ConnectionOptions& options) {
  Close();
  std::string connection_string = options.connection_string;
  std::string kind = options.kind;
  bool fresh_default = false;
  if (connection_string.empty()) {
    // Either character would change how the connection string built below is split into fields.
    if (options.sqlite_file.find(';') != std::string::npos ||
        options.sqlite_file.find('{') != std::string::npos)
      return Status::Error("the database file name may not hold ';' or '{'");
    fresh_default = options.create_default && !HasDatabaseFile(options.sqlite_file);
    connection_string = "DRIVER=SQLite3;Database=" + options.sqlite_file + ";Timeout=10000";
    kind = "SQLITE";
    description_ = "embedded SQLite database " + options.sqlite_file;
  } else {
    description_ = RedactConnectionString(connection_string);
  }
  if (kind.empty()) kind = InferKind(connection_string);
  if (kind.empty())
    return Status::Error("cannot tell the database kind from the driver; give --kind KIND");
  if (kind.size() > 15) return Status::Error("database kind longer than 15 characters: " + kind);

  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect(connection_string.c_str(), &env, &conn) != 0)
    return Status::Error("cannot connect to " + description_ + " (the driver's reason is above)");
  environment_.Set(env);
  connection_.Set(conn);
  kind_.Set(kind);
  // Must precede the demo data: the Close on failure does nothing while this is false.
  open_ = true;

  if (fresh_default) {
    Status status = db::Initialize(connection_, /*reset=*/false, /*demo=*/true);
    if (!status.ok()) {
      // Disconnects before deleting the partial file, so the next run starts again from an absent
      // one.
      Close();
      std::remove(options.sqlite_file.c_str());
      return Status::Error("cannot create " + options.sqlite_file + ": " + status.message());
    }
  }
  return Status::Ok();
}

void Connection::Close() {
  if (!open_) return;
  fab_disconnect(environment_.Get(), connection_.Get());
  environment_.Set(0);
  connection_.Set(0);
  open_ = false;
}

}  // namespace fab::host
