// What the tests of the inquiry windows share: calling a window as the menu
// host does, playing a script on the scripted screen, and registering test
// windows in the task register under the ids of related windows, so that
// what a window hands a related window can be read from the nested window's
// record (TSTJ7002 keeps its received context in CONTEXTO-RECEBIDO).
#ifndef FABRICA_TESTS_INQUIRY_WINDOW_FIXTURE_H_
#define FABRICA_TESTS_INQUIRY_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/call/module.h"
#include "frame/db/service_connection.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/scripted_screen.h"
#include "frame/window/window_records.h"
#include "tests/support/test_db.h"

namespace fab::test {

inline constexpr const char* kNestedWindow = "PGMS\\TST\\TSTJ7002";
inline constexpr const char* kWindowUser = "JANELA";

template <class Base>
class InquiryWindowTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFailure()) return;
    SetServiceConnection(this->env().Get(), this->conn().Get());
    this->Exec("DELETE FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kWindowUser, 15));
    this->Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kWindowUser, 15));
    UnloadModule(kNestedWindow);
    ClearShownOnScreen();
    ready_ = true;
  }
  void TearDown() override {
    SetScreenOperation(nullptr);
    if (!ready_) return;
    for (const auto& [program, path] : replaced_) {
      this->Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
      if (!path.empty())
        this->Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" +
                   Lit(program, 8) + ", '" + path + "')");
    }
    ForgetServiceConnection(this->conn().Get());
    Base::TearDown();
  }

  // Registers `program` in the task register with `path` (empty: not
  // registered); the register is put back after the test.
  void Register(const std::string& program, const std::string& path) {
    std::string before = this->QueryOne(
        "SELECT ATASK_CAMINHO FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
    replaced_.emplace_back(program, before == "<no row>" ? "" : before);
    this->Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
    if (!path.empty())
      this->Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" + Lit(program, 8) +
                 ", " + Lit(path, 40) + ")");
  }

  // The context the menu host passes: plant "01"/"SP01", this database, user
  // JANELA of level 5, option and key from 216.
  WindowParams::Values Context(const char* path, const std::string& option_and_key = "",
                               const char* modo = " ") const {
    WindowParams::Values v;
    ContextoChamada& c = v.contexto_chamada;
    ViewOf(c).Reset();
    c.pgm_chamado.Set(path);
    c.cod_empresa.Set("01");
    c.cod_unidade.Set("SP01");
    c.tipo_sgbd = this->kind();
    c.cod_usuario.Set(kWindowUser);
    c.nivel_usuario.Set("5");
    c.modo_inicio.Set(modo);
    std::memcpy(&c.opcao_chamada, option_and_key.data(),
                std::min<std::size_t>(option_and_key.size(), 200));
    v.ambiente_odbc = this->env();
    v.conexao_odbc = this->conn();
    return v;
  }

  // Runs a window on a script, which must be played whole without failure.
  ScriptedScreen Play(const char* path, std::vector<ScreenStep> steps, WindowParams::Values& v) {
    ScriptedScreen screen(std::move(steps));
    PlayThrough(path, screen, screen, v);
    return screen;
  }
  // As Play, with `operation` installed in front of `screen` (one that
  // passes every screen operation on to it).
  void PlayThrough(const char* path, ScriptedScreen& screen, ScreenOperation& operation,
                   WindowParams::Values& v) {
    InstalledScreen installed(operation);
    ModuleSlot* slot = ResolveModule(path);
    EXPECT_NE(slot, nullptr);
    if (slot != nullptr) {
      auto argv = v.Argv();
      CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
    }
    EXPECT_TRUE(screen.failures().empty()) << screen.failures().front();
    EXPECT_TRUE(screen.Finished());
  }

  // Task-log lines of the user for a program and function.
  std::string LogLines(const char* program, const char* function) {
    return this->QueryOne(
        "SELECT COUNT(*) FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kWindowUser, 15) +
        " AND ATLOG_PROGRAMA = " + Lit(program, 8) + " AND ATLOG_FUNCAO = '" + function + "'");
  }

  // The settings stored for the user and a program, or "<no row>".
  std::string StoredSettings(const char* program) {
    return this->QueryOne("SELECT APREF_PREFERENCIAS FROM GRLAPREF WHERE APREF_MATRICULA = " +
                          Lit(kWindowUser, 15) + " AND APREF_PROGRAMA = " + Lit(program, 8));
  }

 private:
  std::vector<std::pair<std::string, std::string>> replaced_;
  bool ready_ = false;
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_INQUIRY_WINDOW_FIXTURE_H_
