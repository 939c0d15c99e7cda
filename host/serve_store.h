// The database side of `fabrica serve` and `fabrica user`: the users table
// GRLAUSUA and the programs of the task register, read and written on the
// host's connection.
#ifndef FABRICA_HOST_SERVE_STORE_H_
#define FABRICA_HOST_SERVE_STORE_H_

#include <functional>
#include <string>
#include <vector>

#include "frame/base/status.h"
#include "serve/front.h"
#include "session/connection.h"
#include "session/row_reader.h"

namespace fab::host {

class ServeStore : public serve::FrontStore {
 public:
  // `reopen`, when given, is how `connection` was opened: a read that finds
  // the connection lost (the server restarted, or ended the session) opens
  // it again with it, once, and reads again; when that fails the read fails
  // with the cause. Without it a lost connection stays lost.
  explicit ServeStore(Connection& connection, const ConnectionOptions* reopen = nullptr)
      : connection_(connection), reopen_(reopen) {}

  // `name` is Latin-1, at most 15 characters.
  Status FindUser(const std::string& name, serve::User* user) override;
  Status DemoUsers(std::vector<std::string>* names) override;
  Status Programs(std::vector<serve::Program>* programs) override;

  // Connections a server lets ordinary users open (PostgreSQL's
  // max_connections less those kept for superusers); 0 when the database
  // sets no such limit or it cannot be read.
  int ConnectionAllowance();

  // Adds the user, or replaces an existing user's password (and level, when
  // `level` is not empty).
  Status SetPassword(const std::string& name, const std::string& level, const std::string& hash);

 private:
  // Runs `read` on a reader of the connection as it is now; ok when nothing
  // failed, else a database failure whose cause is `failed` (the driver's
  // report says the rest) or why a lost connection could not be opened again.
  Status Read(const std::string& failed, const std::function<void(RowReader&)>& read);

  Connection& connection_;
  const ConnectionOptions* reopen_;
};

}  // namespace fab::host

#endif  // FABRICA_HOST_SERVE_STORE_H_
