// The inquiry-window test fixture (tests/inquiry_window_fixture.h) bound to
// one window: Context and Play call it, SetUpWindow points related windows at
// the nested test window or takes them out of the register; and the screen
// rows of a page.
#ifndef FABRICA_TESTS_WINDOW_FIXTURE_H_
#define FABRICA_TESTS_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/inquiry_window_fixture.h"

namespace fab::test {

// Base: DbTest, or a fixture derived from it that brings the window's data.
template <class Base = DbTest>
class WindowTest : public InquiryWindowTest<Base> {
 protected:
  static constexpr const char* kUser = kWindowUser;

  // `registered`: program ids the register sends to the nested test window;
  // `unregistered`: program ids taken out of the register.
  void SetUpWindow(const char* window, const std::vector<const char*>& registered,
                   const std::vector<const char*>& unregistered) {
    window_ = window;
    for (const char* program : registered) this->Register(program, "PGMS\\TST\\TSTJ7002.DLL");
    for (const char* program : unregistered) this->Register(program, "");
  }
  // The window that Context and Play call from now on.
  void UseWindow(const char* window) { window_ = window; }

  // The context the menu host passes: option, key and MODO-INICIO.
  WindowParams::Values Context(std::string_view opcao, std::string_view chave,
                               const char* modo = " ") const {
    std::string option_and_key(opcao);
    option_and_key.resize(1, ' ');
    option_and_key += chave;
    return InquiryWindowTest<Base>::Context(window_, option_and_key, modo);
  }
  ScriptedScreen Play(WindowParams::Values& v, std::vector<ScreenStep> steps) {
    return InquiryWindowTest<Base>::Play(window_, std::move(steps), v);
  }

  std::string Settings(const char* program) { return this->StoredSettings(program); }
  // The text of a message, as SYNOTE gives it.
  std::string MessageText(const char* code) {
    std::string text = this->QueryOne(
        std::string("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '") + code + "'");
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  const char* window_ = "";
};

// Page row n (1-based) of the page field of a screen call.
inline std::string PageRow(const ScreenCall& call, std::size_t n, std::size_t width) {
  return call.fields.at("PAGINA-CONSULTA").substr((n - 1) * width, width);
}

}  // namespace fab::test

#endif  // FABRICA_TESTS_WINDOW_FIXTURE_H_
