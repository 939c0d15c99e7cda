// Writing the option and key of a related window into its call-context
// record by the record's 1-based positions, as the windows' keys are laid
// out (INQP7180, INQP7110).
#ifndef FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_
#define FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "frame/window/window_records.h"

namespace fab::inq {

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
  void Option(std::string_view option) { At(216, option.substr(0, 1)); }

 private:
  char* bytes_;
};

}  // namespace fab::inq

#endif  // FABRICA_FRAME_WINDOW_CONTEXT_KEY_H_
