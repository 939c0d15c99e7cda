// Creating a production order and dating it, one way for the generation
// engine (MRPVMOGN) and the multi-level routine (RTN50330).
//
// An order is one transaction: autocommit off, the insert (ADD61010, which
// numbers the order and writes its allocations), the link to the order that
// needs it (ADD61020), the lock that reserves it to the user and program
// (RTN50360), commit, autocommit on. The lock is inside the transaction so
// that no order is ever committed without it: a run that dies between two
// orders leaves each committed order whole.
//
// Where the two modules part ways, the difference is named here:
// - a lock the register refuses (`RefusedLock`);
// - an economic lot the caller requires (mrp/generation/lot_rules.h, the routine's only).
#ifndef FABRICA_MRP_GENERATION_ORDER_CREATION_H_
#define FABRICA_MRP_GENERATION_ORDER_CREATION_H_

#include <string>

#include "add/add61020.h"
#include "frame/base/fields.h"
#include "frame/base/report.h"
#include "frame/call/checked_call.h"
#include "frame/call/module.h"
#include "frame/db/odbc.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"
#include "mrp/generation/run_register.h"
#include "rtn/rtn50260.h"
#include "rtn/rtn50360.h"

namespace fab {

// What a lock that the register refuses does to the run.
enum class RefusedLock {
  kReported,  // the engine: its message stays, the item goes to the message list
  kIgnored,   // the routine: the run goes on with the message it had before
};

enum class OrderOutcome {
  kCreated,
  kNotWritten,     // the insert routine handed back no number
  kNotCommitted,   // the commit failed: the order is not there
  kConnectionLost  // the connection is gone: nothing more can be sent
};

// The routines an order's creation calls besides its insert.
struct OrderCreationSites {
  CallSite add61020{"PGMS\\ADD\\ADD61020.DLL"};
  CallSite rtn50360{"PGMS\\RTN\\RTN50360.DLL"};
  CallSite rtn50260{"PGMS\\RTN\\RTN50260.DLL"};
};

// The one-character and key fields the lock call passes by reference.
struct LockRequest {
  Text<1> funcao{"1"};
  Text<1> modo{"M"};
  Text<8> tabela{"CPRAOPSF"};
  Text<80> chave;  // the order number followed by 70 spaces
};

// Creates one order. `insert` calls ADD61010 so that it hands the new number
// back in `num_op` (set to zeros first). The link is made for a component
// order (`num_op_pai` not zeros). `p` gives COD-MENSAGEM and the trailing
// group.
template <class Params, class Insert>
OrderOutcome CreateOrderInTransaction(DbSession& db, Params& p, OrderCreationSites& sites,
                                      LockRequest& lock, Digits<10>& num_op, Digits<10>& num_op_pai,
                                      Text<15>& matricula, Text<8>& programa,
                                      RefusedLock refused_lock, Insert insert) {
  num_op.SetZero();
  db.AutocommitOff();
  insert();
  const bool written = num_op.Scaled() != 0;
  if (written && num_op_pai.Scaled() != 0) {
    CallChecked<FAB_PARAM_WIDTHS(ADD61020_PARAMETERS)>(sites.add61020, num_op_pai, num_op,
                                                       p.cod_empresa, p.cod_unidade, p.tipo_sgbd,
                                                       p.ambiente_odbc, p.conexao_odbc);
  }
  if (written) {
    lock.chave.Set(num_op.View());
    const CodMensagem before = p.cod_mensagem;
    CallChecked<FAB_PARAM_WIDTHS(RTN50360_PARAMETERS)>(
        sites.rtn50360, lock.funcao, lock.modo, matricula, programa, lock.tabela, lock.chave,
        p.cod_mensagem, p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
    if (refused_lock == RefusedLock::kIgnored) p.cod_mensagem = before;
  }
  if (!db.Commit()) {
    if (odbc::ConnectionDead(p.conexao_odbc)) return OrderOutcome::kConnectionLost;
    Binary4 no_statement(0);
    db.ReportFailure(no_statement);
    db.AutocommitOn();
    return OrderOutcome::kNotCommitted;
  }
  // A driver that lost the connection inside the transaction dropped the
  // transaction with it; its commit then sends nothing and succeeds, and
  // the order is not there.
  if (odbc::ConnectionDead(p.conexao_odbc)) return OrderOutcome::kConnectionLost;
  db.AutocommitOn();
  if (!written)
    return odbc::ConnectionDead(p.conexao_odbc) ? OrderOutcome::kConnectionLost
                                                : OrderOutcome::kNotWritten;
  return OrderOutcome::kCreated;
}

// The message and the one report line of a run that an order could not be
// made for; the run stops there, the orders committed before it stay whole.
template <class Params>
void StopAfterFailedOrder(const char* module, Params& p, OrderOutcome outcome,
                          const Text<16>& cod_item, const Text<2>& revisao) {
  const std::string order =
      "the order for " + std::string(cod_item.Trimmed()) + " rev " + std::string(revisao.Trimmed());
  if (outcome == OrderOutcome::kConnectionLost) {
    Report(module,
           "the connection to the database is gone; " + order + " was not made and the run stops");
    SetMessage(p.cod_mensagem, kGenerationConnectionLost);
  } else {
    Report(module, order + " could not be created; the run stops");
    SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
  }
}

// True (once reported, with the run's message set) when a failure just seen
// came from a connection that is gone: the run must stop sending.
template <class Params>
bool StopIfConnectionLost(const char* module, Params& p) {
  if (!odbc::ConnectionDead(p.conexao_odbc)) return false;
  if (p.cod_mensagem.View() != kGenerationConnectionLost) {
    Report(module, "the connection to the database is gone; the run stops");
    SetMessage(p.cod_mensagem, kGenerationConnectionLost);
  }
  return true;
}

// Registers the run of the user and program (mrp/generation/run_register.h); false, with
// the run's message set and one report line, when it may not start.
template <class Params>
bool StartRun(const char* module, RunRegister& runs, Params& p, RunClaim* claim_out = nullptr) {
  const RunClaim claim = runs.Claim();
  if (claim_out != nullptr) *claim_out = claim;
  if (claim == RunClaim::kClaimed || claim == RunClaim::kClaimedFromDeadRun) return true;
  if (claim == RunClaim::kRunning) {
    Report(module,
           "a generation of this user and program is running already; try again when "
           "it has ended");
    SetMessage(p.cod_mensagem, kGenerationRunning);
  } else if (!StopIfConnectionLost(module, p)) {
    SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
  }
  return false;
}

// Ends the registration, unless the connection is gone (the row is then a
// dead run's, taken over by the next run).
template <class Params>
void EndRun(RunRegister& runs, Params& p) {
  if (p.cod_mensagem.View() == kGenerationConnectionLost) return;
  runs.Release();
}

// The start date of an order: its need date counted back by RTN50260
// function "2" (`seq_origem` "001" for the requested order, "002" for a
// component); the need date itself when the calendar cannot answer.
template <class Params>
void ComputeStartDate(CallSite& rtn50260, Params& p, Digits<3>& seq_origem, Text<1>& tipo_proc,
                      Digits<8>& data_nec, Digits<4>& prz_entrega, Digits<4>& ciclo_fab,
                      Digits<8>& data_ini) {
  Text<1> funcao("2");
  Digits<8> data_aux_1;
  Digits<8> data_aux_2;
  Digits<4> dias_antecipacao;
  data_aux_1.SetZero();
  data_aux_2.SetZero();
  dias_antecipacao.SetZero();
  data_ini.SetZero();
  CallChecked<FAB_PARAM_WIDTHS(RTN50260_PARAMETERS)>(
      rtn50260, funcao, seq_origem, tipo_proc, data_ini, data_nec, data_aux_1, data_aux_2,
      prz_entrega, ciclo_fab, dias_antecipacao, p.cod_mensagem, p.cod_empresa, p.cod_unidade,
      p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  if (!HasMessage(p.cod_mensagem)) return;
  SetMessage(p.cod_mensagem, "00000");
  data_ini = data_nec;
}

}  // namespace fab

#endif  // FABRICA_MRP_GENERATION_ORDER_CREATION_H_
