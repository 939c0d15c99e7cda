// The screenset files against the windows they draw: every field they name is
// a named field of the window's record (list columns of its page rows), no
// input writes a field the frame owns, every event fits the record and names
// a window the window knows, each inquiry's screenset raises every event its
// window handles and no other, and the page's rendering keys (code meanings,
// tax-number formats, the zero date, the row action, notes) fit what they
// are declared on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "inq/inqp7030_tela.h"
#include "inq/inqp7110_tela.h"
#include "inq/inqp7170_tela.h"
#include "inq/inqp7180_tela.h"
#include "inq/inqp7280_tela.h"
#include "mrp/mrppmogn/mrppmogn_tela.h"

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

// Formats the page knows.
const std::set<std::string> kFormats = {"text", "number", "date-dmy", "date-ymd",
                                        "flag", "cnpj",   "cpf"};

// The rendering keys of a field or a list column of `width` characters and
// `kind`: a known format (a tax number wide enough, in digits), code meanings
// whose codes fit the width, a zero date on a date.
void Rendering(const json& node, std::size_t width, FieldKind kind, const std::string& where,
               std::vector<std::string>& problems) {
  const std::string format = node.value("format", "text");
  if (kFormats.count(format) == 0) problems.push_back(where + ": format " + format);
  if ((format == "cnpj" && width < 14) || (format == "cpf" && width < 11) ||
      ((format == "cnpj" || format == "cpf") && kind != FieldKind::kDigits))
    problems.push_back(where + ": " + format + " on a field that cannot hold one");
  if (node.contains("codes")) {
    const json& codes = node["codes"];
    if (!codes.is_object() || codes.empty()) problems.push_back(where + ": codes is not a map");
    for (const auto& [code, meaning] : codes.items()) {
      std::string problem = where;
      if (code.empty() || code.size() > width) problem += ": code does not fit ";
      if (!meaning.is_string() || meaning.get<std::string>().empty())
        problem += ": no meaning for ";
      if (problem.size() == where.size()) continue;
      problem += code;
      problems.push_back(problem);
    }
  }
  if (node.contains("zero_date")) {
    const bool date = format.rfind("date-", 0) == 0 || width == 10;  // 8 digits, or DD/MM/YYYY
    if (!date || !node["zero_date"].is_string() || node["zero_date"].get<std::string>().empty())
      problems.push_back(where + ": zero_date on what is not a date");
  }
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
  std::set<std::string> drawn;  // fields and list tables a note may stand beside
  for (const json& group : groups) {
    const json fields = group.value("fields", json::array());
    for (const json& field : fields) {
      const std::string name = field.value("name", "");
      need(name, "field");
      drawn.insert(name);
      if (const RecordField* declared = Find(record, name))
        Rendering(field, declared->width, declared->kind, "field " + name, walk.problems);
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
    drawn.insert(table);
    const RecordFields columns(field->entry_fields, field->entry_field_count);
    const json list_columns = list.value("columns", json::array());
    for (const json& column : list_columns) {
      const std::string where = "list " + table + " column " + column.value("name", "");
      if (column.contains("start")) {  // a slice of a plain text entry
        Rendering(column, column.value("width", 0u), FieldKind::kText, where, walk.problems);
        continue;
      }
      const RecordField* declared = Find(columns, column.value("name", ""));
      if (declared == nullptr)
        walk.problems.push_back("list " + table + ": no column " + column.value("name", ""));
      else
        Rendering(column, declared->width, declared->kind, where, walk.problems);
    }
    for (const char* key : {"title_field", "count_field", "position_field", "selection_field"})
      if (list.contains(key)) need(list[key].get<std::string>(), std::string("list ") + key);
    for (const char* key : {"scroll", "activate"})
      if (list.contains(key)) Events(list[key], record, std::string("list ") + key, walk);
  }
  // The order tree is drawn from lists the screenset draws.
  if (s.contains("order_tree")) {
    const json& tree = s["order_tree"];
    for (const char* key : {"orders", "messages"})
      if (!tree.is_object() || drawn.count(tree.value(key, "")) == 0)
        walk.problems.push_back(std::string("order_tree: ") + key + " names no list drawn");
  }
  const json buttons = s.value("buttons", json::array());
  std::set<std::string> button_events;
  for (const json& button : buttons) {
    const std::string label = button.value("label", "");
    Events(button, record, "button " + label, walk);
    button_events.insert(button.value("event", ""));
    if (button.contains("related") &&
        button.value("event", "") != "WIN-" + button["related"].get<std::string>())
      walk.problems.push_back("button " + label + ": related window is not its event's");
    if (button.contains("note_at") && drawn.count(button.value("note_at", "")) == 0)
      walk.problems.push_back("button " + label + ": note_at names nothing drawn");
    if (button.contains("quiet")) {
      const std::string text = button["quiet"].value("text", "");
      if (text.empty()) walk.problems.push_back("button " + label + ": quiet without text");
      // "{PGM-OPCAO}" stands for a field's value.
      for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end == std::string::npos) break;
        need(text.substr(at + 1, end - at - 1), "button " + label + " quiet");
      }
    }
  }
  // A list's row action is one of the window's buttons.
  for (const json& list : lists)
    if (list.contains("row_action") && button_events.count(list.value("row_action", "")) == 0)
      walk.problems.push_back("list: row_action " + list.value("row_action", "") + " is no button");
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

// The codes the windows show are declared with their meaning, and the tax
// numbers with their format: the origin of an item, the kind of company and
// of person, the state of a line or a requisition, yes and no.
TEST(ScreensetsTest, CodesAreShownByTheirMeaning) {
  const struct {
    const char* file;
    const char* field;  // a field, or "TABLE/COLUMN"
    const char* code;
    const char* meaning;  // or a format
  } kCases[] = {
      {"MRP/MRPPMOGN.json", "TIPO-PROC", "F", "Fabricado"},
      {"MRP/MRPPMOGN.json", "TIPO-PROC", "C", "Comprado"},
      {"MRP/MRPPMOGN.json", "PROCEDENCIA", "F", "Fabricado"},
      {"MRP/MRPPMOGN.json", "IND-ESTRUTURA", "N", "Não"},
      {"INQ/INQP7280.json", "TIPO-FORNEC", "T", "Transportadora"},
      {"INQ/INQP7280.json", "IND-CGC-CPF", "J", "Pessoa jurídica"},
      {"INQ/INQP7280.json", "CGC-FORNEC", "", "cnpj"},
      {"INQ/INQP7280.json", "CPF-FORNEC", "", "cpf"},
      {"INQ/INQP7280.json", "PAGINA-CONSULTA/PROCEDENCIA", "C", "Comprado"},
      {"INQ/INQP7170.json", "CGC-TRANSP", "", "cnpj"},
      {"INQ/INQP7170.json", "IND-CGC-CPF-TRANSP", "F", "Pessoa física"},
      {"INQ/INQP7180.json", "CAB-NRM-8", "F", "Pessoa física"},
      {"INQ/INQP7180.json", "CAB-NRM-6", "", "cnpj"},
      {"INQ/INQP7180.json", "PAGINA-CONSULTA/SITUACAO", "C", "Confirmada"},
      {"INQ/INQP7110.json", "CAB-RC-3", "S", "Sim"},
      {"INQ/INQP7110.json", "CAB-RC-4", "AB", "Aberta"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.field);
    const json s = Load(c.file);
    ASSERT_TRUE(s.is_object());
    const std::string name = c.field;
    const std::size_t slash = name.find('/');
    json found;
    if (slash == std::string::npos) {
      for (const json& group : s.value("groups", json::array())) {
        for (const json& field : group.value("fields", json::array()))
          if (field.value("name", "") == name) found = field;
      }
    } else {
      json lists = s.value("lists", json::array());
      if (s.contains("list")) lists.push_back(s["list"]);
      for (const json& list : lists) {
        if (list.value("table", "") != name.substr(0, slash)) continue;
        for (const json& column : list.value("columns", json::array()))
          if (column.value("name", "") == name.substr(slash + 1)) found = column;
      }
    }
    ASSERT_TRUE(found.is_object());
    if (*c.code == '\0') {
      EXPECT_EQ(found.value("format", ""), c.meaning);
    } else {
      ASSERT_TRUE(found.contains("codes"));
      EXPECT_EQ(found["codes"].value(c.code, ""), c.meaning);
    }
  }
}

// Rendering keys that do not fit what they stand on are named, one problem
// each: a code wider than its field, a meaning missing, a tax number on a
// text field, a zero date on what is no date, a row action that is no
// button, a note beside nothing, a quiet note naming no field.
TEST(ScreensetsTest, RenderingKeysThatDoNotFitAreFound) {
  const RecordFields record = FieldsOf<MrppmognTela>();
  const struct {
    const char* screenset;
    const char* problem;
  } kCases[] = {
      {R"({"groups": [{"fields": [{"name": "TIPO-PROC", "codes": {"FF": "Fabricado"}}]}]})",
       "field TIPO-PROC: code does not fit FF"},
      {R"({"groups": [{"fields": [{"name": "TIPO-PROC", "codes": {"F": ""}}]}]})",
       "field TIPO-PROC: no meaning for F"},
      {R"({"groups": [{"fields": [{"name": "DESCRICAO", "format": "cnpj"}]}]})",
       "field DESCRICAO: cnpj on a field that cannot hold one"},
      {R"({"groups": [{"fields": [{"name": "DESCRICAO", "format": "money"}]}]})",
       "field DESCRICAO: format money"},
      {R"({"groups": [{"fields": [{"name": "DESCRICAO", "zero_date": "sem data"}]}]})",
       "field DESCRICAO: zero_date on what is not a date"},
      {R"({"buttons": [{"label": "B", "event": "CPRAOPSF", "note_at": "NADA"}]})",
       "button B: note_at names nothing drawn"},
      {R"({"buttons": [{"label": "B", "event": "CPRAOPSF", "quiet": {"text": "{NADA} x"}}]})",
       "button B quiet: no field NADA"},
      {R"({"lists": [{"table": "LISTA-ORDENS", "columns": [], "row_action": "WIN-X"}]})",
       "list: row_action WIN-X is no button"},
      {R"({"lists": [{"table": "LISTA-ORDENS", "columns": []}],
           "order_tree": {"orders": "LISTA-ORDENS", "messages": "NADA"}})",
       "order_tree: messages names no list drawn"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.screenset);
    const Walk walk = WalkScreenset(json::parse(c.screenset), record);
    EXPECT_EQ(walk.problems, std::vector<std::string>{c.problem});
  }
}

// A lot without a validity date is listed under every filter: the list says
// "sem validade" and the filters say those lots are always listed.
TEST(ScreensetsTest, LotsWithoutValiditySaySo) {
  const json s = Load("INQ/INQP7030.json");
  ASSERT_TRUE(s.is_object());
  bool column = false;
  for (const json& c : s["list"]["columns"])
    if (c.value("name", "") == "DATA-VALIDADE") column = c.value("zero_date", "") == "sem validade";
  EXPECT_TRUE(column);
  for (const json& group : s["groups"]) {
    for (const json& field : group["fields"]) {
      if (field.value("name", "") != "FILTRO-LOTE") continue;
      for (const json& choice : field["choices"]) {
        if (choice.value("value", "") == "T") continue;
        EXPECT_NE(choice.value("label", "").find("sem validade"), std::string::npos)
            << choice.value("label", "");
      }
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
