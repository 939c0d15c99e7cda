// Writing a related window's key from a table of key parts.
#include "frame/window/context_key.h"

namespace fab {

void WriteRelatedKey(std::span<const RelatedKey> keys, std::string_view target,
                     const RecordView& record, std::string_view row, ContextoChamada& destino) {
  const RelatedKey* chosen = nullptr;
  for (const RelatedKey& key : keys) {
    // The first match wins, so entries after a null target are never reached.
    if (key.target == nullptr || target == key.target) {
      chosen = &key;
      break;
    }
  }
  if (chosen == nullptr) return;
  ContextKey to(destino);
  for (const KeyPart& part : chosen->parts) {
    switch (part.source) {
      case KeyPart::Source::kNothing:
        break;
      case KeyPart::Source::kText: {
        const std::string_view text(part.text);
        // An option is cut to one character; a longer text would run on into position 217.
        to.At(part.position,
              part.position == ContextKey::kOptionPosition ? text.substr(0, 1) : text);
        break;
      }
      case KeyPart::Source::kField:
        to.At(part.position, record.Get(part.text));
        break;
      case KeyPart::Source::kRow:
        // Positions are 1-based and inclusive: 3 to 5 takes three characters from offset 2. A
        // range running past the row's end is shortened by substr; one starting past it is
        // skipped, as substr could throw.
        if (part.first >= 1 && part.first <= part.last && part.first <= row.size())
          to.At(part.position, row.substr(part.first - 1, part.last - part.first + 1));
        break;
    }
  }
}

}  // namespace fab
