// What the tests of the inquiry windows share: a window called as the menu
// host calls it, played on a scripted screen, on both databases; the task
// register pointed at the nested test window TSTJ7002 for the related windows
// a test opens; the screen rows of a page.
#ifndef FABRICA_TESTS_WINDOW_FIXTURE_H_
#define FABRICA_TESTS_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"
#include "frame/screen_services.h"
#include "frame/scripted_screen.h"
#include "frame/service_connection.h"
#include "frame/window_records.h"
#include "tests/support/test_db.h"

namespace fab::test {

// The nested test window that stands in for related windows: it keeps the
// context it received in CONTEXTO-RECEBIDO and hands CHAVE-TELA back in
// positions 218-227 of that context.
inline constexpr const char* kNestedWindow = "PGMS\\TST\\TSTJ7002";

// Base: DbTest, or a fixture derived from it that brings the window's data.
template <class Base = DbTest>
class WindowTest : public Base {
 protected:
  static constexpr const char* kUser = "JANELAS";

  // `registered`: program ids the register sends to the nested test window;
  // `unregistered`: program ids taken out of the register.
  void SetUpWindow(const char* window, const std::vector<const char*>& registered,
                   const std::vector<const char*>& unregistered) {
    window_ = window;
    SetServiceConnection(this->env().Get(), this->conn().Get());
    for (const char* program : registered) {
      this->Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
      this->Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" + Lit(program, 8) +
                 ", " + Lit("PGMS\\TST\\TSTJ7002.DLL", 40) + ")");
    }
    for (const char* program : unregistered)
      this->Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
    this->Exec("DELETE FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kUser, 15));
    this->Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
    ClearShownOnScreen();
    ready_ = true;
  }
  // The window that Context and Play call from now on.
  void UseWindow(const char* window) { window_ = window; }

  void TearDown() override {
    SetScreenOperation(nullptr);
    if (ready_) ForgetServiceConnection(this->conn().Get());
    Base::TearDown();
  }

  // The context the menu host passes: option, key and MODO-INICIO.
  WindowParams::Values Context(std::string_view opcao, std::string_view chave,
                               std::string_view modo = " ") const {
    WindowParams::Values v;
    ContextoChamada& c = v.contexto_chamada;
    ViewOf(c).Reset();
    c.pgm_chamado.Set(std::string(window_) + ".DLL");
    c.cod_empresa.Set("01");
    c.cod_unidade.Set("SP01");
    c.tipo_sgbd = this->kind();
    c.cod_usuario.Set(kUser);
    c.nivel_usuario.Set("5");
    c.modo_inicio.Set(modo);
    c.opcao_chamada.Set(opcao);
    c.chave_chamada.Set(chave);
    v.ambiente_odbc = this->env();
    v.conexao_odbc = this->conn();
    return v;
  }

  // Runs the window on a script, which must be played whole without a
  // failure.
  ScriptedScreen Play(WindowParams::Values& v, std::vector<ScreenStep> steps) {
    ScriptedScreen screen(std::move(steps));
    InstalledScreen installed(screen);
    ModuleSlot* slot = ResolveModule(window_);
    EXPECT_NE(slot, nullptr);
    if (slot == nullptr) return screen;
    auto argv = v.Argv();
    CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
    EXPECT_TRUE(screen.failures().empty()) << screen.failures().front();
    EXPECT_TRUE(screen.Finished());
    return screen;
  }

  // Lines of the task log of the test user for a program and function.
  std::string LogLines(const char* program, const char* function) {
    return this->QueryOne(
        "SELECT COUNT(*) FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15) +
        " AND ATLOG_PROGRAMA = " + Lit(program, 8) + " AND ATLOG_FUNCAO = '" + function + "'");
  }
  // The stored settings of the test user for a program, or "<no row>".
  std::string Settings(const char* program) {
    return this->QueryOne("SELECT APREF_PREFERENCIAS FROM GRLAPREF WHERE APREF_MATRICULA = " +
                          Lit(kUser, 15) + " AND APREF_PROGRAMA = " + Lit(program, 8));
  }
  // The text of a message, as SYNOTE gives it.
  std::string MessageText(const char* code) {
    std::string text = this->QueryOne(
        std::string("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '") + code + "'");
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  const char* window_ = "";
  bool ready_ = false;
};

// Page row n (1-based) of the page field of a screen call.
inline std::string PageRow(const ScreenCall& call, std::size_t n, std::size_t width) {
  return call.fields.at("PAGINA-CONSULTA").substr((n - 1) * width, width);
}

}  // namespace fab::test

#endif  // FABRICA_TESTS_WINDOW_FIXTURE_H_
