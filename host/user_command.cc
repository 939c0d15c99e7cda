/*
 * Takes a user name and level from the command line and a password from standard input, and stores
 * the password's hash. CheckUserOptions has to run before RunUserCommand, since it folds the name
 * in place and enforces the lengths the store's fixed-width fields rely on. From there a single
 * Status is passed along, so the first step that fails decides the message.
 */
#include "host/user_command.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "host/serve_store.h"
#include "serve/passwords.h"

namespace fab::host {
namespace {

// In bytes. The message in ReadPassword spells the number out, so the two change together.
constexpr std::size_t kMaxPassword = 1024;

// One line from standard input, echo off when it is a terminal.
bool ReadLine(bool terminal, const char* prompt, std::string* line) {
  termios saved{};
  if (terminal) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops input typed before the prompt, so stray keys do not become part of the
    // password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool read = static_cast<bool>(std::getline(std::cin, *line));
  if (terminal) {
    // Restored whether or not a line was read; otherwise end of input would leave the shell
    // without echo.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's own Enter was not echoed, so the line break is written here.
    std::fputs("\n", stderr);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // True for a last line without a line break as well; false when the input ends before any
  // character.
  return read;
}

Status ReadPassword(const std::string& name, std::string* password) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  const std::string prompt = "password for " + name + ": ";
  if (!ReadLine(terminal, prompt.c_str(), password))
    return Status::InvalidInput("no password given on standard input");
  if (password->empty()) return Status::InvalidInput("the password is empty");
  if (password->size() > kMaxPassword)
    return Status::InvalidInput("the password is longer than 1024 bytes");
  // Only typing is confirmed. Piped input is read once, so a second line in it is ignored.
  if (terminal) {
    std::string again;
    if (!ReadLine(terminal, "again: ", &again) || again != *password)
      return Status::InvalidInput("the two passwords differ");
  }
  return Status::Ok();
}

}  // namespace

void AddUserOptions(CLI::App& add, UserOptions* o) {
  add.add_option("NAME", o->name, "the user, COD-USUARIO (at most 15 characters)")->required();
  add.add_option("--level", o->level, "NIVEL-USUARIO, one digit (new users: 1)")->type_name("N");
}

Status CheckUserOptions(UserOptions* o) {
  // Folds ASCII letters only: "ana.b" becomes "ANA.B". Accented letters fail the check below,
  // which leaves a name that has the same bytes in UTF-8 and in Latin-1, as FindUser expects.
  for (char& c : o->name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (o->name.empty() || o->name.size() > 15)
    return Status::InvalidInput("a user name has 1 to 15 characters: \"" + o->name + "\"");
  for (char c : o->name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
      return Status::InvalidInput("a user name holds letters, digits, '.', '_' and '-' only: \"" +
                                  o->name + "\"");
  }
  if (!o->level.empty() && (o->level.size() != 1 || o->level[0] < '0' || o->level[0] > '9'))
    return Status::InvalidInput("--level is one digit: \"" + o->level + "\"");
  return Status::Ok();
}

int RunUserCommand(Connection& connection, const UserOptions& o) {
  std::string password;
  // Comes before the prompt, so nobody types a password that could not be hashed anyway.
  Status status = serve::InitializeCrypto();
  if (status.ok()) status = ReadPassword(o.name, &password);
  std::string hash;
  if (status.ok()) status = serve::HashPassword(password, &hash);
  if (status.ok()) status = ServeStore(connection).SetPassword(o.name, o.level, hash);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica user add: %s\n", status.message().c_str());
    return 1;
  }
  std::printf("user %s: password set\n", o.name.c_str());
  return 0;
}

}  // namespace fab::host
