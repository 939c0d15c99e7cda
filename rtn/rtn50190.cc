// RTN50190: a date's entry in the factory calendar CPRACALE. A day is a
// production (administrative) working day when its production
// (administrative) sequence is not "000". The entry of a day off goes out
// too, with its message.
#include <array>
#include <string>

#include "frame/base/civil_date.h"
#include "frame/base/dates.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/calendar/calendar.h"
#include "mrp/generation/generation_messages.h"
#include "sys/date_services.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  // Serves twice: its date field holds the key for the select, and the other fields receive the
  // row.
  fab::mrp::DiaCal dia;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// Latin-1, as the record holds it (octal escapes: \307 is a C cedilla).
constexpr std::array<const char*, 7> kDiasDaSemana = {
    "SEGUNDA-FEIRA", "TER\307A-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA",
    "SEXTA-FEIRA",   "S\301BADO",      "DOMINGO"};

// Builds the weekday, a space, the date, a dash and the kind of day, for instance SEXTA-FEIRA, the
// date and SEM EXPEDIENTE when both flags are false. The weekday number indexes the table
// directly, so it has to count from Monday as 0.
std::string Description(const fab::DataCivil& data, bool producao, bool administrativo) {
  std::string text = std::string(kDiasDaSemana[static_cast<std::size_t>(fab::DiaDaSemana(data))]) +
                     " " + fab::DataMostrada(data) + " - ";
  // A hex escape takes in every hex digit that follows it. It works here because a backslash, an O
  // or a space comes next; before a letter from A to F an octal escape is needed.
  if (producao && administrativo) return text + "PRODU\xc7\xc3O E ADMINISTRA\xc7\xc3O";
  if (producao) return text + "S\xd3 PRODU\xc7\xc3O";
  if (administrativo) return text + "S\xd3 ADMINISTRA\xc7\xc3O";
  return text + "SEM EXPEDIENTE";
}

std::int16_t Run(Rtn50190Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("F")) {
    RefuseUnknownFunction("RTN50190", p.funcao, p.cod_mensagem);
    return 0;
  }
  fab::DataCivil data;
  // Checked before the date is turned round for the select. The parsed date is used again for the
  // description.
  if (!fab::DataDoCampoDmy(p.data, &data)) {
    fab::SetMessage(p.cod_mensagem, kInvalidDate);
    return 0;
  }
  fab::mrp::DiaCal& r = ws.dia;
  // The select does not fetch ACALE_DATA, so the record keeps the date put here.
  fab::DmyToYmd(p.data, r.acale_data);
  ws.texto_sql.Begin() << "SELECT ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,"
                          "ACALE_DATA_SEQ,ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = "
                       << fab::Quoted(r.acale_data);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  // Declared outside the block so that it outlives the cycle, which ends before the outcome is
  // judged.
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql,
               {fab::Col(r.acale_ano2), fab::Col(r.acale_seq_prod), fab::Col(r.acale_seq_adm),
                fab::Col(r.acale_seq_ano), fab::Col(r.acale_data_seq), fab::Col(r.acale_periodo)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  // The output parameters keep the caller's values here, as they do after a failed read.
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kDateNotInCalendar);
    return 0;
  }
  // Runs over the bytes of the whole record, and has to come before the sequences are tested and
  // the fields copied out.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  const bool producao = r.DiaProducao();
  const bool administrativo = r.DiaAdministrativo();
  p.ano_planej = r.acale_ano2;
  p.seq_prod = r.acale_seq_prod;
  p.seq_adm = r.acale_seq_adm;
  p.seq_ano = r.acale_seq_ano;
  p.data_seq = r.acale_data_seq;
  p.periodo = r.acale_periodo;
  p.dia_producao.SetScaled(producao ? 1 : 0);
  p.dia_administrativo.SetScaled(administrativo ? 1 : 0);
  p.descricao_dia.Set(Description(data, producao, administrativo));
  // Production alone decides the message: a day worked only by administration gets it too, with
  // DIA-ADMINISTRATIVO at 1.
  if (!producao) fab::SetMessage(p.cod_mensagem, kNotProductionDay);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50190, Rtn50190Params, Run)
