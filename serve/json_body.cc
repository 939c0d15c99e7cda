/*
 * Bounds the nesting of a body in one pass without recursion, then parses it without exceptions.
 */
#include "serve/json_body.h"

namespace fab::serve {

bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    // The character after a backslash is skipped, so an escaped quote does not end the string.
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // With a limit of 4, the fifth bracket open at once ends the scan.
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

BodyError ParseBody(std::string_view text, nlohmann::json* body) {
  if (text.empty()) {
    *body = nlohmann::json::object();
    return BodyError::kNone;
  }
  if (!NestingWithin(text, kMaxBodyNesting)) return BodyError::kTooDeep;
  *body = nlohmann::json::parse(text, nullptr, false);
  return body->is_discarded() ? BodyError::kNotJson : BodyError::kNone;
}

}  // namespace fab::serve
