#include "host/generate_command.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>

#include "frame/base/clock.h"
#include "frame/base/dates.h"
#include "frame/base/latin1.h"
#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "session/row_reader.h"
#include "host/options.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50330.h"
#include "sys/window_services.h"

namespace fab::host {
namespace {

constexpr const char* kCommand = "fabrica generate";

// A quantity of 11 digits with 3 decimals, printed with its point.
std::string Amount(std::string_view digits) {
  std::string text = DecimalText(digits, 3);
  const std::size_t first = text.find_first_not_of('0');
  if (first != std::string::npos && first > 0 && text[first] == '.') return text.substr(first - 1);
  return first == std::string::npos ? text : text.substr(first);
}

struct OrderRow {
  std::string num;
  std::string item;
  std::string revision;
  std::string quantity;
  std::string start;
  std::string need;
  std::string parent;
};

// The orders from `first` on, by number, with the order each was made for.
std::map<std::string, OrderRow> ReadOrders(RowReader& reader, const Text<2>& company,
                                           const Text<8>& unit, const Digits<10>& first) {
  SqlText<2000> sql;
  sql.Begin() << "SELECT AOPSF_NUM_OP,AOPSF_COD_ITEM,AOPSF_REVISAO,AOPSF_QTD_FABRICAR,"
                 "AOPSF_DATA_INI,AOPSF_DATA_NEC,AOPPA_NUM_OP_PAI FROM CPRAOPSF LEFT OUTER JOIN "
                 "CPRAOPPA ON AOPPA_EMPRESA = AOPSF_EMPRESA AND AOPPA_UNIDADE = AOPSF_UNIDADE AND "
                 "AOPPA_NUM_OP = AOPSF_NUM_OP WHERE AOPSF_EMPRESA = "
              << Quoted(company) << " AND AOPSF_UNIDADE = " << Quoted(unit)
              << " AND AOPSF_NUM_OP >= " << Quoted(first) << " ORDER BY AOPSF_NUM_OP";
  std::map<std::string, OrderRow> orders;
  for (auto& row : reader.Rows(sql, 7, 64)) {
    std::int64_t scaled = 0;
    Digits<11, 3> quantity;
    quantity.SetZero();
    if (ParseNumberText(row[3], &scaled)) MoveNumber(scaled, quantity);
    orders[row[0]] =
        OrderRow{row[0], row[1], row[2], Amount(quantity.View()), row[4], row[5], row[6]};
  }
  return orders;
}

void PrintOrder(const OrderRow& o) {
  std::printf("  %-10s  %-16s %-2s %13s  start %s  need %s", o.num.c_str(), o.item.c_str(),
              o.revision.c_str(), o.quantity.c_str(), ShownDate(o.start).c_str(),
              ShownDate(o.need).c_str());
  if (!o.parent.empty()) std::printf("  for %s", o.parent.c_str());
  std::printf("\n");
}

std::string MessageText(CodMensagem code) {
  CallSite synote("PGMS\\SYNOTE.DLL");
  Text<62> text;
  CodMensagem asked = code;
  synote(asked, text);
  return Latin1ToUtf8(Trim(text.View()));
}

// The first order number of each level statement RTN50330 sends.
void ObserveLevels(const char* text, void* context) {
  const std::string_view s(text);
  if (s.rfind("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,", 0) != 0) return;
  const std::string_view mark = "AOPSF_NUM_OP >= '";
  const std::size_t at = s.find(mark);
  if (at == std::string_view::npos || at + mark.size() + 10 > s.size()) return;
  static_cast<std::vector<std::string>*>(context)->emplace_back(s.substr(at + mark.size(), 10));
}

// The item data the request needs: its current revision (when none was
// given) and, for the engine, description, unit, origin and planning fields.
struct ItemData {
  Rtn50110Params::Values master;
  Rtn50120Params::Values unit;
  Rtn50150Params::Values planning;
};

template <class Values>
void FillContext(Values& v, const Connection& connection, const GenerateOptions& o) {
  v.cod_empresa.Set(o.company);
  v.cod_unidade.Set(o.unit);
  v.tipo_sgbd = connection.kind();
  v.ambiente_odbc = connection.environment();
  v.conexao_odbc = connection.connection();
}

template <class Values>
void CallModule(const char* path, Values& v) {
  CallSite site(path);
  site.CallWith(v);
}

// False (reported) when the item is not in the catalogue or the unit.
bool ReadItem(const Connection& connection, const GenerateOptions& o, ItemData* d) {
  for (CodMensagem* code : {&d->master.cod_mensagem, &d->unit.cod_mensagem})
    SetMessage(*code, "00000");
  d->master.funcao.Set("1");
  d->master.cod_item.Set(o.item);
  FillContext(d->master, connection, o);
  CallModule("PGMS\\RTN\\RTN50110.DLL", d->master);
  d->unit.funcao.Set("1");
  d->unit.cod_item.Set(o.item);
  FillContext(d->unit, connection, o);
  if (!HasMessage(d->master.cod_mensagem)) CallModule("PGMS\\RTN\\RTN50120.DLL", d->unit);
  const CodMensagem& code =
      HasMessage(d->master.cod_mensagem) ? d->master.cod_mensagem : d->unit.cod_mensagem;
  if (HasMessage(code)) {
    std::fprintf(stderr, "%s: item %s of company %s unit %s: %s %s\n", kCommand, o.item.c_str(),
                 o.company.c_str(), o.unit.c_str(), std::string(code.View()).c_str(),
                 MessageText(code).c_str());
    return false;
  }
  d->planning.funcao.Set("7");
  d->planning.cod_item.Set(o.item);
  SetMessage(d->planning.cod_mensagem, "00000");
  FillContext(d->planning, connection, o);
  CallModule("PGMS\\RTN\\RTN50150.DLL", d->planning);
  return true;
}

// The refusals RTN50330 reported during the run, and every other report
// passed on to standard error.
void PrintReports(std::uint64_t before, std::uint64_t refused) {
  const std::vector<std::string> recent = RecentReports();
  const std::uint64_t added = ReportCount() - before;
  const std::size_t first = recent.size() > added ? recent.size() - added : 0;
  const std::string refusal = "RTN50330: no order for ";
  std::printf("refused: %llu\n", static_cast<unsigned long long>(refused));
  std::uint64_t shown = 0;
  for (std::size_t i = first; i < recent.size(); ++i) {
    if (recent[i].rfind(refusal, 0) == 0) {
      std::printf("  %s\n", recent[i].substr(refusal.size()).c_str());
      ++shown;
    } else {
      std::fprintf(stderr, "%s\n", recent[i].c_str());
    }
  }
  if (shown < refused)
    std::printf("  (%llu more not shown)\n", static_cast<unsigned long long>(refused - shown));
}

int Finish(const CodMensagem& code) {
  if (!HasMessage(code)) return 0;
  std::printf("message %s: %s\n", std::string(code.View()).c_str(), MessageText(code).c_str());
  return 1;
}

int RunRoutine(const Connection& connection, const GenerateOptions& o, const ItemData& item) {
  auto v = std::make_unique<Rtn50330Params::Values>();
  v->cod_item.Set(o.item);
  v->revisao.Set(o.revision.empty() ? item.unit.rev_atual.View() : o.revision);
  v->aplicacao.Set(o.application);
  YmdToDmy(o.need.data(), v->data_nec.bytes);
  v->qtd_fabricar.SetScaled(o.quantity);
  v->ignora_estrutura.Set("S");
  v->ind_estrutura.Set("S");
  for (Text<1>* flag : {&v->ind_op_1, &v->ind_op_2, &v->ind_op_3, &v->ind_op_4, &v->ind_op_5,
                        &v->ind_op_6, &v->ind_op_7, &v->nao_usado, &v->busca_aplicacao,
                        &v->reserva_aplicacao, &v->repete_aplicacao})
    flag->Set("N");
  v->usa_aplicacao.Set(o.application.empty() ? "N" : "S");
  v->exige_lote_econ.Set(o.require_lot ? "S" : "N");
  v->tipo_proc = item.unit.tipo_proc;
  v->arredonda_lote.Set(o.raise_to_lot ? "1" : "0");
  v->arredonda_mult.Set(o.round_to_multiple ? "1" : "0");
  v->pgm_chamador.Set(o.program);
  v->cod_usuario.Set(o.user);
  SetMessage(v->cod_mensagem, "00000");
  FillContext(*v, connection, o);

  std::printf("Generating %s of %s rev %s, needed %s (RTN50330, user %s, program %s)\n",
              Amount(v->qtd_fabricar.View()).c_str(), o.item.c_str(),
              Trim(v->revisao.View()).c_str(), ShownDate(o.need).c_str(), o.user.c_str(),
              o.program.c_str());
  std::vector<std::string> levels;
  const std::uint64_t reports = ReportCount();
  {
    QuietReports quiet;
    ObserveStatements(ObserveLevels, &levels);
    CallModule("PGMS\\RTN\\RTN50330.DLL", *v);
    ObserveStatements(nullptr, nullptr);
  }

  // The orders of each level are those made for the orders of the one before.
  if (!levels.empty()) {
    RowReader reader(connection);
    Digits<10> first;
    first.SetScaled(std::stoull(levels.front()));
    const std::map<std::string, OrderRow> orders =
        ReadOrders(reader, v->cod_empresa, v->cod_unidade, first);
    std::set<std::string> level = {levels.front()};
    for (int number = 1; !level.empty(); ++number) {
      std::set<std::string> next;
      bool printed = false;
      for (const auto& [num, order] : orders) {
        if (level.count(num) == 0) continue;
        if (!printed) std::printf("level %d\n", number);
        printed = true;
        PrintOrder(order);
      }
      for (const auto& [num, order] : orders)
        if (level.count(order.parent) != 0) next.insert(num);
      level = std::move(next);
    }
  }
  std::printf("orders created: %llu\n", static_cast<unsigned long long>(v->qtd_ops.Scaled()));
  PrintReports(reports, v->qtd_erros.Scaled());
  return Finish(v->cod_mensagem);
}

int RunEngine(const Connection& connection, const GenerateOptions& o, const ItemData& item) {
  auto v = std::make_unique<MrpvmognParams::Values>();
  v->origem_chamada.Set(kMrpvmognWindowName);
  v->cod_item.Set(o.item);
  v->revisao.Set(o.revision.empty() ? item.unit.rev_atual.View() : o.revision);
  v->descricao = item.master.descricao;
  v->unid_medida = item.master.unid_medida;
  v->procedencia = item.unit.procedencia;
  v->prz_entrega = item.planning.prz_entrega;
  v->ciclo_fab = item.planning.ciclo_fab;
  v->lt_economico = item.planning.lt_economico;
  v->ped_multiplo = item.planning.ped_multiplo;
  v->qtd_fabricar.SetScaled(o.quantity);
  v->cod_aplicacao.Set(o.application);
  YmdToDmy(o.need.data(), v->data_nec.bytes);
  v->ignora_erro_eng.Set("S");
  v->ind_estrutura.Set("S");
  for (Text<1>* flag : {&v->ind_planej_86, &v->ind_saldo, &v->ind_planej_89, &v->ind_planej_90,
                        &v->ind_geracao, &v->usa_ref_item, &v->reserva_ref, &v->copia_ref,
                        &v->ind_ref_35, &v->exige_lote_econ, &v->ind_planej_123})
    flag->Set("N");
  v->tipo_proc = item.unit.tipo_proc;
  v->aplica_lote_eco.Set(o.raise_to_lot ? "1" : "0");
  v->aplica_multiplo.Set(o.round_to_multiple ? "1" : "0");
  v->aglutina.Set(o.merge ? "1" : "0");
  v->programa.Set(o.program);
  v->matricula.Set(o.user);
  SetMessage(v->cod_mensagem, "00000");
  FillContext(*v, connection, o);

  std::printf("Generating %s of %s rev %s, needed %s (MRPVMOGN%s, user %s, program %s)\n",
              Amount(v->qtd_fabricar.View()).c_str(), o.item.c_str(),
              Trim(v->revisao.View()).c_str(), ShownDate(o.need).c_str(),
              o.merge ? ", merging" : "", o.user.c_str(), o.program.c_str());
  CallModule("PGMS\\MRP\\MRPVMOGN.DLL", *v);

  const auto count = static_cast<std::size_t>(v->qtd_ordens.Scaled());
  std::printf("orders: %zu\n", count);
  if (count > 0) {
    RowReader reader(connection);
    const std::map<std::string, OrderRow> orders =
        ReadOrders(reader, v->cod_empresa, v->cod_unidade, v->tab_ordens[0].num_op);
    for (std::size_t i = 0; i < count && i < kMrpvmognMaxEntries; ++i) {
      const OrdemEntry& e = v->tab_ordens[i];
      const auto found = orders.find(std::string(e.num_op.View()));
      OrderRow row = found != orders.end() ? found->second : OrderRow{};
      row.num = std::string(e.num_op.View());
      row.item = Trim(e.cod_item.View());
      row.revision = Trim(e.revisao.View());
      row.quantity = Amount(e.qtd_fabricar.View());
      PrintOrder(row);
    }
  }
  const auto messages = static_cast<std::size_t>(v->qtd_mensagens.Scaled());
  std::printf("messages: %zu\n", messages);
  for (std::size_t i = 0; i < messages && i < kMrpvmognMaxEntries; ++i) {
    const MensagemEntry& m = v->tab_mensagens[i];
    std::printf("  %s rev %s: %s\n", Trim(m.cod_item.View()).c_str(),
                Trim(m.revisao.View()).c_str(), Trim(m.texto.View()).c_str());
  }
  return Finish(v->cod_mensagem);
}

}  // namespace

void AddGenerateOptions(CLI::App& command, GenerateOptions* o) {
  auto text = [&](const char* name, std::string* value, std::size_t width, const char* help) {
    return command.add_option(name, *value, help)->check(TextOption(width))->type_name("TEXT");
  };
  text("--item", &o->item, 16, "the item to make")->required();
  command.add_option("--quantity", o->quantity, "how much, at most 8 digits and 3 decimals")
      ->transform(ScaledOption(11, 3, 1, Pow10(11) - 1))
      ->required()
      ->default_str("")
      ->type_name("QUANTITY");
  command.add_option("--need", o->need, "when it is needed")
      ->transform(DateOption())
      ->required()
      ->type_name("DATE");
  text("--revision", &o->revision, 2,
       "the item's revision (default: its current revision in the unit)");
  command.add_flag("--lot", o->raise_to_lot, "raise a component below its economic lot to it");
  command.add_flag("--multiple", o->round_to_multiple,
                   "round a component up to its order multiple");
  command.add_flag("--require-lot", o->require_lot,
                   "refuse a component below its economic lot (routine only)");
  text("--application", &o->application, 15, "the order's application (checked for the item)");
  text("--user", &o->user, 15, "who the orders are made and locked for");
  text("--program", &o->program, 8, "the program they are made and locked under");
  command.add_flag("--engine", o->engine,
                   "run the generation engine MRPVMOGN instead and print its order and message "
                   "lists");
  command.add_flag("--merge", o->merge, "merge equal requirements (implies --engine)");
  text("--company", &o->company, 2, "company");
  text("--unit", &o->unit, 8, "unit");
}

Status CheckGenerateOptions(GenerateOptions* o) {
  if (o->merge) o->engine = true;
  if (o->program.empty() || o->user.empty())
    return Status::InvalidInput("--user and --program may not be empty");
  if (o->require_lot && o->engine)
    return Status::InvalidInput(
        "--require-lot belongs to the routine; the engine does not take it");
  return Status::Ok();
}

int Generate(const Connection& connection, const GenerateOptions& o) {
  auto item = std::make_unique<ItemData>();
  if (!ReadItem(connection, o, item.get())) return 1;
  return o.engine ? RunEngine(connection, o, *item) : RunRoutine(connection, o, *item);
}

}  // namespace fab::host
