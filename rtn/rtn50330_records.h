// An entry of TAB-COMPONENTES in RTN50330's program storage: a component of
// one level waiting for its order. (The level statement's row area is the
// allocation row of mrp/generation/allocation_statement.h.)
#ifndef FABRICA_RTN_RTN50330_RECORDS_H_
#define FABRICA_RTN_RTN50330_RECORDS_H_

#include <cstddef>

#include "frame/base/fields.h"

namespace fab::rtn50330 {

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
