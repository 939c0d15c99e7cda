// The level statement of RTN50330, in its two forms.
#include "rtn/rtn50330_level_statement.h"

#include <string>

#include "mrp/generation/allocation_statement.h"

namespace fab::rtn50330 {

void BuildLevelStatement(const TipoSgbd& kind, const LevelKeys& keys, SqlText<10000>& text) {
  const bool join = UsesLeftOuterJoin(kind);
  // The program is a prefix: the lock may carry a longer id of the same caller.
  const std::string program_prefix = std::string(keys.pgm_chamador.Trimmed()) + "%";
  SqlTextBuilder sql = text.Begin();
  sql << kAllocationSelectList << (join ? kAllocationFromJoined : kAllocationFromPlus)
      << " WHERE AOPSF_EMPRESA = " << Quoted(keys.cod_empresa)
      << " AND AOPSF_UNIDADE = " << Quoted(keys.cod_unidade)
      << " AND AOPSF_NUM_OP >= " << Quoted(keys.primeira_op)
      << " AND AOPSF_NUM_OP <= " << Quoted(keys.ultima_op)
      << " AND EXISTS (SELECT * FROM GRLALOCK WHERE ALOCK_MATRICULA = "
      << Quoted(keys.usuario_sessao) << " AND ALOCK_PROGRAMA LIKE " << QuotedValue{program_prefix}
      << " AND ALOCK_ARQUIVO = 'CPRAOPSF' AND CPRAOPSF.AOPSF_NUM_OP = "
      << keys.lock_key_slice.Trimmed() << ")" << kAllocationConditions
      << (join ? "" : kAllocationPlusConditions)
      << " ORDER BY AOPSF_NUM_OP,AALOC_LISTA,AALOC_LINHA,AALOC_COMPL";
}

}  // namespace fab::rtn50330
