/*
 * Opens, describes and closes the database connection whose two handles the modules are given.
 * Open settles on a connection string and a kind, connects through fab_connect, and seeds the
 * embedded SQLite database when its file was absent or empty. The open_ flag ties the methods
 * together: Close does nothing without it, so Open and the destructor can both call Close freely.
 */
#include "session/connection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "db/database.h"
#include "frame/db/host_api.h"

namespace fab::host {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What lies at the database file's path before fabrica opens it. An empty
// file counts as no database (SQLite leaves one behind when a connection is
// opened and nothing is written), but it is not ours to remove.
enum class DatabaseFile { kAbsent, kEmpty, kFilled, kNotAFile };

DatabaseFile LookAtDatabaseFile(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself instead of its target, so a symlink ends up as kNotAFile.
  if (lstat(path.c_str(), &info) != 0) return DatabaseFile::kAbsent;
  if (!S_ISREG(info.st_mode)) return DatabaseFile::kNotAFile;
  return info.st_size > 0 ? DatabaseFile::kFilled : DatabaseFile::kEmpty;
}

}  // namespace

std::string InferKind(const std::string& connection_string) {
  const std::string upper = Upper(connection_string);
  const std::size_t driver = upper.find("DRIVER=");
  if (driver == std::string::npos) return "";
  // "Driver=SQLite3;Database=x" gives "DRIVER=SQLITE3". With no ';' after the key the length
  // exceeds what is left, and substr runs to the end of the string.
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
  bool created_file = false;  // this run makes the file, so it may remove it
  if (connection_string.empty()) {
    // The name is pasted into a connection string below, where ';' would end the Database value
    // and let the rest pass as further keys.
    if (options.sqlite_file.find(';') != std::string::npos ||
        options.sqlite_file.find('{') != std::string::npos)
      return Status::InvalidInput("the database file name may not hold ';' or '{'");
    const DatabaseFile before = LookAtDatabaseFile(options.sqlite_file);
    // A symlink, a device or a FIFO is never opened as the database.
    if (before == DatabaseFile::kNotAFile)
      return Status::InvalidInput("the database file " + options.sqlite_file +
                                  " is not a regular file (a symlink, a folder or a device)");
    // An empty file is seeded like an absent one, but created_file stays false for it, so a failed
    // seeding does not delete a file that was there before.
    fresh_default = options.create_default && before != DatabaseFile::kFilled;
    created_file = before == DatabaseFile::kAbsent;
    connection_string = "DRIVER=SQLite3;Database=" + options.sqlite_file + ";Timeout=10000";
    kind = "SQLITE";
    description_ = "embedded SQLite database " + options.sqlite_file;
  } else {
    description_ = RedactConnectionString(connection_string);
  }
  if (kind.empty()) kind = InferKind(connection_string);
  if (kind.empty())
    return Status::InvalidInput("cannot tell the database kind from the driver; give --kind KIND");
  if (kind.size() > 15)
    return Status::InvalidInput("database kind longer than 15 characters: " + kind);

  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect(connection_string.c_str(), &env, &conn) != 0)
    return Status::Database("cannot connect to " + description_ +
                            " (the driver's reason is above)");
  environment_.Set(env);
  connection_.Set(conn);
  kind_.Set(kind);
  open_ = true;

  if (fresh_default) {
    Status status = db::Initialize(connection_, /*reset=*/false, /*demo=*/true);
    if (!status.ok()) {
      // The connection goes first, so that the file is not removed while still open.
      Close();
      if (created_file) std::remove(options.sqlite_file.c_str());
      return Status::Database("cannot create " + options.sqlite_file + ": " + status.message());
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
