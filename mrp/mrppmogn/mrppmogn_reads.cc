// What MRPPMOGN reads itself: who holds a lock it could not take, and the
// dates and parent of each order a generation listed, so that the planner
// sees when each order starts, when it is needed and for which order it
// was made (an item needed by two parents is listed twice).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "frame/base/dates.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrppmogn/mrppmogn_steps.h"

namespace fab::mrppmogn {
namespace {

// Positions after the published 113 characters of a LISTA-ORDENS row.
constexpr std::size_t kStartDateAt = 113;
constexpr std::size_t kNeedDateAt = 121;
constexpr std::size_t kParentAt = 129;
constexpr std::size_t kParentItemAt = 139;

DbSession Session(Window& window, CallSite& sysqler, std::int16_t& status) {
  return DbSession(window.received().tipo_sgbd, window.environment(), window.connection(), sysqler,
                   status);
}

}  // namespace

std::string Steps::LockHolder(Window& window, const char* table, const Text<80>& key) {
  DbSession db = Session(window, sysqler_, status_);
  Text<8> arquivo;
  arquivo.Set(table);
  SqlText<400> sql;
  sql.Begin() << "SELECT ALOCK_MATRICULA,ALOCK_PROGRAMA FROM GRLALOCK WHERE ALOCK_ARQUIVO = "
              << Quoted(arquivo) << " AND ALOCK_CHAVE_ARQ = " << Quoted(key);
  Text<15> matricula;
  Text<8> programa;
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(sql, {Col(matricula), Col(programa)});
  if (cycle.FetchOne() != Lookup::kFound) return "";
  return std::string(matricula.Trimmed()) + " em " + std::string(programa.Trimmed());
}

void Steps::ReadListedOrders(Window& window, std::size_t rows) {
  if (rows == 0) return;
  MrppmognTela& d = dados_;
  // The run's numbers rise; other runs' orders between them are skipped.
  std::map<std::string, std::size_t> row_of;
  Digits<10> lowest = motor_.tab_ordens[0].num_op;
  Digits<10> highest = lowest;
  for (std::size_t i = 0; i < rows; ++i) {
    const Digits<10>& number = motor_.tab_ordens[i].num_op;
    row_of[std::string(number.View())] = i;
    if (number.View() < lowest.View()) lowest = number;
    if (number.View() > highest.View()) highest = number;
  }
  ContextoChamada& c = window.received();
  SqlText<800> sql;
  sql.Begin() << "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AOPSF_DATA_NEC,AOPPA_NUM_OP_PAI FROM CPRAOPSF "
                 "LEFT OUTER JOIN CPRAOPPA ON AOPPA_EMPRESA = AOPSF_EMPRESA AND AOPPA_UNIDADE = "
                 "AOPSF_UNIDADE AND AOPPA_NUM_OP = AOPSF_NUM_OP WHERE AOPSF_EMPRESA = "
              << Quoted(c.cod_empresa) << " AND AOPSF_UNIDADE = " << Quoted(c.cod_unidade)
              << " AND AOPSF_NUM_OP >= " << Quoted(lowest)
              << " AND AOPSF_NUM_OP <= " << Quoted(highest);
  Text<10> numero;
  Digits<8> data_ini;
  Digits<8> data_nec;
  Text<10> pai;
  DbSession db = Session(window, sysqler_, status_);
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(sql, {Col(numero), Col(data_ini), Col(data_nec), Col(pai)});
  while (cycle.Fetch()) {
    const auto found = row_of.find(std::string(numero.View()));
    if (found == row_of.end()) continue;
    char* row = d.lista_ordens[found->second].bytes;
    Digits<8> dmy;
    MoveDateColumn(data_ini, dmy);
    std::memcpy(row + kStartDateAt, dmy.bytes, 8);
    MoveDateColumn(data_nec, dmy);
    std::memcpy(row + kNeedDateAt, dmy.bytes, 8);
    if (pai.IsBlank()) continue;
    std::memcpy(row + kParentAt, pai.bytes, 10);
    const auto parent = row_of.find(std::string(pai.View()));
    if (parent != row_of.end())
      std::memcpy(row + kParentItemAt, motor_.tab_ordens[parent->second].cod_item.bytes, 16);
  }
}

}  // namespace fab::mrppmogn
