// The engine's own records: the work list of one pass (one entry per
// component requirement) and the order work record handed to the order
// writes. Both live in program storage; neither is seen by callers.
#ifndef FABRICA_MRP_MRPVMOGN_MRPVMOGN_RECORDS_H_
#define FABRICA_MRP_MRPVMOGN_MRPVMOGN_RECORDS_H_

#include <cstddef>

#include "frame/base/fields.h"
#include "mrp/mrpvmogn/mrpvmogn.h"

// One component requirement of the current pass.
struct WorkEntry {
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<55> descricao;
  fab::Text<4> unid_medida;
  fab::Text<1> procedencia;
  fab::Digits<8> data_ini;  // DDMMYYYY, start of the order to create
  fab::Digits<8> data_nec;  // DDMMYYYY, the parent order's start
  fab::Digits<11, 3> qtd_req;
  fab::Digits<4> prz_entrega;
  fab::Digits<4> ciclo_fab;
  fab::Digits<11, 3> lt_economico;
  fab::Digits<11, 3> ped_multiplo;
  fab::Text<1> tipo_proc;
  fab::Text<2> cod_eng_a;
  fab::Text<15> cod_eng_b;
  fab::Text<15> cod_eng_c;
  fab::Text<15> reservado;
  fab::Digits<10> num_op_pai;
  fab::Digits<10> num_op_existente;  // an order of this run for the same item; zeros if none
  fab::Text<1> ind_estrutura;        // "S" engineering data found, "N" not
  fab::Text<1> situacao;             // space, "X" handled, "E" failed

  // Texts to spaces, numbers to zeros.
  void Clear() {
    *this = WorkEntry();
    data_ini.SetZero();
    data_nec.SetZero();
    qtd_req.SetZero();
    prz_entrega.SetZero();
    ciclo_fab.SetZero();
    lt_economico.SetZero();
    ped_multiplo.SetZero();
    num_op_pai.SetZero();
    num_op_existente.SetZero();
  }
  bool SameItem(const fab::Text<16>& item, const fab::Text<2>& rev) const {
    return cod_item.View() == item.View() && revisao.View() == rev.View();
  }
};
static_assert(sizeof(WorkEntry) == 205);
static_assert(offsetof(WorkEntry, data_ini) == 78);
static_assert(offsetof(WorkEntry, qtd_req) == 94);
static_assert(offsetof(WorkEntry, tipo_proc) == 135);
static_assert(offsetof(WorkEntry, reservado) == 168);
static_assert(offsetof(WorkEntry, num_op_pai) == 183);
static_assert(offsetof(WorkEntry, num_op_existente) == 193);
static_assert(offsetof(WorkEntry, ind_estrutura) == 203);

// The work list: entries 0 .. count-1 are in use.
struct WorkList {
  std::size_t count = 0;
  fab::Table<WorkEntry, kMrpvmognMaxEntries> entries;
};

// The order being created (one at a time). Dates are DDMMYYYY.
struct OrderWork {
  fab::Digits<10> num_op;
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<15> referencia;
  fab::Digits<8> data_emissao;
  fab::Digits<8> data_2;
  fab::Digits<8> data_ini;
  fab::Digits<10> zeros_1;
  fab::Digits<8> data_nec;
  fab::Digits<8> data_4;
  fab::Digits<8> data_5;
  fab::Digits<10> zeros_2;
  fab::Digits<11, 3> qtd_fabricar;
  fab::Text<2> cod_eng_a;
  fab::Text<15> cod_eng_b;
  fab::Text<15> cod_eng_c;
  fab::Digits<10> num_op_pai;  // zeros for the requested item's order
  fab::Text<1> ind_estrutura;
  fab::Text<1> origem_op;  // "1" the requested order, "2" a component's
  fab::Digits<5> zeros_3;
  fab::Digits<5> zeros_4;
  // What the order list entry takes besides the above.
  fab::Text<55> descricao;
  fab::Text<4> unid_medida;
  fab::Digits<11, 3> lt_economico;
  fab::Digits<11, 3> ped_multiplo;
};

#endif  // FABRICA_MRP_MRPVMOGN_MRPVMOGN_RECORDS_H_
