// What an answer from the page may set in a window, read from the window's
// screenset as the front serves it: the fields the person types ("input"),
// the fields the page fills from a list (its position and selection fields
// and its "select_into" targets), the fields an event
// sets ("set"), and COD-MENSAGEM, which the page clears with every answer.
// Anything else the window only shows, and an answer that sets it is
// refused. Fields declared "upper" are taken in capitals.
#ifndef FABRICA_SERVE_SCREENSET_INPUTS_H_
#define FABRICA_SERVE_SCREENSET_INPUTS_H_

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"

namespace fab::serve {

struct ScreensetInputs {
  std::set<std::string> names;
  std::set<std::string> upper;
};

// The inputs of screenset "PGMS\FAMILY\ID" from `web_dir`/screens/FAMILY/ID.json.
// A screenset without a readable file lets the answer set COD-MENSAGEM only
// (the page then shows every field read only).
ScreensetInputs ReadScreensetInputs(const std::string& web_dir, std::string_view screenset);

// The fields of an answer as the window takes them, into `taken`: "upper"
// ones in capitals. Refused, naming the first field the screenset does not
// let the answer set, when there is one.
Status TakeDeclaredFields(const ScreensetInputs& inputs, const nlohmann::json& fields,
                          nlohmann::json* taken);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_SCREENSET_INPUTS_H_
