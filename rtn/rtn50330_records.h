// The records of RTN50330's program storage: the row area of the level
// statement and an entry of TAB-COMPONENTES, the components of one level
// waiting for their orders.
#ifndef FABRICA_RTN_RTN50330_RECORDS_H_
#define FABRICA_RTN_RTN50330_RECORDS_H_

#include <cstddef>

#include "frame/fields.h"

namespace fab::rtn50330 {

// One allocation of an order of the level before, as the level statement
// binds it (numbers as the database writes them, converted afterwards).
struct AllocationRow {
  Digits<10> aopsf_num_op;
  Digits<8> aopsf_data_ini;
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

// An entry of TAB-COMPONENTES. Dates are day-month-year.
struct ComponentEntry {
  Text<16> cod_item;
  Text<2> revisao;
  Text<55> descricao;
  Digits<8> data_ini;
  Digits<8> data_nec;
  Digits<11, 3> quantidade;
  Text<2> rev_fo;
  Text<15> codigo_fo_1;
  Text<15> codigo_fo_2;
  Text<15> aplic_op;
  Digits<10> num_op_pai;
  Text<1> ind_estrutura;
};
static_assert(offsetof(ComponentEntry, data_ini) == 73);
static_assert(offsetof(ComponentEntry, quantidade) == 89);
static_assert(offsetof(ComponentEntry, rev_fo) == 100);
static_assert(offsetof(ComponentEntry, aplic_op) == 132);
static_assert(offsetof(ComponentEntry, num_op_pai) == 147);
static_assert(sizeof(ComponentEntry) == 158);

inline constexpr std::size_t kMaxComponents = 9999;
inline constexpr std::size_t kMaxOrders = 9999;
inline constexpr std::size_t kMaxRefusals = 9999;

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_RECORDS_H_
