// RTN50270 ("PGMS\RTN\RTN50270.DLL"): yes/no questions about the product
// structure ENGAESTE, answered through COD-MENSAGEM (and, for function "1",
// the first component found).
#ifndef FABRICA_RTN_RTN50270_H_
#define FABRICA_RTN_RTN50270_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

// CAMPO-TRABALHO is a work field of the callers' layout; the routine never
// touches it.
#define RTN50270_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_produto, "COD-PRODUTO", fab::Text<16>)        \
  X(rev_produto, "REV-PRODUTO", fab::Text<2>)         \
  X(campo_trabalho, "CAMPO-TRABALHO", fab::Digits<3>) \
  X(cod_componente, "COD-COMPONENTE", fab::Text<16>)  \
  X(rev_componente, "REV-COMPONENTE", fab::Text<2>)   \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50270Params, RTN50270_PARAMETERS);
static_assert(Rtn50270Params::kCount == 12);

// Function "1": the product revision has no components.
inline constexpr const char* kRtn50270NoComponents = "00931";
// Function "2": the product revision must have components.
inline constexpr const char* kRtn50270MustHaveComponents = "02088";
// Function "3": the product revision must not have components.
inline constexpr const char* kRtn50270MustNotHaveComponents = "02122";
// Function "4": the component revision is used in no structure.
inline constexpr const char* kRtn50270ComponentUnused = "02124";
// Function "5": ... in no product revision with an effective date.
inline constexpr const char* kRtn50270ComponentUnusedInEffective = "02089";

#endif  // FABRICA_RTN_RTN50270_H_
