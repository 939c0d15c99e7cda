// The engine's program storage and the steps of one run that use it: the
// run (requested order and passes), the allocation read, the message list and
// the order writes. Each step lives in a file of its own.
#ifndef FABRICA_MRP_MRPVMOGN_MRPVMOGN_ENGINE_H_
#define FABRICA_MRP_MRPVMOGN_MRPVMOGN_ENGINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "mrp/generation/allocation_statement.h"
#include "mrp/generation/order_ancestry.h"
#include "mrp/generation/order_creation.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "mrp/mrpvmogn/mrpvmogn_records.h"

using AllocationRow = fab::AllocationRow;

// No parent: the requested item's order.
inline constexpr std::uint16_t kNoParent = 0xFFFF;

// Fields of fixed value that the engine's calls pass by reference.
struct EngineConstants {
  fab::Text<1> tipo_op_p{"P"};
  fab::Text<1> sim{"S"};
  fab::Text<1> espaco{""};
  fab::Text<1> funcao_1{"1"};
  fab::Text<1> funcao_4{"4"};
  fab::Text<2> funcao_1f{"1F"};
  fab::Text<1> tipo_ordem_f{"F"};
  fab::Digits<3> seq_pedida;
  fab::Digits<3> seq_componente;
  fab::Digits<8> zeros_8;
  fab::Digits<10> zeros_10;
  EngineConstants() {
    seq_pedida.SetScaled(1);
    seq_componente.SetScaled(2);
    zeros_8.SetZero();
    zeros_10.SetZero();
  }
};

struct EngineStorage {
  std::int16_t status = 0;  // the current return code
  fab::Binary4 handle_comando;
  fab::SqlText<2000> texto_sql;
  AllocationRow row;
  WorkList work;
  // Per work entry: the order-list index of the order that needs it first.
  std::array<std::uint16_t, kMrpvmognMaxEntries> work_parent{};
  // The orders of the run with the order each was made for, so that a
  // component can be checked against its ancestors.
  fab::OrderAncestry ancestry;
  // Items refused as loops in this pass, item and revision (18 characters).
  std::vector<std::string> loops_this_pass;
  OrderWork order;
  fab::Digits<8> data_hoje;   // DDMMYYYY
  fab::Digits<10> marcador;   // the first order created in this pass
  fab::Digits<10> ultima_op;  // the last order created
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
  fab::CallSite sytoday{"PGMS\\SYTODAY.DLL"};
  fab::CallSite synote{"PGMS\\SYNOTE.DLL"};
  fab::CallSite rtn50110{"PGMS\\RTN\\RTN50110.DLL"};
  fab::CallSite rtn50280{"PGMS\\RTN\\RTN50280.DLL"};
  fab::CallSite rtn50320{"PGMS\\RTN\\RTN50320.DLL"};
  fab::CallSite add61010{"PGMS\\ADD\\ADD61010.DLL"};
  fab::CallSite chg62010{"PGMS\\CHG\\CHG62010.DLL"};
  fab::OrderCreationSites sites;
  fab::LockRequest lock;
  EngineConstants k;
  fab::Text<21> data_hora;  // SYTODAY's answer
  fab::Text<62> texto_mensagem;
  // RTN50110's answer for the requested item, read only to know it is on file.
  fab::Text<55> item_descricao;
  fab::Text<4> item_unidade;
  fab::Text<2> item_sts_docum;
  fab::Digits<8> data_efetiva;
  fab::Digits<8> data_liberacao;
  fab::Digits<8> data_alteracao;
  fab::Digits<10> update_num_op;
  fab::Digits<11, 3> update_qtd;
};

// One run for the window: requested order, passes, final rounding.
void RunGeneration(EngineStorage& ws, MrpvmognParams& p);

// The allocation statement for one order, in the form the dialect takes.
void BuildAllocationStatement(EngineStorage& ws, const MrpvmognParams& p,
                              const fab::Digits<10>& num_op);
// Reads the allocations of order-list entry `index` into the work list.
void ReadAllocations(EngineStorage& ws, MrpvmognParams& p, std::size_t index);

// The message list: the item goes in with the text of COD-MENSAGEM, which
// is reset so that the run goes on; a full list ends the run with "00597".
void AddMessage(EngineStorage& ws, MrpvmognParams& p, const fab::Text<16>& cod_item,
                const fab::Text<2>& revisao);

// Creates the order in ws.order (insert, link, commit, lock) and lists it.
// `parent` is the order-list index of the order that needs it.
void CreateOrder(EngineStorage& ws, MrpvmognParams& p, std::uint16_t parent);
// Sets a listed order's quantity to `quantidade` in its own transaction.
void UpdateOrderQuantity(EngineStorage& ws, MrpvmognParams& p, const fab::Digits<10>& num_op,
                         const fab::Digits<11, 3>& quantidade);
// Lists the created order in ws.order; a full list ends the run with "00597"
// instead. False when it could not be listed.
bool ListOrder(EngineStorage& ws, MrpvmognParams& p);

#endif  // FABRICA_MRP_MRPVMOGN_MRPVMOGN_ENGINE_H_
