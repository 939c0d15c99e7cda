// The JSON bodies of the front's requests. No request of the page nests
// deeper than an object of fields inside the body, so anything deeper is
// refused by a linear scan before the parser (which recurses) sees it.
#ifndef FABRICA_SERVE_JSON_BODY_H_
#define FABRICA_SERVE_JSON_BODY_H_

#include <string_view>

#include <nlohmann/json.hpp>

namespace fab::serve {

// Objects and arrays inside one another, the body itself counting as one.
inline constexpr int kMaxBodyNesting = 4;

// True when no object or array of `text` lies deeper than `limit`. Brackets
// inside strings do not count.
bool NestingWithin(std::string_view text, int limit);

enum class BodyError { kNone, kTooDeep, kNotJson };

// An empty body reads as an empty object.
BodyError ParseBody(std::string_view text, nlohmann::json* body);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_JSON_BODY_H_
