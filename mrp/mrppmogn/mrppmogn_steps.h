// The steps of MRPPMOGN, the production-order generation window, and the
// program storage they keep between events: the planning parameters, the
// working fields of the outside routines and the engine's two lists.
//
// mrppmogn.cc holds the window's life (start, reload, related inquiries,
// generation, lock release, closing); mrppmogn_checks.cc the checks run as
// the person leaves each field.
#ifndef FABRICA_MRP_MRPPMOGN_MRPPMOGN_STEPS_H_
#define FABRICA_MRP_MRPPMOGN_MRPPMOGN_STEPS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/window/window.h"
#include "mrp/mrppmogn/mrppmogn_tela.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/planning_parameters.h"
#include "rtn/rtn50130.h"
#include "rtn/rtn50150.h"

namespace fab::mrppmogn {

// The window's own messages.
inline constexpr const char* kNoPermission = "01813";
inline constexpr const char* kApplicationRefused = "00241";
inline constexpr const char* kBoughtItemRefused = "00019";
inline constexpr const char* kNoQuantity = "00239";
inline constexpr const char* kBelowEconomicLot = "00240";
inline constexpr const char* kNotAMultiple = "00236";
// Someone else holds the item and reference; the holder follows the text.
inline constexpr const char* kSelectionHeld = "09093";
// A generation with a reference needs this window's lock on item and
// reference, taken as the reference is left.
inline constexpr const char* kSelectionNotLocked = "09094";

// The engine's name for a generation, and the table names of the locks.
inline constexpr const char* kGenerationEvent = "WIN-MRPPMOGN";
inline constexpr const char* kSelectionLockTable = "CGQVSELO";
inline constexpr const char* kOrderLockTable = "CPRAOPSF";

// DDMMYYYY as the person types it, DD/MM/YYYY.
inline std::string ShownDate(const Digits<8>& dmy) {
  const std::string_view v = dmy.View();
  return std::string(v.substr(0, 2)) + "/" + std::string(v.substr(2, 2)) + "/" +
         std::string(v.substr(4, 4));
}

// At most this many rows of each engine list are shown.
inline constexpr std::size_t kShownRows = 999;

// The planning parameters as read at start, and the single characters of
// them the checks and the engine use (positions 1-based, as the records are
// published).
struct PlanningParameters {
  Text<124> planej_1;
  Text<80> planej_2a;
  Text<20> planej_2b;
  Text<50> planej_3;

  char Planej1(std::size_t position) const { return planej_1.bytes[position - 1]; }
  char Planej3(std::size_t position) const { return planej_3.bytes[position - 1]; }
  bool RequiresEconomicLot() const { return Planej1(84) == 'S'; }
  bool RefusesBoughtItems() const { return Planej1(85) == 'S'; }
  char IgnoresEngineeringErrors() const { return Planej1(118); }
  bool UsesItemReference() const { return Planej3(31) == 'S'; }
  bool RegistersReference() const { return Planej3(39) == 'S'; }
};

// Fields passed to the routines whose values the window does not keep.
struct RoutineFields {
  Text<1> funcao;
  Text<2> funcao_referencia;
  Text<1> tipo_ordem;
  Digits<10> num_op_zero;
  Text<2> sts_docum;
  Text<15> cod_desenho;
  Text<2> rev_atual;
  Text<1> tipo_proc_unidade;
  Text<1> ind_inativo;
  Text<1> reservado;
  Text<1> ind_padrao;
  Table<Text<1>, 11> permissoes;
  Text<15> chave_referencia;
  Text<1> reserva_referencia;
  Digits<8> data_1;
  Digits<8> data_2;
  Digits<8> data_3;
  Text<15> codigo_1;
  Text<15> codigo_2;
  Text<80> observacao;
  Digits<10> carimbo;
  Text<1> modo_bloqueio;
  Text<8> tabela_bloqueio;
  Text<80> chave_bloqueio;
  Rtn50130Params::Values aplicacao;
  Rtn50150Params::Values item;
  Digits<4> ano_planej;
  Digits<3> seq_prod;
  Digits<3> seq_adm;
  Digits<3> seq_ano;
  Digits<8> data_seq;
  Digits<3> periodo;
  Digits<1> dia_producao;
  Digits<1> dia_administrativo;
  Text<72> descricao_dia;
};

// The engine parameters taken from the planning parameters, and its lists.
struct EngineFields {
  Text<1> ignora_erro_eng;
  Text<1> ind_planej_86;
  Text<1> ind_planej_89;
  Text<1> ind_planej_90;
  Text<1> ind_geracao;
  Text<1> usa_ref_item;
  Text<1> reserva_ref;
  Text<15> chave_ref;
  Text<1> copia_ref;
  Text<1> ind_ref_35;
  Text<1> exige_lote_econ;
  Text<1> ind_planej_123;
  Digits<5> qtd_ordens;
  TabOrdens tab_ordens;
  Digits<5> qtd_mensagens;
  TabMensagens tab_mensagens;
};

class Steps : public WindowSteps {
 public:
  explicit Steps(MrppmognTela& dados) : dados_(dados) {}

  void Open(Window& window) override;
  void Close(Window& window) override;
  void Command(Window& window) override;
  void Action(Window& window, char action) override;
  bool PrepareRelated(Window& window, std::string_view target, ContextoChamada& destino) override;
  void AfterRelated(Window& window, std::string_view target,
                    const ContextoChamada& destino) override;

 private:
  // mrppmogn.cc
  void Reload(Window& window);
  void ReadPermission(Window& window);
  void ReadPlanningParameters(Window& window);
  void Generate(Window& window);
  void CallEngine(Window& window);
  void ShowResults(Window& window);
  void ReleaseLocks(Window& window, const char* table);
  void TakeMergeOption();

  // mrppmogn_checks.cc
  void CheckApplication(Window& window);
  void ReadItem(Window& window);
  void CheckItem(Window& window);
  void ReadItemReference(Window& window);
  void DefaultQuantity();
  void CheckRevision(Window& window);
  void ValidateRevision(Window& window);
  bool ReadEngineering(Window& window);
  void CheckReference(Window& window, bool registers);
  void CheckNeedDate(Window& window);
  void CheckQuantity();
  void CheckEconomicLot();
  void CheckMultiple();
  void LockSelection(Window& window);
  void ClearItemData();
  void ClearEngineering();

  // "P" checks the request as it stands before anything is written: each
  // check of the fields in the window's order, reading only, the first
  // message stopping it.
  bool VerifyRequest(Window& window);
  bool HoldsSelectionLock(Window& window);

  // mrppmogn_reads.cc: what the window reads itself.
  // Who holds `key` of `table` in the lock register ("USER em PROGRAM"), or "".
  std::string LockHolder(Window& window, const char* table, const Text<80>& key);
  // Start date, need date, parent order and the parent's item of each listed
  // order, from the orders written.
  void ReadListedOrders(Window& window, std::size_t rows);

  bool Ok() const { return !HasMessage(dados_.cod_mensagem); }

  MrppmognTela& dados_;
  PlanningParameters parametros_;
  RoutineFields w_;
  EngineFields motor_;
  Text<21> data_hoje_;
  // The item and reference this window holds locked (CGQVSELO key), blank
  // when none.
  Text<80> chave_bloqueada_;
  // Read by the window's own statements.
  std::int16_t status_ = 0;
  Binary4 handle_comando_;
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};

  CallSite sytoday_{"PGMS\\SYTODAY.DLL"};
  CallSite rtn50310_{"PGMS\\RTN\\RTN50310.DLL"};
  CallSite rtn50250_{"PGMS\\RTN\\RTN50250.DLL"};
  CallSite rtn50230_{"PGMS\\RTN\\RTN50230.DLL"};
  CallSite rtn50220_{"PGMS\\RTN\\RTN50220.DLL"};
  CallSite rtn50130_{"PGMS\\RTN\\RTN50130.DLL"};
  CallSite rtn50110_{"PGMS\\RTN\\RTN50110.DLL"};
  CallSite rtn50120_{"PGMS\\RTN\\RTN50120.DLL"};
  CallSite rtn50150_{"PGMS\\RTN\\RTN50150.DLL"};
  CallSite rtn50160_{"PGMS\\RTN\\RTN50160.DLL"};
  CallSite rtn50170_{"PGMS\\RTN\\RTN50170.DLL"};
  CallSite rtn50320_{"PGMS\\RTN\\RTN50320.DLL"};
  CallSite rtn50140_{"PGMS\\RTN\\RTN50140.DLL"};
  CallSite rtn50280_{"PGMS\\RTN\\RTN50280.DLL"};
  CallSite rtn50210_{"PGMS\\RTN\\RTN50210.DLL"};
  CallSite rtn50240_{"PGMS\\RTN\\RTN50240.DLL"};
  CallSite syconvm_{"PGMS\\SYCONVM.DLL"};
  CallSite sytstamp_{"PGMS\\SYTSTAMP.DLL"};
  CallSite rtn50190_{"PGMS\\RTN\\RTN50190.DLL"};
  CallSite rem63010_{"PGMS\\REM\\REM63010.DLL"};
  CallSite rtn50360_{"PGMS\\RTN\\RTN50360.DLL"};
  CallSite mrpvmogn_{"PGMS\\MRP\\MRPVMOGN.DLL"};
};

}  // namespace fab::mrppmogn

#endif  // FABRICA_MRP_MRPPMOGN_MRPPMOGN_STEPS_H_
