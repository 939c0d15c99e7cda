/*
 * Converts between a fixed-width Latin-1 record and the JSON a browser handles, guided by the
 * record's own field descriptions. Going out, DescribeRecord walks the fields, sending plain ones
 * through ValueOf and Layout and repeated ones through Table. Coming back, ApplyAnswerFields turns
 * each text into Latin-1, has FieldBytes check and pad it, and writes to the record only once
 * every value has passed. The record's bytes stay the caller's memory and are edited in place.
 */
#include "serve/screen_message.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "frame/base/latin1.h"
#include "serve/error_texts.h"

namespace fab::serve {
namespace {

using nlohmann::json;

// `at` must already point at the field's first byte, because the field's own offset is not added
// here: DescribeRecord adds it to the record's start, Table to the entry's.
std::string ValueOf(const RecordField& field, const char* at) {
  if (field.kind == FieldKind::kBinary4) {
    std::int32_t value = 0;
    // Copied rather than read through a cast pointer, since a field can start at an offset that is
    // not aligned for an integer.
    std::memcpy(&value, at, sizeof value);
    return std::to_string(value);
  }
  if (field.kind == FieldKind::kReturnCode) {
    std::int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return std::to_string(value);
  }
  // Digit and signed fields take this path too, so "0042" goes out as "0042" with its leading
  // zeros.
  return MessageText(std::string_view(at, field.width));
}

json Layout(const RecordField& field) {
  // Each inner list is a pair starting with a text, which is what makes the json library build an
  // object here and not an array.
  return json{{"width", field.width}, {"kind", KindName(field.kind)}, {"decimals", field.decimals}};
}

// One table: its entries and its layout.
std::pair<json, json> Table(const RecordField& field, const char* at) {
  json layout{{"count", field.entry_count}, {"width", field.entry_width}};
  json entries = json::array();
  // Without column descriptions an entry is one text as wide as the entry itself.
  if (field.entry_fields == nullptr) {
    for (std::size_t i = 0; i < field.entry_count; ++i)
      entries.push_back(
          MessageText(std::string_view(at + i * field.entry_width, field.entry_width)));
    return {std::move(entries), std::move(layout)};
  }
  const RecordFields columns(field.entry_fields, field.entry_field_count);
  json column_layout = json::object();
  for (const RecordField& column : columns)
    if (column.name[0] != '\0') column_layout[column.name] = Layout(column);
  layout["columns"] = std::move(column_layout);
  // Entries lie back to back: with a width of 12, entry 2 starts at byte 24, and column offsets
  // count from there.
  for (std::size_t i = 0; i < field.entry_count; ++i) {
    const char* entry = at + i * field.entry_width;
    json row = json::object();
    for (const RecordField& column : columns)
      if (column.name[0] != '\0') row[column.name] = ValueOf(column, entry + column.offset);
    entries.push_back(std::move(row));
  }
  return {std::move(entries), std::move(layout)};
}

Status Refuse(std::string_view name, const std::string& why) {
  return Status::InvalidInput(std::string(name) + ": " + why);
}

std::string CharacterCount(std::size_t count, std::size_t width) {
  return TextOf(ErrorText::kTooManyCharacters, {std::to_string(count), std::to_string(width)});
}

// Why a text is not Latin-1, from the cause Utf8ToLatin1 gives ("... at byte
// N"), in the words of the table.
std::string Latin1Refusal(const std::string& why) {
  // The last marker is the one searched for, so "... at byte 7" yields "7"; a cause without it
  // yields "?".
  static const std::string kAt = " at byte ";
  const std::size_t at = why.rfind(kAt);
  const std::string byte = at == std::string::npos ? "?" : why.substr(at + kAt.size());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  const bool beyond = why.rfind("a character", 0) == 0;
  return TextOf(beyond ? ErrorText::kNotLatin1 : ErrorText::kNotUtf8, {byte});
}

// The bytes a value takes in its field, or a refusal.
Status FieldBytes(const RecordField& field, const std::string& latin1, std::string* bytes) {
  const std::string_view name = field.name;
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and accented letters would fail
    // the control character test below.
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
      return Refuse(name, TextOf(ErrorText::kControlCharacter, {std::to_string(i + 1)}));
  }
  switch (field.kind) {
    case FieldKind::kText:
      if (latin1.size() > field.width)
        return Refuse(name, CharacterCount(latin1.size(), field.width));
      *bytes = latin1;
      // An empty text is accepted and blanks the whole field.
      bytes->resize(field.width, ' ');
      return Status::Ok();
    case FieldKind::kDigits:
      // An empty text passes this test and becomes all zeros; "42" in a width of 5 becomes
      // "00042".
      if (latin1.find_first_not_of("0123456789") != std::string::npos)
        return Refuse(name, TextOf(ErrorText::kDigitsOnly));
      // Must come before the padding: the subtraction there is unsigned and would wrap for a
      // longer text.
      if (latin1.size() > field.width)
        return Refuse(name, CharacterCount(latin1.size(), field.width));
      *bytes = std::string(field.width - latin1.size(), '0') + latin1;
      return Status::Ok();
    // The sign takes the first position, leaving width - 1 for digits: in a width of 5, "-42"
    // becomes "-0042" and "42" becomes "+0042".
    case FieldKind::kSignedDigits: {
      char sign = '+';
      std::string_view digits = latin1;
      if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        sign = digits[0];
        digits.remove_prefix(1);
      }
      if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        return Refuse(name, TextOf(ErrorText::kSignAndDigitsOnly));
      if (digits.size() > field.width - 1)
        return Refuse(name, TextOf(ErrorText::kTooManyDigits, {std::to_string(digits.size()),
                                                               std::to_string(field.width - 1)}));
      *bytes = std::string(1, sign) + std::string(field.width - 1 - digits.size(), '0');
      bytes->append(digits);
      return Status::Ok();
    }
    case FieldKind::kBinary4:
    case FieldKind::kReturnCode:
      break;
  }
  return Refuse(name, TextOf(ErrorText::kBinaryField));
}

}  // namespace

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return "text";
    case FieldKind::kDigits:
      return "digits";
    case FieldKind::kSignedDigits:
      return "signed";
    case FieldKind::kBinary4:
      return "binary";
    case FieldKind::kReturnCode:
      return "code";
  }
  return "text";
}

std::string MessageText(std::string_view latin1) {
  // With no NUL the search gives npos and the whole view is kept. Cutting first matters: spaces
  // just before the NUL become trailing ones and are removed too.
  latin1 = latin1.substr(0, latin1.find('\0'));
  while (!latin1.empty() && latin1.back() == ' ') latin1.remove_suffix(1);
  return Latin1ToUtf8(latin1);
}

void DescribeRecord(const RecordView& record, json* message) {
  json fields = json::object();
  json tables = json::object();
  json layout = json::object();
  for (const RecordField& field : record.fields) {
    // Unnamed gaps are skipped in the layout as well, so a page never learns of them.
    if (field.name[0] == '\0') continue;
    const char* at = record.bytes + field.offset;
    if (field.entry_count == 0) {
      fields[field.name] = ValueOf(field, at);
      layout[field.name] = Layout(field);
      continue;
    }
    auto [entries, table_layout] = Table(field, at);
    tables[field.name] = std::move(entries);
    layout[field.name] = std::move(table_layout);
  }
  (*message)["fields"] = std::move(fields);
  (*message)["tables"] = std::move(tables);
  (*message)["layout"] = std::move(layout);
}

Status ApplyAnswerFields(const json& fields, const RecordView& record) {
  // Null means the person set nothing, which is a success that leaves the record as it was.
  if (fields.is_null()) return Status::Ok();
  if (!fields.is_object()) return Status::InvalidInput(TextOf(ErrorText::kFieldsNotObject));
  // Values wait here until all are checked, so a refusal at the third field leaves the first two
  // unwritten.
  std::vector<std::pair<const RecordField*, std::string>> pending;
  for (const auto& [name, value] : fields.items()) {
    const RecordField* field = record.Find(name);
    if (field == nullptr) return Refuse(name, TextOf(ErrorText::kNoSuchField));
    if (field->entry_count != 0) return Refuse(name, TextOf(ErrorText::kTableField));
    if (name == "ACAO-TELA" || name == "EVENTO-TELA" || name == "IND-FIM")
      return Refuse(name, TextOf(ErrorText::kSetByAnswer));
    if (!value.is_string()) return Refuse(name, TextOf(ErrorText::kNotText));
    std::string latin1;
    std::string why;
    // The reference to the text is valid only because the value was checked to be a string just
    // above.
    if (!Utf8ToLatin1(value.get_ref<const std::string&>(), &latin1, &why))
      return Refuse(name, Latin1Refusal(why));
    std::string bytes;
    Status status = FieldBytes(*field, latin1, &bytes);
    if (!status.ok()) return status;
    pending.emplace_back(field, std::move(bytes));
  }
  // Nothing can be refused from here on. FieldBytes made each value exactly as long as its field,
  // so the copy fills the field and touches no neighbour.
  for (const auto& [field, bytes] : pending)
    std::memcpy(record.bytes + field->offset, bytes.data(), field->width);
  return Status::Ok();
}

json ShownJson(const std::vector<Shown>& shown) {
  json list = json::array();
  for (const Shown& one : shown) {
    json texts = json::array();
    for (const std::string& field : one.fields) texts.push_back(MessageText(field));
    list.push_back(json{{"service", one.service}, {"fields", std::move(texts)}});
  }
  return list;
}

}  // namespace fab::serve
