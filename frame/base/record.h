// Fixed-layout records whose fields are read and written by name: the window
// data records shared by a window and its screen, and the call-context
// record. A record is declared once with an X-macro:
//
//   #define INQP7030_TELA(X) X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>) ...
//   FAB_DECLARE_RECORD(Inqp7030Tela, INQP7030_TELA)
//
// which gives the struct of typed fields, back to back with no padding, and
// `Inqp7030Tela::Fields()`, a constexpr table of {name, offset, width, kind}
// in the order of the fields. Gaps that the program never names are declared
// as fields with an empty name: they are reset with the record and skipped by
// the lookups by name.
//
// A table whose entry is itself a declared record (a page of typed rows,
// `fab::Table<Inqv7030Row, 22>`) carries the entry's field table, so a reset
// puts the digit columns of every row to zeros and a screen reads the rows
// column by column.
#ifndef FABRICA_FRAME_BASE_RECORD_H_
#define FABRICA_FRAME_BASE_RECORD_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "frame/base/fields.h"

namespace fab {

struct RecordField {
  const char* name;  // "COD-MENSAGEM"; empty for a gap the program never names
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
  std::size_t decimals;
  // A table: its entry width and count (0 for a plain field), and the field
  // table of one entry when the entry is a declared record (else null).
  std::size_t entry_width = 0;
  std::size_t entry_count = 0;
  const RecordField* entry_fields = nullptr;
  std::size_t entry_field_count = 0;
};

using RecordFields = std::span<const RecordField>;

// The entries of a table field as (width, count, entry fields), for generic
// code; plain fields have none.
template <class F>
struct EntryTraits {
  static constexpr std::size_t kWidth = 0;
  static constexpr std::size_t kCount = 0;
  static constexpr const RecordField* Fields() { return nullptr; }
  static constexpr std::size_t kFieldCount = 0;
};
template <class Entry, std::size_t N>
struct EntryTraits<Table<Entry, N>> {
  static constexpr std::size_t kWidth = sizeof(Entry);
  static constexpr std::size_t kCount = N;
  static constexpr const RecordField* Fields() { return nullptr; }
  static constexpr std::size_t kFieldCount = 0;
};
template <class Entry, std::size_t N>
requires Entry::kIsRecord struct EntryTraits<Table<Entry, N>> {
  static constexpr std::size_t kWidth = sizeof(Entry);
  static constexpr std::size_t kCount = N;
  static constexpr auto kFields = Entry::Fields();
  static constexpr const RecordField* Fields() { return kFields.data(); }
  static constexpr std::size_t kFieldCount = Entry::kFieldCount;
};

// A record seen as its bytes and its field table, for code that works on any
// record by name (the screen, the tests, `fabrica call`).
struct RecordView {
  char* bytes;
  std::size_t size;
  RecordFields fields;

  // The field of that name, or null.
  const RecordField* Find(std::string_view name) const;
  // The bytes of a named field; empty when there is no such field.
  std::string_view Get(std::string_view name) const;
  // Stores a value by the field's kind: text left-aligned and space-padded,
  // digits right-aligned and zero-padded. False, with a report, for an
  // unknown name, a value that does not fit, or digits that are not digits;
  // the record is then unchanged.
  bool Set(std::string_view name, std::string_view value) const;
  // Digits and binary fields to zero, text to spaces; the columns of typed
  // table entries by their own kinds.
  void Reset() const;
  // Entry `index` (0-based) of a table field whose entries are declared
  // records, as a record of its own; bytes null when there is no such table
  // or entry.
  RecordView Entry(std::string_view table, std::size_t index) const;
};

template <class Record>
RecordView ViewOf(Record& record) {
  static constexpr auto kFields = Record::Fields();
  return RecordView{reinterpret_cast<char*>(&record), sizeof(Record),
                    RecordFields(kFields.data(), kFields.size())};
}

// True when the fields of a table follow each other without gaps or overlaps
// from offset 0 and end at `size`: what the static_asserts of a record check.
constexpr bool FieldsAreContiguous(const RecordField* fields, std::size_t count, std::size_t size) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].offset != next) return false;
    next += fields[i].width;
  }
  return next == size;
}

// The 1-based position at which a named field starts, 0 when there is none;
// for static_asserts against the published positions.
constexpr std::size_t PositionOf(const RecordField* fields, std::size_t count,
                                 std::string_view name) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::string_view(fields[i].name) == name) return fields[i].offset + 1;
  return 0;
}

// A record declared with FAB_DECLARE_RECORD travels as one parameter: as text
// of its size.
template <class R>
requires R::kIsRecord struct FieldTraits<R> {
  static constexpr FieldKind kKind = FieldKind::kText;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = 0;
};

}  // namespace fab

#define FAB_RECORD_MEMBER_(name, label, ...) __VA_ARGS__ name;
#define FAB_RECORD_COUNT_(name, label, ...) +1
#define FAB_RECORD_FIELD_(name, label, ...)                      \
  ::fab::RecordField{label,                                      \
                     offsetof(Self, name),                       \
                     sizeof(__VA_ARGS__),                        \
                     ::fab::FieldTraits<__VA_ARGS__>::kKind,     \
                     ::fab::FieldTraits<__VA_ARGS__>::kDecimals, \
                     ::fab::EntryTraits<__VA_ARGS__>::kWidth,    \
                     ::fab::EntryTraits<__VA_ARGS__>::kCount,    \
                     ::fab::EntryTraits<__VA_ARGS__>::Fields(),  \
                     ::fab::EntryTraits<__VA_ARGS__>::kFieldCount},

#define FAB_DECLARE_RECORD(Struct, LIST)                                                        \
  struct Struct {                                                                               \
    using Self = Struct;                                                                        \
    static constexpr bool kIsRecord = true;                                                     \
    LIST(FAB_RECORD_MEMBER_)                                                                    \
    static constexpr std::size_t kFieldCount = 0 LIST(FAB_RECORD_COUNT_);                       \
    static constexpr std::array<::fab::RecordField, kFieldCount> Fields() {                     \
      return {{LIST(FAB_RECORD_FIELD_)}};                                                       \
    }                                                                                           \
    static constexpr std::size_t PositionOf(std::string_view name) {                            \
      constexpr auto kFields = Fields();                                                        \
      return ::fab::PositionOf(kFields.data(), kFields.size(), name);                           \
    }                                                                                           \
  };                                                                                            \
  static_assert(alignof(Struct) == 1, #Struct " is a byte layout");                             \
  static_assert(                                                                                \
      ::fab::FieldsAreContiguous(Struct::Fields().data(), Struct::kFieldCount, sizeof(Struct)), \
      #Struct " has fields back to back")

#endif  // FABRICA_FRAME_BASE_RECORD_H_
