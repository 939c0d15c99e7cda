// What the jobs and commands that read database results share: dates shown
// to people, trimmed texts, the text of a message code and a reader of
// result rows as texts.
#ifndef FABRICA_SESSION_ROW_READER_H_
#define FABRICA_SESSION_ROW_READER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/status.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "session/connection.h"

namespace fab::host {

// YYYYMMDD as YYYY-MM-DD; anything else (zeros included) as it stands.
std::string ShownDate(std::string_view ymd);

// The text up to a NUL, without trailing spaces.
std::string Trim(std::string_view text);

// The text of a message code from the message catalogue (SYNOTE), in UTF-8.
std::string MessageText(const CodMensagem& code);

// Reads through the statement cycle, each row's columns as trimmed texts.
// A failed statement is reported by SYSQLER and gives the rows read so far;
// status() then says that a read failed.
class RowReader {
 public:
  explicit RowReader(const Connection& connection);
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  template <std::size_t N>
  std::vector<std::vector<std::string>> Rows(const SqlText<N>& text, std::size_t columns,
                                             std::size_t width) {
    std::vector<std::vector<char>> fields(columns, std::vector<char>(width));
    std::vector<Column> bound = Bind(fields);
    Binary4 handle(0);
    StatementCycle cycle(db_, handle);
    cycle.Open(text, std::span<const Column>(bound));
    std::vector<std::vector<std::string>> rows;
    while (cycle.Fetch()) rows.push_back(Texts(fields));
    cycle.Drop();
    return rows;
  }

  // Ok while every statement of this reader ran; a database failure (its
  // cause already reported) once one did not.
  Status status() const;

 private:
  static std::vector<Column> Bind(std::vector<std::vector<char>>& fields);
  static std::vector<std::string> Texts(const std::vector<std::vector<char>>& fields);

  TipoSgbd kind_;
  Binary4 environment_;
  Binary4 connection_;
  std::int16_t status_ = 0;
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};
  DbSession db_;
};

}  // namespace fab::host

#endif  // FABRICA_SESSION_ROW_READER_H_
