// The option and key a window hands a related window in its call-context
// record, written by the record's 1-based positions as the keys are laid
// out: either piece by piece (ContextKey) or from a table of key parts per
// target program (RelatedKey), read from the window's data record, its
// selected page row and fixed texts.
#ifndef FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_
#define FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "frame/base/record.h"
#include "frame/window/window_records.h"

namespace fab {

class ContextKey {
 public:
  explicit ContextKey(ContextoChamada& context) : bytes_(reinterpret_cast<char*>(&context)) {}

  // `text` from `position` on; what would pass position 415 is cut.
  void At(std::size_t position, std::string_view text) {
    if (position < 1 || position > sizeof(ContextoChamada)) return;
    const std::size_t room = sizeof(ContextoChamada) - (position - 1);
    std::memcpy(bytes_ + position - 1, text.data(), text.size() < room ? text.size() : room);
  }
  // A field of a record, at its full width.
  template <class F>
  void Field(std::size_t position, const F& field) {
    At(position, std::string_view(reinterpret_cast<const char*>(&field), sizeof field));
  }
  // OPCAO-CHAMADA, position 216.
  void Option(std::string_view option) { At(kOptionPosition, option.substr(0, 1)); }

  static constexpr std::size_t kOptionPosition = 216;

 private:
  char* bytes_;
};

// One piece of a related window's key: what is written at `position` of its
// call-context record (216 is OPCAO-CHAMADA, one character).
struct KeyPart {
  enum class Source : unsigned char { kNothing, kText, kField, kRow };
  Source source = Source::kNothing;
  std::size_t position = 0;
  // kText: the text; kField: the name of a field of the window's data record,
  // written at its full width.
  const char* text = nullptr;
  // kRow: characters `first` to `last` (1-based) of the selected page row.
  std::size_t first = 0;
  std::size_t last = 0;
};

constexpr KeyPart KeyText(std::size_t position, const char* text) {
  return {KeyPart::Source::kText, position, text, 0, 0};
}
constexpr KeyPart KeyField(std::size_t position, const char* field) {
  return {KeyPart::Source::kField, position, field, 0, 0};
}
constexpr KeyPart KeyRow(std::size_t position, std::size_t first, std::size_t last) {
  return {KeyPart::Source::kRow, position, nullptr, first, last};
}
constexpr KeyPart KeyOption(const char* option) {
  return KeyText(ContextKey::kOptionPosition, option);
}
// The option is character `at` of the selected page row.
constexpr KeyPart KeyOptionFromRow(std::size_t at) {
  return KeyRow(ContextKey::kOptionPosition, at, at);
}

inline constexpr std::size_t kKeyPartsMax = 8;
using KeyParts = std::array<KeyPart, kKeyPartsMax>;

// The key of one target program, its parts written in order. A null target
// stands for every program not listed before it (it goes last).
struct RelatedKey {
  const char* target;
  KeyParts parts;
};

// Writes the key `keys` give `target` into `destino`; nothing when no entry
// names it. A part whose field the record lacks writes nothing; row
// characters past the row's end are not written.
void WriteRelatedKey(std::span<const RelatedKey> keys, std::string_view target,
                     const RecordView& record, std::string_view row, ContextoChamada& destino);

// True when every field a table of keys names is a field of Record, so that
// a misspelt name fails at compile time (static_assert).
template <class Record>
constexpr bool NamesFieldsOf(std::span<const RelatedKey> keys) {
  constexpr auto kFields = Record::Fields();
  for (const RelatedKey& key : keys) {
    for (const KeyPart& part : key.parts) {
      if (part.source != KeyPart::Source::kField) continue;
      bool found = false;
      for (const RecordField& field : kFields)
        found = found || std::string_view(field.name) == std::string_view(part.text);
      if (!found) return false;
    }
  }
  return true;
}

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_
