// The session worker of `fabrica serve`, talked to as the front talks to it:
// JSON messages over a channel, the demo database on both databases. The
// worker runs on a thread of the test, or as the `fabrica session-worker`
// process the front starts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/base/clock.h"
#include "frame/base/record.h"
#include "serve/channel.h"
#include "serve/screen_message.h"
#include "serve/session_worker.h"
#include "tests/support/test_db.h"

// A record with a field of every kind, a gap and a table of plain entries.
#define SAMPLE_RECORD(X)                     \
  X(nome, "NOME", fab::Text<6>)              \
  X(lacuna, "", fab::Text<2>)                \
  X(qtd, "QTD", fab::Digits<4>)              \
  X(saldo, "SALDO", fab::SignedDigits<5, 2>) \
  X(handle, "HANDLE", fab::Binary4)          \
  X(retorno, "RETORNO", fab::ReturnCode)     \
  X(codigos, "CODIGOS", fab::Table<fab::Text<3>, 2>)
namespace fab::test {
FAB_DECLARE_RECORD(SampleRecord, SAMPLE_RECORD);
}  // namespace fab::test

namespace fab {
namespace {

using nlohmann::json;
using serve::Channel;

constexpr const char* kFabrica = FABRICA_BIN;
// Generous: every window runs under the sanitizers here.
constexpr int kReplyMs = 60000;

// The fields of a screen message as a name -> value map.
std::map<std::string, std::string> Fields(const json& screen) {
  std::map<std::string, std::string> fields;
  for (const auto& [name, value] : screen.at("fields").items())
    fields[name] = value.get<std::string>();
  return fields;
}

// The services a message says were shown: "SYBUSY S 2286", ...
std::vector<std::string> ShownLines(const json& message) {
  std::vector<std::string> lines;
  for (const json& shown : message.at("shown")) {
    std::string line = shown.at("service").get<std::string>();
    for (const json& field : shown.at("fields")) line += " " + field.get<std::string>();
    lines.push_back(line);
  }
  return lines;
}

// The day every session runs on: this process's clock, a worker process's
// FABRICA_TODAY.
constexpr char kToday[] = "20261216";

class SessionProtocolTest : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    UseDemoDatabase();
    if (HasFailure()) return;
    SetClockForTesting(kToday);
    Exec("DELETE FROM GRLALOCK");
    Exec("DELETE FROM GRLATLOG");
  }
  void TearDown() override {
    StopWorker();
    SetClockForTesting("");
    DbTest::TearDown();
  }

  // A worker on a thread of this process, at the far end of front_.
  void StartWorker() {
    Channel worker;
    ASSERT_TRUE(Channel::Pair(&front_, &worker).ok());
    worker_end_ = std::move(worker);
    thread_ =
        std::thread([this] { exit_status_ = serve::RunSessionWorker(worker_end_, FABRICA_WEB); });
  }
  // The worker's exit status once it has ended (-1: it was not running).
  int JoinWorker() {
    if (!thread_.joinable()) return -1;
    thread_.join();
    return exit_status_;
  }
  void StopWorker() {
    front_.Close();
    JoinWorker();
  }

  json Hello(const std::string& user, const std::string& level = "9") const {
    return json{{"type", "hello"}, {"connect", database().connection_string},
                {"db", ""},        {"kind", ""},
                {"user", user},    {"level", level},
                {"company", "01"}, {"unit", "SP01"}};
  }

  // A frame of any text, JSON or not.
  void SendRaw(const std::string& text) {
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8)
      frame.push_back(static_cast<char>(text.size() >> shift));
    frame += text;
    ASSERT_EQ(write(front_.fd(), frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  }

  // Sends a message and returns the reply.
  json Ask(const json& message) {
    EXPECT_TRUE(front_.Send(message).ok());
    return Reply();
  }
  json Reply() {
    json reply;
    const Status status = front_.Receive(&reply, kReplyMs);
    EXPECT_TRUE(status.ok()) << status.message();
    return reply;
  }
  // A worker that said ready to `user`.
  void Start(const std::string& user, const std::string& level = "9") {
    StartWorker();
    EXPECT_EQ(Ask(Hello(user, level)), json({{"type", "ready"}}));
  }

  static json Answer(const std::string& action, const std::string& event, json fields = json(),
                     bool close = false) {
    json answer{{"type", "answer"}, {"action", action}, {"event", event}, {"close", close}};
    if (!fields.is_null()) answer["fields"] = std::move(fields);
    return answer;
  }
  static json Open(const std::string& program) {
    return json{{"type", "open"}, {"program", program}};
  }

  std::string Locks(const std::string& user) {
    return QueryOne("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " + test::Lit(user, 15) +
                    " AND ALOCK_PROGRAMA = 'MRPPMOGN'");
  }
  // Task-log lines of the user for a program and function.
  std::string LogLines(const std::string& user, const char* program, const char* function) {
    return QueryOne("SELECT COUNT(*) FROM GRLATLOG WHERE ATLOG_MATRICULA = " + test::Lit(user, 15) +
                    " AND ATLOG_PROGRAMA = " + test::Lit(program, 8) + " AND ATLOG_FUNCAO = '" +
                    function + "'");
  }

  // MRPPMOGN opened by ANA's session, the motor pump and its reference
  // entered and locked: the window now holds one lock.
  void LockInPlanningWindow() {
    json screen = Ask(Open("MRPPMOGN"));
    ASSERT_EQ(screen["type"], "screen") << screen.dump();
    screen = Ask(Answer("C", "BLOQUEIO",
                        {{"COD-ITEM", "GB-1000"},
                         {"COD-APLICACAO", "PROJ-BOMBAS"},
                         {"COD-REFERENCIA", "LINHA-AGRO"}}));
    ASSERT_EQ(screen["type"], "screen") << screen.dump();
    ASSERT_EQ(screen["fields"]["COD-MENSAGEM"], "00000") << screen["fields"]["TEXTO-MENSAGEM"];
    ASSERT_EQ(Locks("ANA"), "1");
  }

  Channel front_;
  Channel worker_end_;
  std::thread thread_;
  int exit_status_ = -1;
};

// The first screen of a window opened from the menu, an answer loading a
// location with accents, and the window closed.
TEST_P(SessionProtocolTest, RunsAWindowScreenByScreen) {
  Start("JANELA");
  const json first = Ask(Open("INQP7030"));
  ASSERT_EQ(first["type"], "screen") << first.dump();
  EXPECT_EQ(first["program"], "INQP7030");
  EXPECT_EQ(first["screenset"], "PGMS\\INQ\\INQP7030");
  EXPECT_EQ(first["mode"], "C");
  EXPECT_EQ(first["depth"], 1);
  EXPECT_FALSE(first.contains("refused"));
  const std::map<std::string, std::string> expected = {
      {"TEXTO-MENSAGEM", ""},      {"NUM-AVISO", "2286"},
      {"TEXTO-AVISO", ""},         {"IND-FIM", ""},
      {"ORDEM-LISTA", "1"},        {"ACAO-TELA", ""},
      {"EVENTO-TELA", ""},         {"COD-MENSAGEM", "00000"},
      {"MARCA-AUTO", ""},          {"TEXTO-FILTRO", ""},
      {"TEXTO-ORDEM", ""},         {"TITULO-LISTA", ""},
      {"FILTRO-LOTE", "T"},        {"POS-PAGINA", "000000000"},
      {"QTD-PAGINA", "000000000"}, {"QTD-LINHAS", "000000000"},
      {"LINHA-SELEC", "00"},       {"LOCALIZACAO", ""},
      {"TEXTO-LOCAL-1", ""},       {"TEXTO-LOCAL-2", ""},
  };
  EXPECT_EQ(Fields(first), expected);
  EXPECT_EQ(first["layout"]["LOCALIZACAO"],
            json({{"width", 10}, {"kind", "text"}, {"decimals", 0}}));
  EXPECT_EQ(first["layout"]["POS-PAGINA"],
            json({{"width", 9}, {"kind", "digits"}, {"decimals", 0}}));
  const json& page = first["layout"]["PAGINA-CONSULTA"];
  EXPECT_EQ(page["count"], 22);
  EXPECT_EQ(page["width"], 122);
  EXPECT_EQ(page["columns"]["QTD-ESTOQUE"],
            json({{"width", 11}, {"kind", "digits"}, {"decimals", 3}}));
  EXPECT_EQ(page["columns"].size(), 8u);
  ASSERT_EQ(first["tables"]["PAGINA-CONSULTA"].size(), 22u);
  EXPECT_EQ(first["tables"]["PAGINA-CONSULTA"][0], json({{"MARCA-LINHA", ""},
                                                         {"COD-ITEM", ""},
                                                         {"LOTE", ""},
                                                         {"DATA-VALIDADE", ""},
                                                         {"DATA-ENTRADA", ""},
                                                         {"DESCRICAO-ITEM", ""},
                                                         {"UNID-MEDIDA", ""},
                                                         {"QTD-ESTOQUE", "00000000000"}}));
  EXPECT_EQ(first["related"], json::parse(R"([{"program":"INQP7200","exists":false},
      {"program":"INQP7010","exists":false},{"program":"INQP7300","exists":false}])"));
  EXPECT_EQ(ShownLines(first), (std::vector<std::string>{"SYBUSY S 2286", "SYBUSY N 2286"}));

  // The location typed in UTF-8 reaches the window in Latin-1; its texts
  // come back in UTF-8.
  json screen = Ask(Answer("C", "LOCAL-ESTOQUE", {{"LOCALIZACAO", "DEPÓSITO-A"}}));
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  EXPECT_EQ(screen["fields"]["LOCALIZACAO"], "DEPÓSITO-A");
  EXPECT_EQ(screen["fields"]["TEXTO-LOCAL-1"], "DEPÓSITO DE CHAPAS");
  EXPECT_EQ(screen["fields"]["TEXTO-LOCAL-2"], "GALPÃO 3 - PÁTIO");
  EXPECT_EQ(screen["fields"]["EVENTO-TELA"], "LOCAL-ESTOQUE");

  screen = Ask(Answer("C", "CARREGA-GRUPO"));
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  EXPECT_EQ(screen["fields"]["QTD-LINHAS"], "000000002");
  const json& rows = screen["tables"]["PAGINA-CONSULTA"];
  EXPECT_EQ(rows[0]["LOTE"], "LOTE-SÃO-JOSÉ");
  EXPECT_EQ(rows[0]["QTD-ESTOQUE"], "00000075000");
  EXPECT_EQ(rows[1]["LOTE"], "AÇO-GALV-Nº18");
  EXPECT_EQ(rows[1]["DESCRICAO-ITEM"], "CHAPA DE AÇO GALVANIZADO Nº 18 - ÚLTIMA REMESSA");
  EXPECT_EQ(rows[2]["COD-ITEM"], "");
  EXPECT_EQ(ShownLines(screen), (std::vector<std::string>{"SYBUSY S 2286", "SYBUSY N 2286"}));

  // The title parts: a part that says nothing ends at its NUL, as shown.
  screen = Ask(Answer("C", "MNT-CAB-STS"));
  EXPECT_EQ(screen["fields"]["TITULO-LISTA"], "Itens armazenados na Localização");
  EXPECT_EQ(screen["fields"]["TEXTO-FILTRO"], "");

  screen = Ask(Answer("C", "SOBRE"));
  EXPECT_EQ(ShownLines(screen), (std::vector<std::string>{"SYABOUT 01.02 03/07/01 INQP7030"}));

  const json ended = Ask(Answer(" ", "", json(), /*close=*/true));
  EXPECT_EQ(ended, json({{"type", "ended"}, {"program", "INQP7030"}, {"shown", json::array()}}));
  EXPECT_EQ(LogLines("JANELA", "INQP7030", "E"), "1");

  // The session goes on: the window opens again, from fresh storage.
  screen = Ask(Open("INQP7030"));
  EXPECT_EQ(screen["fields"]["LOCALIZACAO"], "");
  EXPECT_EQ(Ask(json{{"type", "end"}}),
            json({{"type", "ended"}, {"program", "INQP7030"}, {"shown", json::array()}}));
  EXPECT_EQ(JoinWorker(), 0);
}

// An answer the record cannot take comes back as the same screen with the
// reason, and the window never sees it: no field of it is set, no event runs.
TEST_P(SessionProtocolTest, RefusesAnswersTheRecordCannotTake) {
  Start("JANELA");
  const json first = Ask(Open("INQP7030"));
  ASSERT_EQ(first["type"], "screen") << first.dump();
  const struct {
    json fields;
    const char* refused;
  } kCases[] = {
      {{{"POS-PAGINA", "12A"}}, "POS-PAGINA: só algarismos"},
      {{{"POS-PAGINA", "1234567890"}}, "POS-PAGINA: 10 caracteres onde cabem no máximo 9"},
      {{{"LOCALIZACAO", "ALMOXARIF-01"}}, "LOCALIZACAO: 12 caracteres onde cabem no máximo 10"},
      // Ten characters in Latin-1, twelve bytes in UTF-8: it fits.
      {{{"LOCALIZACAO", "DEPÓSITO-É"}, {"POS-PAGINA", "-1"}}, "POS-PAGINA: só algarismos"},
      {{{"LOCALIZACAO", "DEP\u014CSITO"}},
       "LOCALIZACAO: um caractere que o Latin-1 não tem, no byte 4"},
      {{{"LOCALIZACAO", "ALM\t01"}}, "LOCALIZACAO: um caractere de controle na posição 4"},
      {{{"LOCALIZACAO", 12}}, "LOCALIZACAO: não é um texto"},
      {{{"NAO-EXISTE", "1"}}, "NAO-EXISTE: a janela não tem este campo"},
      {{{"EVENTO-TELA", "SOBRE"}},
       "EVENTO-TELA: preenchido pela ação, pelo evento e pelo fechamento"},
      {{{"IND-FIM", "F"}}, "IND-FIM: preenchido pela ação, pelo evento e pelo fechamento"},
      {{{"PAGINA-CONSULTA", "X"}}, "PAGINA-CONSULTA: uma tabela não é preenchida pela tela"},
      {json::array({"LOCALIZACAO"}), "fields: não é um objeto de nomes de campos e textos"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields.dump());
    json reply = Ask(Answer("C", "CARREGA-GRUPO", c.fields));
    ASSERT_EQ(reply["type"], "screen") << reply.dump();
    EXPECT_EQ(reply["refused"], c.refused);
    reply.erase("refused");
    // The same screen as before: nothing was set, no event ran, nothing shown.
    json same = first;
    same["shown"] = json::array();
    EXPECT_EQ(reply, same);
  }
  // A malformed answer is an error; the screen still waits for its answer.
  const struct {
    json answer;
    const char* error;
  } kMalformed[] = {
      {Answer("CC", "SOBRE"), "answer: action holds more than 1 character"},
      {Answer("", "SOBRE"), "answer: the action is one character"},
      {Answer("C", "EVENTO-DE-19-LETRAS"), "answer: event holds more than 18 characters"},
      {json{{"type", "answer"}, {"action", "C"}, {"close", "sim"}},
       "answer: close is true or false"},
      {json{{"type", "ack"}}, "the window waits for an answer, not \"ack\""},
      {Open("INQP7030"), "a window is open: answer its screen first"},
  };
  for (const auto& c : kMalformed) {
    SCOPED_TRACE(c.answer.dump());
    EXPECT_EQ(Ask(c.answer), json({{"type", "error"}, {"text", c.error}}));
  }
  const json about = Ask(Answer("C", "SOBRE"));
  EXPECT_EQ(ShownLines(about), (std::vector<std::string>{"SYABOUT 01.02 03/07/01 INQP7030"}));
  EXPECT_EQ(about["fields"]["LOCALIZACAO"], "");
  EXPECT_EQ(about["fields"]["POS-PAGINA"], "000000000");
}

// A window whose start is refused shows a message box; the worker waits for
// the person to close it before the window goes on to its end.
TEST_P(SessionProtocolTest, AlertWaitsForItsAcknowledgement) {
  Start("VISITANTE");
  const json alert = Ask(Open("MRPPMOGN"));
  EXPECT_EQ(alert["type"], "alert") << alert.dump();
  EXPECT_EQ(alert["program"], "MRPPMOGN");
  EXPECT_EQ(alert["text"], "Usuário sem permissão para gerar ordens de produção");
  EXPECT_EQ(Ask(Answer("C", "SOBRE")),
            json({{"type", "error"}, {"text", "a message box is open: \"ack\" closes it"}}));
  // The window has not gone on: its end is not in the task log yet.
  EXPECT_EQ(LogLines("VISITANTE", "MRPPMOGN", "E"), "0");
  const json ended = Ask(json{{"type", "ack"}});
  EXPECT_EQ(ended["type"], "ended") << ended.dump();
  EXPECT_EQ(ended["program"], "MRPPMOGN");
  EXPECT_EQ(LogLines("VISITANTE", "MRPPMOGN", "E"), "1");

  // "end" with the message box open: the worker closes it itself.
  EXPECT_EQ(Ask(Open("MRPPMOGN"))["type"], "alert");
  const json ended_by_end = Ask(json{{"type", "end"}});
  EXPECT_EQ(ended_by_end["type"], "ended") << ended_by_end.dump();
  EXPECT_EQ(ended_by_end["program"], "MRPPMOGN");
  EXPECT_EQ(JoinWorker(), 0);
  EXPECT_EQ(LogLines("VISITANTE", "MRPPMOGN", "E"), "2");

  // The front gone with the message box open: the same, without a reply.
  Start("VISITANTE");
  EXPECT_EQ(Ask(Open("MRPPMOGN"))["type"], "alert");
  front_.Close();
  EXPECT_EQ(JoinWorker(), 0);
  EXPECT_EQ(LogLines("VISITANTE", "MRPPMOGN", "E"), "3");
}

// A window opened by another is shown on top of it (depth 2) and the caller
// comes back when it closes. `open` hands the first window its key.
TEST_P(SessionProtocolTest, NestedWindowsCarryTheirDepth) {
  Start("JANELA");
  json screen = Ask(json{{"type", "open"}, {"program", "INQP7180"}, {"key", "0000005300"}});
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  EXPECT_EQ(screen["depth"], 1);
  screen = Ask(Answer("C", "CARREGA-GRUPO"));
  ASSERT_EQ(screen["program"], "INQP7180") << screen.dump();
  const json related = screen["related"];
  EXPECT_EQ(related.size(), 20u);
  EXPECT_EQ(related[5], json({{"program", "INQP7280"}, {"exists", true}}));

  screen = Ask(Answer("C", "WIN-INQP7280", {{"LINHA-SELEC", "1"}}));
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  EXPECT_EQ(screen["program"], "INQP7280");
  EXPECT_EQ(screen["screenset"], "PGMS\\INQ\\INQP7280");
  EXPECT_EQ(screen["mode"], "S");
  EXPECT_EQ(screen["depth"], 2);

  screen = Ask(Answer(" ", "", json(), /*close=*/true));
  EXPECT_EQ(screen["program"], "INQP7180");
  EXPECT_EQ(screen["mode"], "C");
  EXPECT_EQ(screen["depth"], 1);

  // Nested again, then the session ends: both windows run their end.
  screen = Ask(Answer("C", "WIN-INQP7280", {{"LINHA-SELEC", "1"}}));
  EXPECT_EQ(screen["depth"], 2);
  const json ended = Ask(json{{"type", "end"}});
  EXPECT_EQ(ended["type"], "ended") << ended.dump();
  EXPECT_EQ(ended["program"], "INQP7180");
  EXPECT_EQ(JoinWorker(), 0);
  EXPECT_EQ(LogLines("JANELA", "INQP7280", "E"), "2");
  EXPECT_EQ(LogLines("JANELA", "INQP7180", "E"), "1");
}

// An answer sets only what the window's screenset lets the person type:
// a field the window only shows (the economic lot, which steers the
// quantity checks) is refused and never reaches the window; codes declared
// in capitals are taken in capitals.
TEST_P(SessionProtocolTest, AnswersSetOnlyTheScreensetsInputs) {
  Start("ANA");
  json screen = Ask(Open("MRPPMOGN"));
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  const struct {
    json fields;
    const char* refused;
  } kCases[] = {
      {{{"LT-ECONOMICO", "50000"}}, "LT-ECONOMICO: a janela só o mostra"},
      {{{"QTD-FABRICAR", "2000"}, {"PED-MULTIPLO", "1000"}}, "PED-MULTIPLO: a janela só o mostra"},
      {{{"DESCRICAO", "OUTRA"}}, "DESCRICAO: a janela só o mostra"},
      {{{"COD-ITEM", "GB-1000"}, {"TIPO-PROC", "F"}}, "TIPO-PROC: a janela só o mostra"},
      // The record's own refusals come first.
      {{{"LT-ECONOMICO", "x"}}, "LT-ECONOMICO: só algarismos"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields.dump());
    const json reply = Ask(Answer("C", "QTD-FABRICAR-OP", c.fields));
    ASSERT_EQ(reply["type"], "screen") << reply.dump();
    EXPECT_EQ(reply["refused"], c.refused);
    EXPECT_EQ(reply["fields"]["LT-ECONOMICO"], "00000000000");
    EXPECT_EQ(reply["fields"]["QTD-FABRICAR"], "00000000000");
    EXPECT_EQ(reply["fields"]["COD-ITEM"], "");
    EXPECT_EQ(reply["fields"]["EVENTO-TELA"], "PRINCIPAL") << "no event ran";
  }
  // Inputs, the list's selection and COD-MENSAGEM are taken; codes in capitals.
  screen = Ask(Answer("C", "CODIGO-ITEM",
                      {{"COD-ITEM", "gb-1000"},
                       {"COD-APLICACAO", "proj-bombas"},
                       {"NUM-OP-SELEC", "0000000001"},
                       {"COD-MENSAGEM", "00000"}}));
  ASSERT_EQ(screen["type"], "screen") << screen.dump();
  EXPECT_FALSE(screen.contains("refused")) << screen.dump();
  EXPECT_EQ(screen["fields"]["COD-ITEM"], "GB-1000");
  EXPECT_EQ(screen["fields"]["COD-APLICACAO"], "PROJ-BOMBAS");
  EXPECT_EQ(screen["fields"]["DESCRICAO"], "MOTOBOMBA 2CV COMPLETA");
  EXPECT_EQ(screen["fields"]["COD-MENSAGEM"], "00000");
}

// "end" while a window waits closes it through its closing sequence: the
// locks it registered are given up.
TEST_P(SessionProtocolTest, EndReleasesTheLocksOfTheOpenWindow) {
  Start("ANA");
  LockInPlanningWindow();
  if (HasFatalFailure()) return;
  const json ended = Ask(json{{"type", "end"}});
  EXPECT_EQ(ended["type"], "ended") << ended.dump();
  EXPECT_EQ(ended["program"], "MRPPMOGN");
  EXPECT_EQ(JoinWorker(), 0);
  EXPECT_EQ(Locks("ANA"), "0");
  EXPECT_EQ(LogLines("ANA", "MRPPMOGN", "E"), "1");
}

// The front going away (its end of the socket closed) does the same.
TEST_P(SessionProtocolTest, FrontGoneReleasesTheLocksOfTheOpenWindow) {
  Start("ANA");
  LockInPlanningWindow();
  if (HasFatalFailure()) return;
  front_.Close();
  EXPECT_EQ(JoinWorker(), 0);
  EXPECT_EQ(Locks("ANA"), "0");
}

// Messages the worker cannot act on get an error and it goes on serving.
TEST_P(SessionProtocolTest, AnswersBadMessagesWithAnErrorAndGoesOn) {
  StartWorker();
  EXPECT_EQ(Ask(Open("INQP7030")),
            json({{"type", "error"}, {"text", "a session starts with \"hello\""}}));
  EXPECT_EQ(Ask(Hello("JANELA")), json({{"type", "ready"}}));

  // Frames whose text is not JSON, or JSON nested deeper than any message.
  SendRaw("{\"type\":");
  EXPECT_EQ(Reply(), json({{"type", "error"}, {"text", "a message that is not JSON"}}));
  SendRaw("\xFF\xFE{}");
  EXPECT_EQ(Reply(), json({{"type", "error"}, {"text", "a message that is not JSON"}}));
  SendRaw(std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(Reply(),
            json({{"type", "error"}, {"text", "a message is a JSON object with a \"type\" text"}}));

  const struct {
    json message;
    const char* error;
  } kCases[] = {
      {json::array({1, 2}), "a message is a JSON object with a \"type\" text"},
      {json{{"program", "INQP7030"}}, "a message is a JSON object with a \"type\" text"},
      {json{{"type", 7}}, "a message is a JSON object with a \"type\" text"},
      {json{{"type", "reboot"}}, "unknown message type \"reboot\""},
      {Hello("JANELA"), "the session has started already"},
      {Answer("C", "SOBRE"), "no window is open: \"answer\" has nothing to answer"},
      {json{{"type", "ack"}}, "no window is open: \"ack\" has nothing to answer"},
      {Open("INQP9999"), "O programa INQP9999 não está no cadastro de tarefas."},
      {Open("inqp7030"), "open: a program id is 1 to 8 capital letters and digits"},
      {Open("INQP70300"), "open: program holds more than 8 characters"},
      {Open(""), "open: a program id is 1 to 8 capital letters and digits"},
      {json{{"type", "open"}, {"program", "INQP7030"}, {"option", "12"}},
       "open: option holds more than 1 character"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message.dump());
    EXPECT_EQ(Ask(c.message), json({{"type", "error"}, {"text", c.error}}));
  }
  const json screen = Ask(Open("INQP7030"));
  EXPECT_EQ(screen["type"], "screen") << screen.dump();
}

// A hello that cannot open the session fails with its reason and the worker
// ends; no password reaches the reply.
TEST_P(SessionProtocolTest, HelloThatCannotConnectFails) {
  const struct {
    json hello;
    const char* text;  // the start of the reply's text
  } kCases[] = {
      {json{{"type", "hello"},
            {"connect", "DRIVER={No Such Driver};PWD=Geheim-42;UID=ana"},
            {"kind", "POSTGRESQL"},
            {"user", "ANA"}},
       "cannot connect to DRIVER={No Such Driver};PWD=***;UID=ana"},
      {json{{"type", "hello"}, {"db", "/nonexistent/fabrica.db"}, {"user", "ANA"}},
       "the database file /nonexistent/fabrica.db does not exist or is not a database"},
      {json{{"type", "hello"}, {"db", "x.db"}}, "hello: no user"},
      {json{{"type", "hello"}, {"db", "x.db"}, {"user", "UM-NOME-LONGO-DEMAIS"}},
       "hello: user holds more than 15 characters"},
      {json{{"type", "hello"}, {"connect", 5}, {"user", "ANA"}}, "hello: connect is not a text"},
      {json{{"type", "hello"}, {"db", std::string("x.db\0y", 6)}, {"user", "ANA"}},
       "hello: db holds a NUL"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    StartWorker();
    const json reply = Ask(c.hello);
    EXPECT_EQ(reply["type"], "failed");
    EXPECT_EQ(reply["text"].get<std::string>().rfind(c.text, 0), 0u) << reply.dump();
    EXPECT_EQ(reply.dump().find("Geheim"), std::string::npos);
    EXPECT_EQ(JoinWorker(), 1);
    front_.Close();
  }
}

// The worker process the front starts: its end of the socket as fd 3, the
// connection in the first message. The front's end closed, it runs the
// window's closing sequence and exits 0; its output holds no password.
TEST_P(SessionProtocolTest, WorkerProcessEndsWithItsFront) {
  Channel worker;
  ASSERT_TRUE(Channel::Pair(&front_, &worker).ok());
  const std::string log =
      ::testing::TempDir() + "session_worker_" + std::to_string(getpid()) + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Never fd 3 itself: a dup2 onto the same number would keep its close-on-exec.
  const int spare = fcntl(worker.fd(), F_DUPFD_CLOEXEC, 10);
  ASSERT_GE(spare, 10);
  posix_spawn_file_actions_adddup2(&actions, spare, 3);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = kFabrica;
  std::string command = "session-worker";
  std::string fd_option = "--fd";
  std::string fd = "3";
  char* argv[] = {program.data(), command.data(), fd_option.data(), fd.data(), nullptr};
  std::vector<std::string> environment = {std::string("FABRICA_TODAY=") + kToday};
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).rfind("FABRICA_TODAY=", 0) != 0) environment.emplace_back(*entry);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, kFabrica, &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(spare);
  worker.Close();

  EXPECT_EQ(Ask(Hello("ANA")), json({{"type", "ready"}}));
  LockInPlanningWindow();
  front_.Close();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Locks("ANA"), "0");

  std::ifstream in(log);
  std::stringstream output;
  output << in.rdbuf();
  std::remove(log.c_str());
  const std::string& connect = database().connection_string;
  const std::size_t pwd = connect.find("PWD=");
  if (pwd != std::string::npos) {
    const std::string secret = connect.substr(pwd + 4, connect.find(';', pwd) - pwd - 4);
    EXPECT_EQ(output.str().find(secret), std::string::npos);
  }
}

// A planning request whose value cannot go into its request field is
// refused naming the field, in the person's words, before any job runs.
TEST_P(SessionProtocolTest, PlanningValuesAreRefusedAtTheirField) {
  Start("ANA");
  const json line = {{"type", "reschedule"}, {"action", "preview"}, {"application", "PEDIDO-4711"},
                     {"product", "PA-2000"}, {"revision", "01"},    {"contracted", "31/03/2027"},
                     {"priority", "1"},      {"root", "EV-0001"},   {"readjust", true}};
  const json order = {
      {"type", "generate"}, {"item", "GB-1000"}, {"quantity", "3"}, {"need", "30/06/2027"}};
  const auto with = [](json message, const char* key, json value) {
    message[key] = std::move(value);
    return message;
  };
  const struct {
    json message;
    const char* field;
    const char* text;
  } kCases[] = {
      {with(line, "application", "PEDIDO-4711-LONGO"), "application",
       "17 caracteres onde cabem no máximo 15"},
      {with(line, "product", ""), "product", "campo obrigatório"},
      {with(line, "root", "EV\u0001"), "root", "um caractere de controle na posição 3"},
      {with(line, "root", "EV-€"), "root", "um caractere que o Latin-1 não tem, no byte 4"},
      {with(line, "contracted", "31/02/2027"), "contracted", "esta data não existe"},
      {with(line, "contracted", "2027/03/31"), "contracted", "use o formato DD/MM/AAAA"},
      {with(line, "priority", 1), "priority", "não é um texto"},
      {with(line, "readjust", "S"), "readjust", "não é verdadeiro nem falso"},
      {with(order, "quantity", "1234.5"), "quantity",
       "use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)"},
      {with(order, "quantity", "2,5000"), "quantity", "no máximo 3 casas decimais"},
      {with(order, "quantity", "123.456.789"), "quantity", "no máximo 8 algarismos inteiros"},
      {with(order, "quantity", "12a"), "quantity", "use só algarismos e a vírgula decimal"},
      {with(order, "quantity", "0,000"), "quantity", "informe uma quantidade maior que zero"},
      {with(order, "need", ""), "need", "campo obrigatório"},
      {with(order, "item", "GB-1000-ITEM-LONGO"), "item", "18 caracteres onde cabem no máximo 16"},
      {with(order, "engine", 1), "engine", "não é verdadeiro nem falso"},
      {json{{"type", "calendar"}, {"from", "2027-01-10"}, {"to", "2027-01-01"}}, "to",
       "a data final vem antes da inicial"},
      {json{{"type", "calendar"}, {"from", "01/01/2026"}, {"to", "01/01/2030"}}, "to",
       "no máximo três anos entre as datas"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message.dump());
    EXPECT_EQ(Ask(c.message), json({{"type", "error"}, {"text", c.text}, {"field", c.field}}));
  }
  // An item the unit does not have is refused at the item, with the
  // routine's message.
  const json unknown = Ask(with(order, "item", "GB-9999"));
  EXPECT_EQ(unknown["type"], "error");
  EXPECT_EQ(unknown["field"], "item");
  EXPECT_EQ(unknown["text"].get<std::string>().rfind("item GB-9999 ", 0), 0u) << unknown.dump();
  EXPECT_EQ(
      Ask(json{{"type", "reschedule"}, {"action", "undo"}}),
      json({{"type", "error"}, {"text", "reschedule: the action is preview, apply or discard"}}));
  // Nothing previewed: nothing to apply; a discard writes nothing anyway.
  EXPECT_EQ(Ask(json{{"type", "reschedule"}, {"action", "apply"}}),
            json({{"type", "error"}, {"text", "Não há simulação para aplicar: simule primeiro."}}));
  EXPECT_EQ(Ask(json{{"type", "reschedule"}, {"action", "discard"}}),
            json({{"type", "discarded"}}));
}

// The factory calendar is read while a window waits for its answer (the
// window's list draws on it); the jobs wait until no window is open. A
// user below level 5 runs no job even when the front let the message by.
TEST_P(SessionProtocolTest, CalendarAnswersBesideAWindowAndJobsWaitForIt) {
  Start("ANA");
  const json calendar = {{"type", "calendar"}, {"from", "23/12/2026"}, {"to", "2026-12-27"}};
  const json span = {
      {"type", "calendar"},
      {"calendar",
       {{"from", "2026-12-23"},
        {"to", "2026-12-27"},
        {"production_off", {"2026-12-25", "2026-12-26", "2026-12-27"}},
        {"administrative_off", {"2026-12-24", "2026-12-25", "2026-12-26", "2026-12-27"}}}}};
  EXPECT_EQ(Ask(calendar), span);
  LockInPlanningWindow();
  EXPECT_EQ(Ask(calendar), span);
  const std::string open_text =
      "Há uma janela aberta nesta sessão: feche-a antes de reprogramar ou gerar ordens.";
  EXPECT_EQ(Ask(json{{"type", "generate"}, {"item", "GB-1000"}}),
            json({{"type", "error"}, {"text", open_text}}));
  EXPECT_EQ(Ask(json{{"type", "reschedule"}, {"action", "discard"}}),
            json({{"type", "error"}, {"text", open_text}}));
  // The window goes on as it was.
  const json closed = Ask(Answer("C", "", json(), true));
  EXPECT_EQ(closed["type"], "ended") << closed.dump();
  EXPECT_EQ(Locks("ANA"), "0");
  StopWorker();

  Start("VISITANTE", "1");
  const std::string level_text = "Reprogramação e geração de ordens exigem nível 5 ou superior.";
  for (const json& message :
       {json{{"type", "reschedule"}, {"action", "discard"}}, json{{"type", "generate"},
                                                                  {"item", "GB-1000"},
                                                                  {"quantity", "1"},
                                                                  {"need", "30/06/2027"}}}) {
    SCOPED_TRACE(message.dump());
    EXPECT_EQ(Ask(message), json({{"type", "error"}, {"text", level_text}}));
  }
  EXPECT_EQ(Ask(calendar), span);
}

// A rescheduling previewed writes nothing, nor does its discard; applying
// writes the dates the preview showed, from what the worker holds; a
// database changed since the preview writes nothing and answers the new
// preview.
TEST_P(SessionProtocolTest, ReschedulePreviewApplyAndDiscard) {
  Start("ANA");
  // An event's dates as on file, as the result shows them.
  const auto on_file = [this](const std::string& event) {
    std::string dates;
    for (const char* column : {"AEVEN_DATA_INICIO", "AEVEN_DATA_TERMINO", "AEVEN_DATA_LIMITE"}) {
      const std::string ymd = QueryOne(
          std::string(
              "SELECT C.ACALE_DATA FROM PLNAEVEN E, CPRACALE C WHERE C.ACALE_DATA_SEQ = E.") +
          column + " AND E.AEVEN_NUM_EVENTO = " + test::Lit(event, 10));
      dates += (dates.empty() ? "" : " ") + ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" +
               ymd.substr(6, 2);
    }
    return dates;
  };
  const auto shown = [](const json& period) {
    return period["start"].get<std::string>() + " " + period["end"].get<std::string>() + " " +
           period["limit"].get<std::string>();
  };
  const std::vector<std::string> events = {"EV-0001", "EV-0002", "EV-0003",
                                           "EV-0004", "EV-0005", "EV-0006"};
  std::vector<std::string> before;
  before.reserve(events.size());
  for (const std::string& event : events) before.push_back(on_file(event));
  const auto unchanged = [&] {
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(on_file(events[i]), before[i]);
  };
  const json preview = {
      {"type", "reschedule"}, {"action", "preview"}, {"application", "PEDIDO-4711"},
      {"product", "PA-2000"}, {"revision", "01"},    {"contracted", "31/03/2027"},
      {"priority", "1"},      {"root", "EV-0001"}};
  json reply = Ask(preview);
  ASSERT_EQ(reply["type"], "result") << reply.dump();
  EXPECT_EQ(reply["result"]["written"], false);
  ASSERT_EQ(reply["result"]["events"].size(), events.size());
  for (const json& event : reply["result"]["events"]) {
    const std::string name = event["event"].get<std::string>();
    EXPECT_EQ(shown(event["before"]), on_file(name)) << name;
  }
  unchanged();
  EXPECT_EQ(Ask(json{{"type", "reschedule"}, {"action", "discard"}}),
            json({{"type", "discarded"}}));
  unchanged();
  EXPECT_EQ(Ask(json{{"type", "reschedule"}, {"action", "apply"}})["text"],
            "Não há simulação para aplicar: simule primeiro.");
  unchanged();

  // Applied: the dates the preview showed are those on file.
  const json previewed = Ask(preview);
  ASSERT_EQ(previewed["type"], "result") << previewed.dump();
  reply = Ask(json{{"type", "reschedule"}, {"action", "apply"}, {"contracted", "01/01/2030"}});
  ASSERT_EQ(reply["type"], "result") << reply.dump();
  EXPECT_EQ(reply["result"]["written"], true);
  for (const json& event : previewed["result"]["events"]) {
    SCOPED_TRACE(event.dump());
    EXPECT_EQ(on_file(event["event"].get<std::string>()), shown(event["after"]));
  }

  // The second line, its lead times changed after the preview: nothing
  // written, the new preview answered, and applying it then writes it.
  json second = preview;
  second["contracted"] = "30/04/2027";
  second["priority"] = "2";
  second["root"] = "EV-0101";
  const json old = Ask(second);
  ASSERT_EQ(old["type"], "result") << old.dump();
  const std::string ev0101 = on_file("EV-0101");
  Exec("UPDATE PLNAEVEN SET AEVEN_LEAD_TIME = 9 WHERE AEVEN_NUM_EVENTO = 'EV-0101   '");
  reply = Ask(json{{"type", "reschedule"}, {"action", "apply"}});
  ASSERT_EQ(reply["type"], "changed") << reply.dump();
  EXPECT_EQ(reply["text"],
            "Os dados mudaram desde a simulação: nada foi gravado. Confira a nova simulação e "
            "aplique de novo.");
  EXPECT_EQ(reply["result"]["written"], false);
  EXPECT_NE(reply["result"]["events"], old["result"]["events"]);
  EXPECT_EQ(on_file("EV-0101"), ev0101);
  const json applied = Ask(json{{"type", "reschedule"}, {"action", "apply"}});
  ASSERT_EQ(applied["type"], "result") << applied.dump();
  EXPECT_EQ(on_file("EV-0101"), shown(reply["result"]["events"][0]["after"]));
}

FAB_INSTANTIATE_DB_TEST(SessionProtocolTest);

// What a command line prints (standard error too) and its exit status.
std::pair<std::string, int> RunCommand(const std::string& arguments) {
  const std::string line = std::string(kFabrica) + " " + arguments + " 2>&1 </dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {"popen failed", -1};
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The worker command is not for people: the help leaves it out, and it
// refuses anything but a socket.
TEST(SessionWorkerCommandTest, HiddenAndRefusesWhatIsNotASocket) {
  const auto [help, help_status] = RunCommand("--help");
  EXPECT_EQ(help_status, 0);
  EXPECT_NE(help.find("window ID"), std::string::npos) << help;
  EXPECT_EQ(help.find("session-worker"), std::string::npos) << help;
  const struct {
    const char* arguments;
    const char* output;
  } kCases[] = {
      {"session-worker --fd 0", "fabrica session-worker: --fd 0 is not a socket\n"},
      {"session-worker --fd 99",
       "fabrica session-worker: --fd 99 is not an open file descriptor\n"},
      {"session-worker --fd -1",
       "fabrica session-worker: --fd -1 is not an open file descriptor\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunCommand(c.arguments), std::make_pair(std::string(c.output), 2));
  }
  const auto [usage, usage_status] = RunCommand("session-worker");
  EXPECT_EQ(usage_status, 2);
  EXPECT_NE(usage.find("--fd is required"), std::string::npos) << usage;
}

// Every kind of field as a screen message shows it: texts in UTF-8 without
// their trailing spaces, digits as stored, binary fields as numbers, plain
// table entries as texts, gaps left out.
TEST(ScreenMessageTest, DescribesEveryKindOfField) {
  test::SampleRecord record;
  const RecordView view = ViewOf(record);
  view.Reset();
  record.nome.Set("A\xC7\xC3O");
  record.qtd.SetScaled(42);
  record.saldo.SetScaled(-123);
  record.handle.Set(-7);
  record.retorno.Set(300);
  record.codigos[0].Set("AB");
  record.codigos[1].Set("X\xC9");
  // A screen shows a text up to a NUL.
  record.codigos[1].bytes[2] = '\0';
  record.codigos[0].bytes[1] = '\0';
  json message;
  serve::DescribeRecord(view, &message);
  EXPECT_EQ(message["fields"], json({{"NOME", "AÇÃO"},
                                     {"QTD", "0042"},
                                     {"SALDO", "-00123"},
                                     {"HANDLE", "-7"},
                                     {"RETORNO", "300"}}));
  EXPECT_EQ(message["tables"], json({{"CODIGOS", {"A", "XÉ"}}}));
  EXPECT_EQ(message["layout"], json::parse(R"({
      "NOME": {"width": 6, "kind": "text", "decimals": 0},
      "QTD": {"width": 4, "kind": "digits", "decimals": 0},
      "SALDO": {"width": 6, "kind": "signed", "decimals": 2},
      "HANDLE": {"width": 4, "kind": "binary", "decimals": 0},
      "RETORNO": {"width": 2, "kind": "code", "decimals": 0},
      "CODIGOS": {"count": 2, "width": 3}})"));
}

// What an answer's field becomes in the record, or why it is refused.
TEST(ScreenMessageTest, SetsAnswerFieldsByTheirKind) {
  const struct {
    const char* name;
    json value;
    const char* stored;  // the field's bytes after, or null when refused
    const char* refused;
  } kCases[] = {
      {"NOME", "ÁGUA", "\xC1GUA  ", nullptr},
      {"NOME", "", "      ", nullptr},
      {"NOME", "ÁGUA-1!", nullptr, "NOME: 7 caracteres onde cabem no máximo 6"},
      {"NOME", "A\x7F", nullptr, "NOME: um caractere de controle na posição 2"},
      {"NOME", "\u0085", nullptr, "NOME: um caractere de controle na posição 1"},
      {"QTD", "7", "0007", nullptr},
      {"QTD", "", "0000", nullptr},
      {"QTD", " 7", nullptr, "QTD: só algarismos"},
      {"SALDO", "+12", "+00012", nullptr},
      {"SALDO", "-5", "-00005", nullptr},
      {"SALDO", "12345", "+12345", nullptr},
      {"SALDO", "1-2", nullptr, "SALDO: só um sinal e algarismos"},
      {"SALDO", "123456", nullptr, "SALDO: 6 algarismos onde cabem no máximo 5"},
      {"HANDLE", "1", nullptr, "HANDLE: um campo binário não é preenchido pela tela"},
      {"RETORNO", "0", nullptr, "RETORNO: um campo binário não é preenchido pela tela"},
      {"CODIGOS", "AB", nullptr, "CODIGOS: uma tabela não é preenchida pela tela"},
      {"", "x", nullptr, ": a janela não tem este campo"},
      {"QTD", nullptr, nullptr, "QTD: não é um texto"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value.dump());
    test::SampleRecord record;
    const RecordView view = ViewOf(record);
    view.Reset();
    const std::string before(view.bytes, view.size);
    const Status status = serve::ApplyAnswerFields(json{{c.name, c.value}}, view);
    if (c.refused != nullptr) {
      EXPECT_EQ(status.message(), c.refused);
      EXPECT_EQ(std::string(view.bytes, view.size), before);
    } else {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(view.Get(c.name), c.stored);
    }
  }
}

}  // namespace
}  // namespace fab
