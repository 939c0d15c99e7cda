// RTN50350: the session user. The caller's user code when it gives one;
// otherwise the operating-system user of the process (the session a
// planner runs fabrica in), upper case and cut to 15 characters.
#include "rtn/rtn50350.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"

namespace {

std::string OperatingSystemUser() {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  std::string name;
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    name = found->pw_name;
  }
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::int16_t Run(Rtn50350Params& p) {
  if (!p.funcao.Equals("C")) {
    ReportUnknownFunction("RTN50350", p.funcao, "session user not given");
    return -1;
  }
  if (!p.cod_usuario.IsBlank()) {
    p.usuario_sessao = p.cod_usuario;
  } else {
    p.usuario_sessao.Set(OperatingSystemUser());
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50350, Rtn50350Params, Run)
