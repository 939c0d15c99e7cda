/*
 * Starts a window in steps taken in order: LookUpWindow turns a program name into a module path,
 * MenuContext puts that path, the caller's identity and the connection's handles into the
 * parameter block, and CallWindow resolves the module and calls it with the block. A failed lookup
 * comes back as a Status, a module that cannot be resolved as a return code.
 */
#include "session/window_start.h"

#include "frame/base/record.h"
#include "frame/call/module.h"

namespace fab::host {

Status LookUpWindow(const Connection& connection, std::string_view program, std::string_view user,
                    Text<40>* path) {
  CallSite sytasks("PGMS\\SYTASKS.DLL");
  Text<1> funcao("I");
  Text<8> caller("FABRICA");
  Text<8> target(program);
  Text<15> user_code(user);
  CodMensagem code;
  SetMessage(code, "00000");
  Binary4 env = connection.environment();
  Binary4 conn = connection.connection();
  *path = Text<40>();
  sytasks(funcao, caller, target, *path, user_code, code, env, conn);
  // The path was blanked before the call, so a blank one here means that the register gave none,
  // even when no message came with it.
  if (HasMessage(code) || path->IsBlank()) {
    return Status::NotFound(std::string(program) + " is not in the task register (message " +
                            std::string(code.View()) + ")");
  }
  return Status::Ok();
}

std::string ScreensetOf(const Text<40>& path) {
  std::string screenset(path.Trimmed());
  // The match is case-sensitive, and a path that is nothing but ".DLL" is kept whole.
  if (screenset.size() > 4 && screenset.compare(screenset.size() - 4, 4, ".DLL") == 0)
    screenset.resize(screenset.size() - 4);
  return screenset;
}

WindowParams::Values MenuContext(const Connection& connection, const Text<40>& path,
                                 const MenuCaller& caller) {
  WindowParams::Values v;
  // The reset must precede the assignments: fields not named below keep their reset values.
  ViewOf(v.contexto_chamada).Reset();
  ContextoChamada& c = v.contexto_chamada;
  c.pgm_chamado = path;
  c.cod_empresa.Set(caller.company);
  c.cod_unidade.Set(caller.unit);
  c.tipo_sgbd = connection.kind();
  c.cod_usuario.Set(caller.user);
  c.nivel_usuario.Set(caller.level);
  c.opcao_chamada.Set(caller.option);
  c.chave_chamada.Set(caller.key);
  v.ambiente_odbc = connection.environment();
  v.conexao_odbc = connection.connection();
  return v;
}

std::int16_t CallWindow(const Text<40>& path, WindowParams::Values* values) {
  ModuleSlot* slot = ResolveModule(path.View());
  if (slot == nullptr) return kNotResolved;
  auto argv = values->Argv();
  return CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
}

}  // namespace fab::host
