/*
 * Runs one order generation through RTN50330 or MRPVMOGN and brings either outcome into the same
 * GenerationResult, which GenerationJson turns into JSON. RunGeneration reads the item first,
 * because both paths copy fields of it into their parameter blocks, then calls RunRoutine or
 * RunEngine, and last adds the calendar and the failure count. For RTN50330 the orders are found
 * by watching its SQL statements and following the parent links in the tables. MRPVMOGN hands back
 * lists, which are completed from the order tables and the product structure.
 */
#include "session/generation_job.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "frame/base/dates.h"
#include "frame/base/latin1.h"
#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50330.h"
#include "session/planning_calendar.h"
#include "session/row_reader.h"
#include "sys/window_services.h"

namespace fab::host {
namespace {

// A quantity of 11 digits with 3 decimals, with its point.
std::string Amount(std::string_view digits) {
  std::string text = DecimalText(digits, 3);
  // Leading zeros go, except one right before the point: "00000012.500" becomes "12.500" and
  // "00000000.500" becomes "0.500". Text made up of zeros alone is returned unchanged.
  const std::size_t first = text.find_first_not_of('0');
  if (first != std::string::npos && first > 0 && text[first] == '.') return text.substr(first - 1);
  return first == std::string::npos ? text : text.substr(first);
}

// The orders from `first` on, by number, each with the orders its parent
// links name.
std::map<std::string, GeneratedOrder> ReadOrders(RowReader& reader, const Text<2>& company,
                                                 const Text<8>& unit, const Digits<10>& first) {
  SqlText<2000> sql;
  // The outer join keeps orders without a parent link, as one row with no parent number; an order
  // with three links comes back as three rows.
  sql.Begin() << "SELECT AOPSF_NUM_OP,AOPSF_COD_ITEM,AOPSF_REVISAO,AOPSF_QTD_FABRICAR,"
                 "AOPSF_DATA_INI,AOPSF_DATA_NEC,AOPPA_NUM_OP_PAI FROM CPRAOPSF LEFT OUTER JOIN "
                 "CPRAOPPA ON AOPPA_EMPRESA = AOPSF_EMPRESA AND AOPPA_UNIDADE = AOPSF_UNIDADE AND "
                 "AOPPA_NUM_OP = AOPSF_NUM_OP WHERE AOPSF_EMPRESA = "
              << Quoted(company) << " AND AOPSF_UNIDADE = " << Quoted(unit)
              << " AND AOPSF_NUM_OP >= " << Quoted(first)
              << " ORDER BY AOPSF_NUM_OP,AOPPA_NUM_OP_PAI";
  std::map<std::string, GeneratedOrder> orders;
  for (auto& row : reader.Rows(sql, 7, 64)) {
    // The lookup creates an empty entry for a number not seen before, and the empty `order` field
    // marks that first row. Later rows of the same order add nothing but their parent.
    GeneratedOrder& o = orders[row[0]];
    if (o.order.empty()) {
      std::int64_t scaled = 0;
      Digits<11, 3> quantity;
      // Zeroed first, so that a quantity that cannot be parsed shows as zero.
      quantity.SetZero();
      if (ParseNumberText(row[3], &scaled)) MoveNumber(scaled, quantity);
      o.order = row[0];
      o.item = row[1];
      o.revision = row[2];
      o.quantity = Amount(quantity.View());
      o.start = row[4];
      o.need = row[5];
    }
    if (!row[6].empty()) o.parents.push_back(row[6]);
  }
  return orders;
}

// Levels by the parent links, from the orders no order of the run was made
// for; a link that loops gets no deeper.
void SetLevels(std::vector<GeneratedOrder>& orders) {
  // The map points into the vector, so `orders` must not grow or be reordered while the levels are
  // set.
  std::map<std::string, GeneratedOrder*> by_number;
  for (GeneratedOrder& o : orders) by_number[o.order] = &o;
  for (GeneratedOrder& o : orders) o.level = 0;
  // Level 0 means not set yet. An order waits while a parent in the list is still at 0, so a chain
  // listed child first as C, B, A needs three passes to give 3, 2, 1. No chain without a loop
  // needs more passes than there are orders; the one extra pass is for loops.
  for (std::size_t round = 0, set = 0; round <= orders.size() && set < orders.size(); ++round) {
    for (GeneratedOrder& o : orders) {
      if (o.level != 0) continue;
      int level = 1;
      bool known = true;
      for (const std::string& parent : o.parents) {
        const auto found = by_number.find(parent);
        // A parent outside the list does not count, so an order with no other parents gets level
        // 1.
        if (found == by_number.end()) continue;
        if (found->second->level == 0) known = false;
        level = std::max(level, found->second->level + 1);
      }
      // In the last pass unset parents no longer hold an order back. Of two orders that name each
      // other, the first in the list gets level 1 and the second level 2.
      if (!known && round < orders.size()) continue;
      o.level = level;
      ++set;
    }
  }
}

// The components of each item and revision in the product structure, read
// once per item of the run: which of the run's orders needs an item.
class Structures {
 public:
  explicit Structures(RowReader& reader) : reader_(reader) {}

  // The orders among `orders` whose item's structure holds `item` (and
  // `revision`, when given).
  std::vector<std::string> NeededBy(const std::vector<GeneratedOrder>& orders,
                                    const std::string& item, const std::string& revision) {
    std::vector<std::string> found;
    for (const GeneratedOrder& o : orders) {
      const std::set<std::pair<std::string, std::string>>& components =
          Components(o.item, o.revision);
      const bool needs = std::any_of(components.begin(), components.end(), [&](const auto& c) {
        // An empty `revision` matches the item in whatever revision the structure holds it.
        return c.first == item && (revision.empty() || c.second == revision);
      });
      if (needs) found.push_back(o.order);
    }
    return found;
  }

 private:
  const std::set<std::pair<std::string, std::string>>& Components(const std::string& item,
                                                                  const std::string& revision) {
    const auto key = std::make_pair(item, revision);
    const auto known = read_.find(key);
    if (known != read_.end()) return known->second;
    SqlText<400> sql;
    sql.Begin() << "SELECT AESTE_COD_COMP,AESTE_REV_COMP FROM ENGAESTE WHERE AESTE_COD_PRODUTO = "
                << Quoted(Text<16>(item))
                << " AND AESTE_REV_PRODUTO = " << Quoted(Text<2>(revision));
    // The entry is made before the rows are read, so an item without components is remembered too
    // and not queried again. References into a std::map stay valid as it grows, so the returned
    // set can be used across later calls.
    std::set<std::pair<std::string, std::string>>& components = read_[key];
    for (auto& row : reader_.Rows(sql, 2, 16)) components.emplace(row[0], row[1]);
    return components;
  }

  // Borrowed from the caller, so the reader must outlive this object.
  RowReader& reader_;
  std::map<std::pair<std::string, std::string>, std::set<std::pair<std::string, std::string>>>
      read_;
};

// Without a message, the result's code and text stay as they were.
void Finish(const CodMensagem& code, GenerationResult* r) {
  if (!HasMessage(code)) return;
  r->message_code = std::string(code.View());
  r->message_text = MessageText(code);
}

// The first order number of each level statement RTN50330 sends.
void ObserveLevels(const char* text, void* context) {
  const std::string_view s(text);
  // This sees every statement passed to the observer, so it matches on the exact start of the
  // level query. A change to that text in RTN50330 would leave the list of levels empty, and with
  // it the result's orders.
  if (s.rfind("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,", 0) != 0) return;
  const std::string_view mark = "AOPSF_NUM_OP >= '";
  const std::size_t at = s.find(mark);
  // Ten characters must follow the mark: from "AOPSF_NUM_OP >= '0000012345'" the number 0000012345
  // is taken, and a shorter rest is ignored.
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

// A template because each module has a parameter type of its own; it works for those that name
// these five fields alike.
template <class Values>
void FillContext(Values& v, const Connection& connection, const GenerationRequest& o) {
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

Status ReadItem(const Connection& connection, const GenerationRequest& o, ItemData* d) {
  for (CodMensagem* code : {&d->master.cod_mensagem, &d->unit.cod_mensagem})
    SetMessage(*code, "00000");
  d->master.funcao.Set("1");
  d->master.cod_item.Set(o.item);
  FillContext(d->master, connection, o);
  CallModule("PGMS\\RTN\\RTN50110.DLL", d->master);
  d->unit.funcao.Set("1");
  d->unit.cod_item.Set(o.item);
  FillContext(d->unit, connection, o);
  // RTN50120 is skipped once RTN50110 has reported a message, and that first message is then the
  // one returned.
  if (!HasMessage(d->master.cod_mensagem)) CallModule("PGMS\\RTN\\RTN50120.DLL", d->unit);
  const CodMensagem& code =
      HasMessage(d->master.cod_mensagem) ? d->master.cod_mensagem : d->unit.cod_mensagem;
  if (HasMessage(code))
    return Status::NotFound("item " + o.item + " of company " + o.company + " unit " + o.unit +
                            ": " + std::string(code.View()) + " " + MessageText(code));
  // The first two calls alone decide whether the item counts as found. A message from this one
  // stays in `planning` and does not change the returned status.
  d->planning.funcao.Set("7");
  d->planning.cod_item.Set(o.item);
  SetMessage(d->planning.cod_mensagem, "00000");
  FillContext(d->planning, connection, o);
  CallModule("PGMS\\RTN\\RTN50150.DLL", d->planning);
  return Status::Ok();
}

// A refusal as RTN50330 reports it: "no order for ITEM rev REV needed by
// order NUMBER: CODE TEXT".
bool ParseRefusal(const std::string& line, RefusedComponent* c) {
  // Example: "RTN50330: no order for AB12 rev 01 needed by order 0000000123: 00042 No lot" gives
  // item AB12, revision 01, parent 0000000123, code 00042 and text "No lot".
  const std::string head = "RTN50330: no order for ";
  const std::string needed = " needed by order ";
  if (line.rfind(head, 0) != 0) return false;
  const std::size_t by = line.find(needed, head.size());
  // The search starts behind the "needed by" mark, so a colon earlier in the line is not taken for
  // the one before the message.
  const std::size_t colon = by == std::string::npos ? by : line.find(": ", by + needed.size());
  // A line with the right start but not the full form still counts as a refusal, with its rest as
  // text and the other fields empty.
  if (colon == std::string::npos) {
    c->text = Latin1ToUtf8(line.substr(head.size()));
    return true;
  }
  const std::string what = line.substr(head.size(), by - head.size());
  // The last " rev " is the separator, so an item code that holds the same text stays whole.
  const std::size_t rev = what.rfind(" rev ");
  c->item = rev == std::string::npos ? what : what.substr(0, rev);
  c->revision = rev == std::string::npos ? "" : what.substr(rev + 5);
  c->parent = line.substr(by + needed.size(), colon - by - needed.size());
  const std::string message = line.substr(colon + 2);
  // Five characters of code, one separator, then the text from position 6; a shorter message
  // leaves the text empty.
  c->code = message.substr(0, std::min<std::size_t>(5, message.size()));
  c->text = Latin1ToUtf8(message.size() > 6 ? message.substr(6) : "");
  return true;
}

Status RunRoutine(const Connection& connection, const GenerationRequest& o, const ItemData& item,
                  GenerationResult* r) {
  auto v = std::make_unique<Rtn50330Params::Values>();
  v->cod_item.Set(o.item);
  // Taken from the result's copy of the request, where RunGeneration has put the current revision
  // if the caller gave none; `o.revision` may still be empty.
  v->revisao.Set(r->request.revision);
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

  std::vector<std::string> levels;
  // Noted before the call, so that the difference afterwards tells how many reports the run added.
  const std::uint64_t reports = ReportCount();
  {
    QuietReports quiet;
    ObserveStatements(ObserveLevels, &levels);
    CallModule("PGMS\\RTN\\RTN50330.DLL", *v);
    // The observer holds a pointer to the local `levels`, so it must be taken off before this
    // function returns.
    ObserveStatements(nullptr, nullptr);
  }
  r->orders_made = v->qtd_ops.Scaled();
  r->refusals = v->qtd_erros.Scaled();

  // The run's reports: its refusals, and whatever else it said.
  const std::vector<std::string> recent = RecentReports();
  const std::uint64_t added = ReportCount() - reports;
  // The run's reports are the newest ones. With 100 kept and 3 added the loop starts at 97; when
  // more were added than are kept, it starts at 0 and takes what is left.
  for (std::size_t i = recent.size() > added ? recent.size() - added : 0; i < recent.size(); ++i) {
    RefusedComponent refused;
    if (ParseRefusal(recent[i], &refused))
      r->refused.push_back(std::move(refused));
    else
      r->reports.push_back(recent[i]);
  }

  // The orders of each level are those made for the orders of the one before.
  if (!levels.empty()) {
    RowReader reader(connection);
    Digits<10> first;
    first.SetScaled(std::stoull(levels.front()));
    // This reads by order number alone, so it can pick up orders that are not part of the run. The
    // walk below keeps those linked to the first order.
    std::map<std::string, GeneratedOrder> orders =
        ReadOrders(reader, v->cod_empresa, v->cod_unidade, first);
    std::set<std::string> level = {levels.front()};
    std::set<std::string> met;
    // Walks the links breadth first: from order 100 at level 1, orders naming 100 as parent get
    // level 2, and orders naming those get level 3. An order reachable by several paths keeps the
    // level of the shortest, unlike SetLevels, which takes the longest.
    for (int number = 1; !level.empty(); ++number) {
      std::set<std::string> next;
      for (const std::string& num : level) {
        const auto order = orders.find(num);
        // `met` lets an order in once, so that links forming a loop cannot keep the walk going.
        if (order == orders.end() || !met.insert(num).second) continue;
        order->second.level = number;
        r->orders.push_back(order->second);
      }
      for (const auto& [num, order] : orders)
        for (const std::string& parent : order.parents)
          if (level.count(parent) != 0 && met.count(num) == 0) next.insert(num);
      level = std::move(next);
    }
    // The walk adds orders level by level; this puts them back in order of their numbers.
    std::sort(r->orders.begin(), r->orders.end(),
              [](const GeneratedOrder& a, const GeneratedOrder& b) { return a.order < b.order; });
  }
  Finish(v->cod_mensagem, r);
  return Status::Ok();
}

Status RunEngine(const Connection& connection, const GenerationRequest& o, const ItemData& item,
                 GenerationResult* r) {
  auto v = std::make_unique<MrpvmognParams::Values>();
  v->origem_chamada.Set(kMrpvmognWindowName);
  v->cod_item.Set(o.item);
  v->revisao.Set(r->request.revision);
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
  CallModule("PGMS\\MRP\\MRPVMOGN.DLL", *v);

  // The count comes back from the module and is capped, so that the loop stays within the entries
  // of tab_ordens.
  const std::size_t count =
      std::min(static_cast<std::size_t>(v->qtd_ordens.Scaled()), kMrpvmognMaxEntries);
  r->orders_made = count;
  RowReader reader(connection);
  if (count > 0) {
    // The first entry's number is the lower bound of the query; an entry with a lower number would
    // not be found on file.
    const std::map<std::string, GeneratedOrder> on_file =
        ReadOrders(reader, v->cod_empresa, v->cod_unidade, v->tab_ordens[0].num_op);
    for (std::size_t i = 0; i < count; ++i) {
      const OrdemEntry& e = v->tab_ordens[i];
      const auto found = on_file.find(std::string(e.num_op.View()));
      // The row on file supplies dates and parents, while item, revision and quantity come from
      // the engine's list. An order not on file keeps empty dates and no parents.
      GeneratedOrder row = found != on_file.end() ? found->second : GeneratedOrder{};
      row.order = std::string(e.num_op.View());
      row.item = Trim(e.cod_item.View());
      row.revision = Trim(e.revisao.View());
      row.quantity = Amount(e.qtd_fabricar.View());
      r->orders.push_back(std::move(row));
    }
  }
  // The engine's messages become refusals with an item and a text but no code; their parent is
  // looked for further down.
  const std::size_t messages =
      std::min(static_cast<std::size_t>(v->qtd_mensagens.Scaled()), kMrpvmognMaxEntries);
  for (std::size_t i = 0; i < messages; ++i) {
    const MensagemEntry& m = v->tab_mensagens[i];
    RefusedComponent refused;
    refused.item = Trim(m.cod_item.View());
    refused.revision = Trim(m.revisao.View());
    refused.text = Latin1ToUtf8(Trim(m.texto.View()));
    r->refused.push_back(std::move(refused));
  }
  r->refusals = messages;

  // The engine's lists do not say which order an order or a refused item
  // was for: the product structure does. A merged order is the one order of
  // its item that two or more orders of the run need.
  if ((o.merge && count > 1) || messages > 0) {
    Structures structures(reader);
    if (o.merge) {
      std::map<std::string, int> per_item;
      for (const GeneratedOrder& order : r->orders) ++per_item[order.item];
      // Starts at the second order, so the first one gets no parents added and is not marked as
      // merged.
      for (std::size_t i = 1; i < r->orders.size(); ++i) {
        GeneratedOrder& order = r->orders[i];
        // With two orders for the same item, the structure cannot tell which of them serves which
        // parent, so their links stay as read from the file.
        if (per_item[order.item] != 1) continue;
        for (const std::string& parent :
             structures.NeededBy(r->orders, order.item, order.revision)) {
          // Skips the order itself and parents already linked on file, since a duplicate would
          // make the order look merged below.
          if (parent != order.order &&
              std::find(order.parents.begin(), order.parents.end(), parent) == order.parents.end())
            order.parents.push_back(parent);
        }
        // An order needed by two others, say 101 and 102, has two parents and counts as merged;
        // with one parent it does not.
        order.merged = order.parents.size() > 1;
      }
    }
    for (RefusedComponent& refused : r->refused) {
      const std::vector<std::string> parents =
          structures.NeededBy(r->orders, refused.item, refused.revision);
      // With two or more candidates the choice would be arbitrary, so the parent stays empty and
      // GenerationJson writes null.
      if (parents.size() == 1) refused.parent = parents.front();
    }
  }
  // Must come after the parents are completed above, because the levels follow those links.
  SetLevels(r->orders);
  Finish(v->cod_mensagem, r);
  return Status::Ok();
}

}  // namespace

Status RunGeneration(const Connection& connection, const GenerationRequest& request,
                     GenerationResult* result) {
  *result = GenerationResult();
  // A copy, so that the revision used can be filled in below while the caller's request stays
  // untouched.
  result->request = request;
  auto item = std::make_unique<ItemData>();
  Status found = ReadItem(connection, request, item.get());
  if (!found.ok()) return found;
  if (result->request.revision.empty())
    result->request.revision = Trim(item->unit.rev_atual.View());
  // Created after the item was read and queried after the calendar, so its count spans the run and
  // the calendar read.
  const FailureTally failures;
  // Both paths return Ok even when the module reported a message; such an outcome shows in
  // message_code, the refusals and the error count.
  Status status = request.engine ? RunEngine(connection, request, *item, result)
                                 : RunRoutine(connection, request, *item, result);
  RowReader reader(connection);
  std::vector<std::string> dates;
  for (const GeneratedOrder& o : result->orders) dates.insert(dates.end(), {o.start, o.need});
  result->calendar = FactoryCalendar(reader).Around(std::move(dates));
  result->errors = failures.count();
  return status;
}

nlohmann::json GenerationJson(const GenerationResult& r) {
  nlohmann::json orders = nlohmann::json::array();
  for (const GeneratedOrder& o : r.orders) {
    nlohmann::json parents = nlohmann::json::array();
    for (const std::string& p : o.parents) parents.push_back(Latin1ToUtf8(p));
    // JSON text must be UTF-8, and the database fields are held in Latin-1, so they are converted
    // here.
    orders.push_back({{"order", Latin1ToUtf8(o.order)},
                      {"item", Latin1ToUtf8(o.item)},
                      {"revision", Latin1ToUtf8(o.revision)},
                      {"quantity", o.quantity},
                      {"start", JsonDate(o.start)},
                      {"need", JsonDate(o.need)},
                      {"parents", parents},
                      {"level", o.level},
                      {"merged", o.merged}});
  }
  nlohmann::json refused = nlohmann::json::array();
  // `text` was converted when the refusal was recorded; a second conversion would garble accented
  // letters.
  for (const RefusedComponent& c : r.refused) {
    refused.push_back({{"item", Latin1ToUtf8(c.item)},
                       {"revision", Latin1ToUtf8(c.revision)},
                       {"parent", c.parent.empty() ? nlohmann::json(nullptr)
                                                   : nlohmann::json(Latin1ToUtf8(c.parent))},
                       {"text", c.text}});
  }
  const GenerationRequest& q = r.request;
  // The request holds the quantity in thousandths: 12500 is written as "12.500".
  Digits<11, 3> quantity;
  quantity.SetScaled(q.quantity);
  return {{"job", "generate"},
          {"mode", q.engine ? "engine" : "routine"},
          {"merge", q.merge},
          {"request",
           {{"item", Latin1ToUtf8(q.item)},
            {"revision", Latin1ToUtf8(q.revision)},
            {"quantity", Amount(quantity.View())},
            {"need", JsonDate(q.need)},
            {"application", Latin1ToUtf8(q.application)},
            {"user", Latin1ToUtf8(q.user)},
            {"program", Latin1ToUtf8(q.program)}}},
          {"orders", orders},
          {"refused", refused},
          {"calendar", CalendarJson(r.calendar)},
          {"message", {{"code", r.message_code}, {"text", r.message_text}}},
          {"errors", r.errors}};
}

}  // namespace fab::host
