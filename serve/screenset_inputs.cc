/*
 * Works out which fields an answer may set from a screenset's JSON and holds answers to that list.
 * ReadScreensetInputs turns the screenset's name into a file name and parses the file, and
 * FromFile gathers names from its events, field groups and lists. TakeDeclaredFields then checks
 * an answer against the two sets and capitalizes the "upper" values.
 */
#include "serve/screenset_inputs.h"

#include <string>

#include "serve/error_texts.h"
#include "serve/web_files.h"

namespace fab::serve {
namespace {

using nlohmann::json;

// The keys of every "set" of an event or a list of events, "then" included.
void EventSets(const json& events, std::set<std::string>* names) {
  // An array is walked element by element and "then" is followed to any depth:
  // {"set":{"A":1},"then":[{"set":{"B":2}}]} yields A and B. Any other value, such as the null
  // Member returns, adds nothing.
  if (events.is_array()) {
    for (const json& event : events) EventSets(event, names);
    return;
  }
  if (!events.is_object()) return;
  const auto set = events.find("set");
  if (set != events.end() && set->is_object())
    for (const auto& [name, value] : set->items()) names->insert(name);
  const auto then = events.find("then");
  if (then != events.end()) EventSets(*then, names);
}

void TextMember(const json& node, const char* key, std::set<std::string>* names) {
  const auto found = node.find(key);
  if (found != node.end() && found->is_string()) names->insert(found->get<std::string>());
}

// A missing key, or a node that is not an object, gives a shared null, so callers can test the
// type straight away. Otherwise the reference points into `node`, which must outlive it.
const json& Member(const json& node, const char* key) {
  static const json kNone;
  const auto found = node.find(key);
  return found != node.end() ? *found : kNone;
}

ScreensetInputs FromFile(const json& file) {
  ScreensetInputs inputs;
  inputs.names.insert("COD-MENSAGEM");
  EventSets(Member(file, "open"), &inputs.names);
  EventSets(Member(file, "menu"), &inputs.names);
  EventSets(Member(file, "buttons"), &inputs.names);
  const json& groups = Member(file, "groups");
  for (const json& group : groups.is_array() ? groups : json::array()) {
    const json& fields = Member(group, "fields");
    for (const json& field : fields.is_array() ? fields : json::array()) {
      // The object test comes first because value() below throws on anything else. A field without
      // a text name is skipped with its events.
      if (!field.is_object() || !Member(field, "name").is_string()) continue;
      const std::string name = field["name"].get<std::string>();
      if (field.value("input", false)) inputs.names.insert(name);
      // Being in `upper` does not permit a field: TakeDeclaredFields looks at `names` first.
      if (field.value("upper", false)) inputs.upper.insert(name);
      EventSets(Member(field, "leave"), &inputs.names);
      EventSets(Member(field, "change"), &inputs.names);
    }
  }
  // A copy, so that the single "list" can join the others and share the loop below.
  json lists = Member(file, "lists").is_array() ? file["lists"] : json::array();
  if (Member(file, "list").is_object()) lists.push_back(file["list"]);
  for (const json& list : lists) {
    if (!list.is_object()) continue;
    TextMember(list, "position_field", &inputs.names);
    TextMember(list, "selection_field", &inputs.names);
    // Only the keys are field names here; the values are not read.
    const json& into = Member(list, "select_into");
    if (into.is_object())
      for (const auto& [name, column] : into.items()) inputs.names.insert(name);
    EventSets(Member(list, "scroll"), &inputs.names);
    EventSets(Member(list, "activate"), &inputs.names);
  }
  return inputs;
}

// Latin-1 capitals of a UTF-8 text: a-z and the accented small letters
// (U+00E0-U+00FE but U+00F7) move to their capitals; others stay.
std::string Capitals(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      // For example é is C3 A9: A9 lies in the range, so 20 is subtracted and É, C3 89, comes out.
      // Both bytes are written here, hence the extra ++i.
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      // U+00E0-U+00FE are C3 A0-BE; their capitals are C3 80-9E.
      const bool small = next >= 0xA0 && next <= 0xBE && next != 0xB7;
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(small ? next - 0x20 : next));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

ScreensetInputs ReadScreensetInputs(const std::string& web_dir, std::string_view screenset) {
  // PGMS\FAMILY\ID -> FAMILY/ID.json; WebFiles checks the name's pattern.
  const std::size_t first = screenset.find('\\');
  // The search stops at npos because first + 1 would wrap to 0. In PGMS\ABC\X1 the separators are
  // at 4 and 8, which gives ABC/X1.json.
  const std::size_t second =
      first == std::string_view::npos ? first : screenset.find('\\', first + 1);
  std::string content;
  if (second != std::string_view::npos && !web_dir.empty()) {
    const std::string name = std::string(screenset.substr(first + 1, second - first - 1)) + "/" +
                             std::string(screenset.substr(second + 1)) + ".json";
    if (!WebFiles(web_dir).Screenset(name, &content)) content.clear();
  }
  // With exceptions off, text that does not parse gives a discarded value, so a bad name, an
  // unread file and broken JSON all end in the same test.
  const json file = json::parse(content, nullptr, false);
  if (!file.is_object()) {
    ScreensetInputs none;
    none.names.insert("COD-MENSAGEM");
    return none;
  }
  return FromFile(file);
}

// `taken` is filled even when the result is Refused: Worker::Run applies it to the record first,
// so that the record's own refusals take precedence.
Status TakeDeclaredFields(const ScreensetInputs& inputs, const json& fields, json* taken) {
  *taken = fields;
  if (!fields.is_object()) return Status::Ok();
  std::string undeclared;
  for (auto& [name, value] : taken->items()) {
    if (inputs.names.count(name) == 0) {
      // Keys come in sorted order, not as sent: with B and A both undeclared, the message names A.
      if (undeclared.empty()) undeclared = name;
    } else if (inputs.upper.count(name) != 0 && value.is_string()) {
      value = Capitals(value.get<std::string>());
    }
  }
  if (undeclared.empty()) return Status::Ok();
  return Status::Refused(undeclared + ": " + TextOf(ErrorText::kOnlyShown));
}

}  // namespace fab::serve
