// The screenset files against the windows they draw: every field they name is
// a named field of the window's record (list columns of its page rows), no
// input writes a field the frame owns, every event fits the record and names
// a window the window knows, and each inquiry's screenset raises every event
// its window handles and no other.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"
#include "inq/inqp7030_tela.h"
#include "inq/inqp7110_tela.h"
#include "inq/inqp7170_tela.h"
#include "inq/inqp7180_tela.h"
#include "inq/inqp7280_tela.h"
#include "mrp/mrppmogn_tela.h"

namespace fab {
namespace {

using nlohmann::json;

template <class Record>
RecordFields FieldsOf() {
  static constexpr auto kFields = Record::Fields();
  return RecordFields(kFields.data(), kFields.size());
}

const RecordField* Find(RecordFields fields, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const RecordField& field : fields)
    if (name == field.name) return &field;
  return nullptr;
}

json Load(const std::string& relative) {
  std::ifstream in(std::string(FABRICA_SCREENS) + "/" + relative);
  if (!in) return json();
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
}

// What one screenset raises and names, gathered from the whole file.
struct Walk {
  std::set<std::string> events;  // "C WIN-INQP7280", action and event
  std::vector<std::string> problems;
};

// An event object, or a list of them, wherever one stands.
void Events(const json& node, RecordFields record, const std::string& where, Walk& walk) {
  if (node.is_array()) {
    for (const json& one : node) Events(one, record, where, walk);
    return;
  }
  if (!node.is_object() || !node.contains("event")) {
    walk.problems.push_back(where + ": not an event");
    return;
  }
  const std::string action = node.value("action", "C");
  const std::string event = node["event"].get<std::string>();
  if (action.size() != 1) walk.problems.push_back(where + ": action \"" + action + "\"");
  if (event.empty() || event.size() > 18)
    walk.problems.push_back(where + ": event \"" + event + "\"");
  walk.events.insert(action + " " + event);
  const json set = node.value("set", json::object());
  for (const auto& [name, value] : set.items()) {
    if (Find(record, name) != nullptr) continue;
    std::string problem = where;
    problem += ": sets unknown ";
    problem += name;
    walk.problems.push_back(problem);
  }
  if (node.contains("then")) Events(node["then"], record, where + " then", walk);
}

Walk WalkScreenset(const json& s, RecordFields record) {
  Walk walk;
  auto need = [&](const std::string& name, const std::string& where) {
    if (Find(record, name) == nullptr) walk.problems.push_back(where + ": no field " + name);
  };
  for (const char* key : {"open", "menu"})
    if (s.contains(key)) Events(s[key], record, key, walk);
  const json groups = s.value("groups", json::array());
  for (const json& group : groups) {
    const json fields = group.value("fields", json::array());
    for (const json& field : fields) {
      const std::string name = field.value("name", "");
      need(name, "field");
      if (field.value("input", false) &&
          (name == "ACAO-TELA" || name == "EVENTO-TELA" || name == "IND-FIM"))
        walk.problems.push_back("field " + name + ": the frame's own, not an input");
      for (const char* key : {"leave", "change"})
        if (field.contains(key)) Events(field[key], record, name + " " + key, walk);
      // Capitals only for a text the person types.
      if (field.contains("upper")) {
        const RecordField* declared = Find(record, name);
        if (!field["upper"].is_boolean() || !field.value("input", false) ||
            field.contains("format") || declared == nullptr || declared->kind != FieldKind::kText)
          walk.problems.push_back("field " + name + ": \"upper\" is for text inputs");
      }
      if (field.contains("choices_from")) {
        const json& from = field["choices_from"];
        need(from.value("table", ""), name + " choices_from");
        need(from.value("count_field", ""), name + " choices_from");
      }
    }
  }
  json lists = s.value("lists", json::array());
  if (s.contains("list")) lists.push_back(s["list"]);
  for (const json& list : lists) {
    const std::string table = list.value("table", "");
    const RecordField* field = Find(record, table);
    if (field == nullptr || field->entry_count == 0) {
      walk.problems.push_back("list: no table " + table);
      continue;
    }
    const RecordFields columns(field->entry_fields, field->entry_field_count);
    const json list_columns = list.value("columns", json::array());
    for (const json& column : list_columns) {
      if (column.contains("start")) continue;  // a slice of a plain text entry
      if (Find(columns, column.value("name", "")) == nullptr)
        walk.problems.push_back("list " + table + ": no column " + column.value("name", ""));
    }
    for (const char* key : {"title_field", "count_field", "position_field", "selection_field"})
      if (list.contains(key)) need(list[key].get<std::string>(), std::string("list ") + key);
    for (const char* key : {"scroll", "activate"})
      if (list.contains(key)) Events(list[key], record, std::string("list ") + key, walk);
  }
  const json buttons = s.value("buttons", json::array());
  for (const json& button : buttons) {
    const std::string label = button.value("label", "");
    Events(button, record, "button " + label, walk);
    if (button.contains("related") &&
        button.value("event", "") != "WIN-" + button["related"].get<std::string>())
      walk.problems.push_back("button " + label + ": related window is not its event's");
  }
  return walk;
}

struct Case {
  const char* file;
  const char* screenset;
  const char* program;
  RecordFields record;
  // Every event the window handles, as "action event"; empty: not checked.
  std::set<std::string> handled;
};

std::set<std::string> Related(std::initializer_list<const char*> programs) {
  std::set<std::string> events;
  for (const char* program : programs) events.insert(std::string("C WIN-") + program);
  return events;
}

std::set<std::string> Join(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(ScreensetsTest, EveryScreensetFitsItsWindow) {
  const std::set<std::string> kPaging = {"C SOBRE", "C CARREGA-GRUPO", "C MONTA-GRUPO"};
  const Case kCases[] = {
      {"MRP/MRPPMOGN.json", "PGMS\\MRP\\MRPPMOGN", "MRPPMOGN", FieldsOf<MrppmognTela>(), {}},
      {"INQ/INQP7030.json", "PGMS\\INQ\\INQP7030", "INQP7030", FieldsOf<Inqp7030Tela>(), {}},
      {"INQ/INQP7280.json", "PGMS\\INQ\\INQP7280", "INQP7280", FieldsOf<Inqp7280Tela>(),
       Join(kPaging, Related({"INQP7240", "INQP7230"}))},
      {"INQ/INQP7170.json", "PGMS\\INQ\\INQP7170", "INQP7170", FieldsOf<Inqp7170Tela>(),
       Join(kPaging, {"C MNT-CAB-ORDER"})},
      {"INQ/INQP7180.json", "PGMS\\INQ\\INQP7180", "INQP7180", FieldsOf<Inqp7180Tela>(),
       Join(Join(kPaging, {"C MNT-CAB-TPLN", "C MNT-CAB-STS", "C MNT-CAB-ORDER", "C DEVOLVE"}),
            Related({"INQP7200", "INQP7190", "INQP7320", "INQP7210", "INQP7310",
                     "INQP7280", "INQP7050", "INQP7290", "INQP7130", "INQP7330",
                     "INQP7070", "INQP7020", "INQP7060", "INQP7270", "INQP7120",
                     "INQP7090", "INQP7100", "INQP7010", "INQP7250", "INQP7140"}))},
      {"INQ/INQP7110.json",
       "PGMS\\INQ\\INQP7110",
       "INQP7110",
       FieldsOf<Inqp7110Tela>(),
       {"C SOBRE", "C NUMERO-RC", "C OPCAO-CONSULTA", "C PRIO-MATRICULA", "C WIN-INQP7260",
        "R WIN-INQP7110", "P WIN-INQP7110"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const json s = Load(c.file);
    ASSERT_TRUE(s.is_object()) << "missing or not JSON";
    EXPECT_EQ(s.value("screenset", ""), c.screenset);
    EXPECT_EQ(s.value("program", ""), c.program);
    EXPECT_FALSE(s.value("title", "").empty());
    const Walk walk = WalkScreenset(s, c.record);
    EXPECT_EQ(walk.problems, std::vector<std::string>{});
    if (!c.handled.empty()) {
      EXPECT_EQ(walk.events, c.handled);
    }
  }
}

// Codes the records hold in capitals are taken in capitals as typed: item,
// application, reference and stock location.
TEST(ScreensetsTest, CodesAreTakenInCapitals) {
  const struct {
    const char* file;
    std::set<std::string> upper;
  } kCases[] = {{"MRP/MRPPMOGN.json", {"COD-ITEM", "COD-APLICACAO", "COD-REFERENCIA"}},
                {"INQ/INQP7030.json", {"LOCALIZACAO"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const json s = Load(c.file);
    ASSERT_TRUE(s.is_object());
    std::set<std::string> upper;
    for (const json& group : s["groups"])
      for (const json& field : group["fields"])
        if (field.value("upper", false)) upper.insert(field["name"].get<std::string>());
    EXPECT_EQ(upper, c.upper);
  }
}

// The start form of a window that takes its key from a caller fills no more
// than the key area, and its parts are digits or text.
TEST(ScreensetsTest, StartFormsFitTheKeyArea) {
  const struct {
    const char* file;
    std::size_t width;
  } kCases[] = {{"INQ/INQP7280.json", 13}, {"INQ/INQP7170.json", 21}, {"INQ/INQP7180.json", 10}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const json s = Load(c.file);
    ASSERT_TRUE(s.is_object() && s.contains("start"));
    EXPECT_EQ(s["start"].value("option", "").size(), 1u);
    std::size_t width = 0;
    for (const json& part : s["start"]["key"]) {
      const std::string kind = part.value("kind", "");
      EXPECT_TRUE(kind == "digits" || kind == "text") << kind;
      EXPECT_FALSE(part.value("label", "").empty());
      width += part.value("width", 0u);
    }
    EXPECT_EQ(width, c.width);
  }
}

}  // namespace
}  // namespace fab
