// The level statement of RTN50330: the manufactured components allocated by
// the orders of the level just created, which lie between the first and the
// last order of that level and still hold a lock of this user and program.
#ifndef FABRICA_RTN_RTN50330_LEVEL_STATEMENT_H_
#define FABRICA_RTN_RTN50330_LEVEL_STATEMENT_H_

#include "frame/base/fields.h"
#include "frame/db/dialect.h"
#include "frame/db/sql_text.h"

namespace fab::rtn50330 {

struct LevelKeys {
  const Text<2>& cod_empresa;
  const Text<8>& cod_unidade;
  const Digits<10>& primeira_op;
  const Digits<10>& ultima_op;
  const Text<15>& usuario_sessao;
  const Text<8>& pgm_chamador;     // matched as a prefix, without its trailing spaces
  const Text<52>& lock_key_slice;  // SYSLICE's expression for the lock key's order number
};

// Writes the statement into `text`: the LEFT OUTER JOIN form for the kinds
// that take it, the "(+)" form for any other.
void BuildLevelStatement(const TipoSgbd& kind, const LevelKeys& keys, SqlText<10000>& text);

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_LEVEL_STATEMENT_H_
