/*
 * Turns database results and catalogue entries into plain texts. A reader holds one session on the
 * connection's handles; for each query, buffers are bound through Bind, and Texts copies them out
 * after each fetch, so one set of buffers serves all the rows. Failures gather in that session,
 * and status() tells of them once the rows are handed back.
 */
#include "session/row_reader.h"

#include "frame/base/latin1.h"

namespace fab::host {

std::string ShownDate(std::string_view ymd) {
  if (ymd.size() != 8 || ymd == "00000000") return std::string(ymd);
  std::string shown(ymd);
  // The later dash goes in first, so position 4 still counts in the original text: 20240315
  // becomes 202403-15, then 2024-03-15.
  shown.insert(6, 1, '-');
  shown.insert(4, 1, '-');
  return shown;
}

std::string Trim(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string MessageText(const CodMensagem& code) {
  CallSite synote("PGMS\\SYNOTE.DLL");
  Text<62> text;
  CodMensagem asked = code;
  synote(asked, text);
  return Latin1ToUtf8(Trim(text.View()));
}

// Members are initialised in declaration order, and db_ is declared last because it is built from
// the others.
RowReader::RowReader(const Connection& connection)
    : kind_(connection.kind()),
      environment_(connection.environment()),
      connection_(connection.connection()),
      db_(kind_, environment_, connection_, sysqler_, status_) {}

Status RowReader::status() const {
  if (db_.failures() == 0) return Status::Ok();
  return Status::Database("a read failed (the cause is reported above)");
}

std::vector<Column> RowReader::Bind(std::vector<std::vector<char>>& fields) {
  std::vector<Column> bound;
  bound.reserve(fields.size());
  // Each Column points into its field's storage, so `fields` must stay alive and keep its sizes
  // while the statement is open.
  for (auto& field : fields) bound.push_back(Column{field.data(), field.size(), ' '});
  return bound;
}

std::vector<std::string> RowReader::Texts(const std::vector<std::vector<char>>& fields) {
  std::vector<std::string> row;
  row.reserve(fields.size());
  for (const auto& field : fields)
    row.push_back(Trim(std::string_view(field.data(), field.size())));
  return row;
}

}  // namespace fab::host
