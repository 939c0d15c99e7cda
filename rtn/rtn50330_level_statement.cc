// The level statement of RTN50330, in its two forms.
#include "rtn/rtn50330_level_statement.h"

#include <string>

namespace fab::rtn50330 {

namespace {

constexpr const char* kSelectList =
    "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ,"
    "AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA,APEST_PRZ_ENTREGA,APEST_CICLO_FAB,"
    "APEST_LT_ECONOMICO,AITCD_STS_DOCUM,APEST_PED_MULTIPLO,APROC_TIPO,ASTDC_INATIVO";

constexpr const char* kFromJoin =
    " FROM CPRAOPSF,ADMAALOC,ENGAITCD,ENGAITDT LEFT OUTER JOIN ADMAPEST ON APEST_EMPRESA = "
    "AITDT_EMPRESA AND APEST_UNIDADE = AITDT_UNIDADE AND APEST_COD_ITEM = "
    "AITDT_COD_ITEM,GRLAPROC,GRLASTDC";

constexpr const char* kFromPlus =
    " FROM CPRAOPSF,ADMAALOC,ENGAITDT,ENGAITCD,GRLAPROC,GRLASTDC,ADMAPEST";

constexpr const char* kPlusConditions =
    " AND APEST_EMPRESA (+) = AITDT_EMPRESA AND APEST_UNIDADE (+) = AITDT_UNIDADE AND "
    "APEST_COD_ITEM (+) = AITDT_COD_ITEM";

}  // namespace

void BuildLevelStatement(const TipoSgbd& kind, const LevelKeys& keys, SqlText<10000>& text) {
  const bool join = UsesLeftOuterJoin(kind);
  // The program is a prefix: the lock may carry a longer id of the same caller.
  const std::string program_prefix = std::string(keys.pgm_chamador.Trimmed()) + "%";
  SqlTextBuilder sql = text.Begin();
  sql << kSelectList << (join ? kFromJoin : kFromPlus)
      << " WHERE AOPSF_EMPRESA = " << Quoted(keys.cod_empresa)
      << " AND AOPSF_UNIDADE = " << Quoted(keys.cod_unidade)
      << " AND AOPSF_NUM_OP >= " << Quoted(keys.primeira_op)
      << " AND AOPSF_NUM_OP <= " << Quoted(keys.ultima_op)
      << " AND EXISTS (SELECT * FROM GRLALOCK WHERE ALOCK_MATRICULA = "
      << Quoted(keys.usuario_sessao) << " AND ALOCK_PROGRAMA LIKE " << QuotedValue{program_prefix}
      << " AND ALOCK_ARQUIVO = 'CPRAOPSF' AND CPRAOPSF.AOPSF_NUM_OP = "
      << keys.lock_key_slice.Trimmed()
      << ") AND AALOC_EMPRESA = AOPSF_EMPRESA AND AALOC_UNIDADE = AOPSF_UNIDADE AND "
         "AALOC_NUM_OP = AOPSF_NUM_OP AND AALOC_QTD_REQ <> 0 AND AITDT_EMPRESA = AALOC_EMPRESA "
         "AND AITDT_UNIDADE = AALOC_UNIDADE AND AITDT_COD_ITEM = AALOC_COD_ITEM AND "
         "APROC_CODIGO = AITDT_PROCEDENCIA AND APROC_TIPO = 'F' AND AITCD_COD_ITEM = "
         "AITDT_COD_ITEM AND ASTDC_CODIGO = AITCD_STS_DOCUM"
      << (join ? "" : kPlusConditions)
      << " ORDER BY AOPSF_NUM_OP,AALOC_LISTA,AALOC_LINHA,AALOC_COMPL";
}

}  // namespace fab::rtn50330
