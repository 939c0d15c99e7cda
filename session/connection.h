// The database connection the host opens for the modules it starts.
//
// Without a connection string the host uses the embedded default: the SQLite
// database file fabrica.db in the working folder, created with the schema and
// the demo data when absent.
#ifndef FABRICA_SESSION_CONNECTION_H_
#define FABRICA_SESSION_CONNECTION_H_

#include <cstdint>
#include <string>

#include "frame/base/fields.h"
#include "frame/base/status.h"

namespace fab::host {

struct ConnectionOptions {
  std::string connection_string;  // empty: the embedded default
  std::string kind;               // TIPO-SGBD; empty: inferred from the driver
  std::string sqlite_file = "fabrica.db";
  bool create_default = true;  // fill the default database when this creates it
};

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Status Open(const ConnectionOptions& options);
  void Close();

  const Binary4& environment() const { return environment_; }
  const Binary4& connection() const { return connection_; }
  const Text<15>& kind() const { return kind_; }
  // Where the connection goes, without secrets.
  const std::string& description() const { return description_; }

 private:
  Binary4 environment_{0};
  Binary4 connection_{0};
  Text<15> kind_;
  std::string description_;
  bool open_ = false;
};

// "POSTGRESQL" or "SQLITE" from the DRIVER key of a connection string, else "".
std::string InferKind(const std::string& connection_string);

}  // namespace fab::host

#endif  // FABRICA_SESSION_CONNECTION_H_
