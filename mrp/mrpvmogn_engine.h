// The engine's program storage and the steps of one run that use it: the
// run (requested order and passes), the allocation read, the message list and
// the order writes. Each step lives in a file of its own.
#ifndef FABRICA_MRP_MRPVMOGN_ENGINE_H_
#define FABRICA_MRP_MRPVMOGN_ENGINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/fields.h"
#include "frame/module.h"
#include "frame/sql_text.h"
#include "mrp/allocation_statement.h"
#include "mrp/mrpvmogn.h"
#include "mrp/mrpvmogn_records.h"

using AllocationRow = fab::AllocationRow;

// No parent: the requested item's order.
inline constexpr std::uint16_t kNoParent = 0xFFFF;

struct EngineStorage {
  std::int16_t status = 0;  // the current return code
  fab::Binary4 handle_comando;
  fab::SqlText<2000> texto_sql;
  AllocationRow row;
  WorkList work;
  // Per work entry: the order-list index of the order that needs it first.
  std::array<std::uint16_t, kMrpvmognMaxEntries> work_parent{};
  // Per order-list entry: the index of the order that needed it (kNoParent
  // for entry 1), so that a component can be checked against its ancestors.
  std::array<std::uint16_t, kMrpvmognMaxEntries> order_parent{};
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
  fab::CallSite rtn50260{"PGMS\\RTN\\RTN50260.DLL"};
  fab::CallSite rtn50280{"PGMS\\RTN\\RTN50280.DLL"};
  fab::CallSite rtn50320{"PGMS\\RTN\\RTN50320.DLL"};
  fab::CallSite rtn50360{"PGMS\\RTN\\RTN50360.DLL"};
  fab::CallSite add61010{"PGMS\\ADD\\ADD61010.DLL"};
  fab::CallSite add61020{"PGMS\\ADD\\ADD61020.DLL"};
  fab::CallSite chg62010{"PGMS\\CHG\\CHG62010.DLL"};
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
// Lists a created order; a full list ends the run with "00597" instead.
// False when it could not be listed.
bool ListOrder(EngineStorage& ws, MrpvmognParams& p, std::uint16_t parent);

#endif  // FABRICA_MRP_MRPVMOGN_ENGINE_H_
