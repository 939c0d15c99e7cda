// `fabrica user add NAME [--level N]`: adds a user of `fabrica serve`, or
// replaces an existing user's password. The password is read from the
// terminal without echo (asked twice) or, when standard input is not a
// terminal, from its first line; never from the command line.
#ifndef FABRICA_HOST_USER_COMMAND_H_
#define FABRICA_HOST_USER_COMMAND_H_

#include <CLI/CLI.hpp>
#include <string>

#include "frame/base/status.h"
#include "session/connection.h"

namespace fab::host {

struct UserOptions {
  std::string name;
  std::string level;  // empty: kept, or "1" for a new user
};

void AddUserOptions(CLI::App& add, UserOptions* options);
// The name folded to capitals; an error names what is wrong with it.
Status CheckUserOptions(UserOptions* options);

int RunUserCommand(Connection& connection, const UserOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_USER_COMMAND_H_
