// Parameter lists of module entries, declared once per module.
//
// A module header lists its parameters with an X-macro:
//
//   #define RTN50150_PARAMETERS(X) X(funcao, "FUNCAO", fab::Text<1>) ...
//   FAB_DECLARE_PARAMETERS(Rtn50150Params, RTN50150_PARAMETERS)
//
// which gives `Rtn50150Params`, a struct of references to the caller's fields
// (what the module works on), `Rtn50150Params::Values`, a record that owns one
// field per parameter (for callers, tests and benchmarks), and
// `Rtn50150Params::kInfos`, the names, kinds and widths that `fabrica call`
// uses to call any module by name.
#ifndef FABRICA_FRAME_CALL_PARAMS_H_
#define FABRICA_FRAME_CALL_PARAMS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/base/fields.h"
#include "frame/base/report.h"

namespace fab {

struct ParamInfo {
  const char* name;  // as the interface names it, "COD-MENSAGEM"
  FieldKind kind;
  std::size_t width;  // bytes
  std::size_t decimals;
  std::size_t entry_width;  // a table's entry width; 0 for a plain field
};

// The description of one module's entry, for `fabrica call`.
struct ModuleInfo {
  const char* id;
  const char* path;
  const ParamInfo* params;
  std::size_t count;
};

template <class Params>
constexpr ModuleInfo DescribeModule(const char* id, const char* path) {
  return ModuleInfo{id, path, Params::kInfos.data(), Params::kCount};
}

// Hands the caller's standard trailing group (company, unit, database kind,
// handles) on to a call it makes.
template <class To, class From>
void CopyTrailingGroup(To& to, const From& from) {
  to.cod_empresa = from.cod_empresa;
  to.cod_unidade = from.cod_unidade;
  to.tipo_sgbd = from.tipo_sgbd;
  to.ambiente_odbc = from.ambiente_odbc;
  to.conexao_odbc = from.conexao_odbc;
}

// Runs `body` on the parameters of one call. A call with fewer parameters than
// the module takes is refused with a report instead of reading past argv.
template <class Params, class Body>
std::int16_t EnterModule(const char* id, std::int32_t argc, void** argv, Body body) {
  if (argc < 0 || static_cast<std::size_t>(argc) < Params::kCount || argv == nullptr) {
    Report(id, "called with " + std::to_string(argc) + " parameters; it takes " +
                   std::to_string(Params::kCount));
    return -1;
  }
  Params params = Params::FromArgv(argv);
  return body(params);
}

}  // namespace fab

// The standard trailing parameters, for parameter lists to end with: the
// database kind and the two handles, after company and unit in most lists.
#define FAB_DATABASE_PARAMETERS(X)                \
  X(tipo_sgbd, "TIPO-SGBD", fab::Text<15>)        \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4) \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
#define FAB_TRAILING_PARAMETERS(X)            \
  X(cod_empresa, "COD-EMPRESA", fab::Text<2>) \
  X(cod_unidade, "COD-UNIDADE", fab::Text<8>) \
  FAB_DATABASE_PARAMETERS(X)

#define FAB_PARAM_REFERENCE_(name, label, ...) __VA_ARGS__& name;
#define FAB_PARAM_VALUE_(name, label, ...) __VA_ARGS__ name;
#define FAB_PARAM_ADDRESS_(name, label, ...) static_cast<void*>(&name),
#define FAB_PARAM_COUNT_(name, label, ...) +1
#define FAB_PARAM_INFO_(name, label, ...)                                              \
  ::fab::ParamInfo{label, ::fab::FieldTraits<__VA_ARGS__>::kKind, sizeof(__VA_ARGS__), \
                   ::fab::FieldTraits<__VA_ARGS__>::kDecimals,                         \
                   ::fab::FieldTraits<__VA_ARGS__>::kEntryWidth},
#define FAB_PARAM_FROM_ARGV_(name, label, ...) *static_cast<__VA_ARGS__*>(argv[index++]),
#define FAB_PARAM_FROM_VALUES_(name, label, ...) values.name,

#define FAB_DECLARE_PARAMETERS(Struct, LIST)                                               \
  struct Struct {                                                                          \
    LIST(FAB_PARAM_REFERENCE_)                                                             \
    static constexpr std::size_t kCount = 0 LIST(FAB_PARAM_COUNT_);                        \
    static constexpr std::array<::fab::ParamInfo, kCount> kInfos{{LIST(FAB_PARAM_INFO_)}}; \
    static Struct FromArgv(void** argv) {                                                  \
      std::size_t index = 0;                                                               \
      return Struct{LIST(FAB_PARAM_FROM_ARGV_)};                                           \
    }                                                                                      \
    struct Values {                                                                        \
      LIST(FAB_PARAM_VALUE_)                                                               \
      std::array<void*, kCount> Argv() { return {LIST(FAB_PARAM_ADDRESS_)}; }              \
      Struct Refs() {                                                                      \
        Values& values = *this;                                                            \
        return Struct{LIST(FAB_PARAM_FROM_VALUES_)};                                       \
      }                                                                                    \
    };                                                                                     \
  }

// Defines the exported entry of a module. `Params` is its parameter list and
// `body` a function `std::int16_t(Params&)` returning the current return code.
// ID may itself be a macro naming the entry.
#define FAB_MODULE_ENTRY(ID, Params, body) FAB_MODULE_ENTRY_(ID, Params, body)
#define FAB_MODULE_ENTRY_(ID, Params, body)                                            \
  extern "C" __attribute__((visibility("default"))) std::int16_t ID(std::int32_t argc, \
                                                                    void** argv) {     \
    return ::fab::EnterModule<Params>(#ID, argc, argv, body);                          \
  }

#endif  // FABRICA_FRAME_CALL_PARAMS_H_
