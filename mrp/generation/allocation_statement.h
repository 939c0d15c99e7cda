// The allocation statement shared by the generation engine (MRPVMOGN, one
// order's allocations) and the multi-level routine (RTN50330, a level's):
// its select list, both forms of its outer join, the conditions that tie the
// allocations to their items, and the row its fifteen columns are bound to.
// Each caller adds its own order keys and ORDER BY.
#ifndef FABRICA_MRP_GENERATION_ALLOCATION_STATEMENT_H_
#define FABRICA_MRP_GENERATION_ALLOCATION_STATEMENT_H_

#include <array>
#include <cstddef>

#include "frame/base/fields.h"
#include "frame/db/statement_cycle.h"

namespace fab {

inline constexpr const char* kAllocationSelectList =
    "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ,"
    "AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA,APEST_PRZ_ENTREGA,APEST_CICLO_FAB,"
    "APEST_LT_ECONOMICO,AITCD_STS_DOCUM,APEST_PED_MULTIPLO,APROC_TIPO,ASTDC_INATIVO";

// The FROM list where the database kind writes the outer join as a join.
inline constexpr const char* kAllocationFromJoined =
    " FROM CPRAOPSF,ADMAALOC,ENGAITCD,ENGAITDT LEFT OUTER JOIN ADMAPEST ON APEST_EMPRESA = "
    "AITDT_EMPRESA AND APEST_UNIDADE = AITDT_UNIDADE AND APEST_COD_ITEM = "
    "AITDT_COD_ITEM,GRLAPROC,GRLASTDC";

// The FROM list and, after the conditions, the "(+)" join of the older form.
inline constexpr const char* kAllocationFromPlus =
    " FROM CPRAOPSF,ADMAALOC,ENGAITDT,ENGAITCD,GRLAPROC,GRLASTDC,ADMAPEST";
inline constexpr const char* kAllocationPlusConditions =
    " AND APEST_EMPRESA (+) = AITDT_EMPRESA AND APEST_UNIDADE (+) = AITDT_UNIDADE AND "
    "APEST_COD_ITEM (+) = AITDT_COD_ITEM";

// After the caller's order keys: allocations with a quantity, of items of a
// manufactured origin, with their document status.
inline constexpr const char* kAllocationConditions =
    " AND AALOC_EMPRESA = AOPSF_EMPRESA AND AALOC_UNIDADE = AOPSF_UNIDADE AND AALOC_NUM_OP = "
    "AOPSF_NUM_OP AND AALOC_QTD_REQ <> 0 AND AITDT_EMPRESA = AALOC_EMPRESA AND AITDT_UNIDADE = "
    "AALOC_UNIDADE AND AITDT_COD_ITEM = AALOC_COD_ITEM AND APROC_CODIGO = AITDT_PROCEDENCIA AND "
    "APROC_TIPO = 'F' AND AITCD_COD_ITEM = AITDT_COD_ITEM AND ASTDC_CODIGO = AITCD_STS_DOCUM";

// The bound columns, as wide as their texts; numbers as the database writes
// them, converted through SYAUXD01 afterwards.
struct AllocationRow {
  Digits<10> aopsf_num_op;
  Digits<8> aopsf_data_ini;  // YYYYMMDD
  Text<16> aaloc_cod_item;
  Text<2> aaloc_revisao;
  Text<13> aaloc_qtd_req;
  Text<55> aitcd_descricao;
  Text<4> aitcd_unid_medida;
  Text<1> aitdt_procedencia;
  Text<5> apest_prz_entrega;
  Text<5> apest_ciclo_fab;
  Text<13> apest_lt_economico;
  Text<2> aitcd_sts_docum;
  Text<13> apest_ped_multiplo;
  Text<1> aproc_tipo;
  Text<1> astdc_inativo;

  std::array<Column, 15> Columns() {
    return {Col(aopsf_num_op),       Col(aopsf_data_ini),     Col(aaloc_cod_item),
            Col(aaloc_revisao),      Col(aaloc_qtd_req),      Col(aitcd_descricao),
            Col(aitcd_unid_medida),  Col(aitdt_procedencia),  Col(apest_prz_entrega),
            Col(apest_ciclo_fab),    Col(apest_lt_economico), Col(aitcd_sts_docum),
            Col(apest_ped_multiplo), Col(aproc_tipo),         Col(astdc_inativo)};
  }
};
static_assert(offsetof(AllocationRow, aopsf_data_ini) == 10);
static_assert(offsetof(AllocationRow, aaloc_cod_item) == 18);
static_assert(offsetof(AllocationRow, aaloc_qtd_req) == 36);
static_assert(offsetof(AllocationRow, aitcd_descricao) == 49);
static_assert(offsetof(AllocationRow, apest_prz_entrega) == 109);
static_assert(offsetof(AllocationRow, apest_lt_economico) == 119);
static_assert(offsetof(AllocationRow, apest_ped_multiplo) == 134);
static_assert(offsetof(AllocationRow, astdc_inativo) == 148);
static_assert(sizeof(AllocationRow) == 149);

}  // namespace fab

#endif  // FABRICA_MRP_GENERATION_ALLOCATION_STATEMENT_H_
