/*
 * Works on a record through its field table: Find turns a name into an offset and width, and Get,
 * Set and Entry build on it. The view owns nothing, so writes go straight into the caller's
 * record, even through a const view. Reset walks the table itself rather than looking up names,
 * which is how it also reaches the unnamed gaps.
 */
#include "frame/base/record.h"

#include <cstring>

#include "frame/base/report.h"

namespace fab {

const RecordField* RecordView::Find(std::string_view name) const {
  // Gaps carry an empty name, so without this test an empty name would match the first gap.
  if (name.empty()) return nullptr;
  for (const RecordField& field : fields)
    if (name == field.name) return &field;
  return nullptr;
}

std::string_view RecordView::Get(std::string_view name) const {
  const RecordField* field = Find(name);
  if (field == nullptr) return {};
  // A window onto the record, not a copy: a later Set shows through it, and it must not outlive
  // the record.
  return {bytes + field->offset, field->width};
}

bool RecordView::Set(std::string_view name, std::string_view value) const {
  const RecordField* field = Find(name);
  if (field == nullptr) {
    Report("fabrica", "the record has no field " + std::string(name));
    return false;
  }
  if (value.size() > field->width) {
    std::string why(value);
    why.append(" does not fit ").append(name).append(", ");
    why.append(std::to_string(field->width)).append(" characters");
    Report("fabrica", why);
    return false;
  }
  char* at = bytes + field->offset;
  switch (field->kind) {
    case FieldKind::kText:
      std::memcpy(at, value.data(), value.size());
      std::memset(at + value.size(), ' ', field->width - value.size());
      return true;
    case FieldKind::kDigits:
      // Checked before any byte is written, so a refusal changes nothing. An empty value passes
      // and fills the field with zeros.
      if (value.find_first_not_of("0123456789") != std::string_view::npos) {
        std::string why(value);
        why.append(" is not digits for ").append(name);
        Report("fabrica", why);
        return false;
      }
      // "42" in a field of width 5 becomes "00042".
      std::memset(at, '0', field->width - value.size());
      std::memcpy(at + field->width - value.size(), value.data(), value.size());
      return true;
    default:
      Report("fabrica", std::string(name) + " is not a text or digits field");
      return false;
  }
}

namespace {

// Offsets in an entry's field table count from the start of that entry, so each recursion gets the
// address of its own row. A table without entry fields is filled whole, by its own kind.
void ResetFields(char* bytes, RecordFields fields) {
  for (const RecordField& field : fields) {
    if (field.entry_fields != nullptr) {
      const RecordFields entry(field.entry_fields, field.entry_field_count);
      for (std::size_t i = 0; i < field.entry_count; ++i)
        ResetFields(bytes + field.offset + i * field.entry_width, entry);
      continue;
    }
    char fill = ' ';
    if (field.kind == FieldKind::kDigits) fill = '0';
    if (field.kind == FieldKind::kBinary4 || field.kind == FieldKind::kReturnCode) fill = '\0';
    std::memset(bytes + field.offset, fill, field.width);
  }
}

}  // namespace

void RecordView::Reset() const {
  ResetFields(bytes, fields);
}

RecordView RecordView::Entry(std::string_view table, std::size_t index) const {
  const RecordField* field = Find(table);
  // On failure the view has no fields, so Get on it returns empty and Reset does nothing.
  if (field == nullptr || field->entry_fields == nullptr || index >= field->entry_count)
    return RecordView{nullptr, 0, {}};
  return RecordView{bytes + field->offset + index * field->entry_width, field->entry_width,
                    RecordFields(field->entry_fields, field->entry_field_count)};
}

}  // namespace fab
