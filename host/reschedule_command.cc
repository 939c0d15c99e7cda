#include "host/reschedule_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "frame/base/clock.h"
#include "frame/base/dates.h"
#include "frame/base/file_handler.h"
#include "frame/base/latin1.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "host/command_support.h"
#include "host/options.h"
#include "mrp/mrppevdt/mrppevdt.h"
#include "mrp/mrppevdt/request_record.h"

namespace fab::host {
namespace {

struct EventDates {
  std::string inicio;
  std::string termino;
  std::string limite;
};

// What a job sent that this command reports: the events written and how
// many times the top event was (once a pass).
struct Observed {
  std::string root_literal;  // "AEVEN_NUM_EVENTO = '<root>'" as the module writes it
  int passes = 0;
  std::set<std::string> events;
};

void Observe(const char* text, void* context) {
  auto* seen = static_cast<Observed*>(context);
  const std::string_view s(text);
  if (s.rfind("UPDATE PLNAEVEN ", 0) != 0) return;
  const std::size_t key = s.rfind("AEVEN_NUM_EVENTO = '");
  if (key == std::string_view::npos) return;
  std::string num;
  for (std::size_t i = key + 20; i < s.size(); ++i) {
    if (s[i] == '\'') {
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        num += '\'';
        ++i;
        continue;
      }
      break;
    }
    num += s[i];
  }
  if (s.substr(key) == seen->root_literal) ++seen->passes;
  seen->events.insert(Trim(num));
}

std::map<std::string, EventDates> ReadEvents(RowReader& reader, const Text<2>& company,
                                             const Text<8>& unit) {
  SqlText<400> sql;
  sql.Begin() << "SELECT AEVEN_NUM_EVENTO,AEVEN_DATA_INICIO,AEVEN_DATA_TERMINO,AEVEN_DATA_LIMITE "
                 "FROM PLNAEVEN WHERE AEVEN_EMPRESA = "
              << Quoted(company) << " AND AEVEN_UNIDADE = " << Quoted(unit);
  std::map<std::string, EventDates> events;
  for (auto& row : reader.Rows(sql, 4, 10)) events[row[0]] = {row[1], row[2], row[3]};
  return events;
}

std::string ReadForecast(RowReader& reader, const Text<2>& company, const Text<8>& unit,
                         const mrp::RegPedido& r) {
  Digits<8> contracted;
  DmyToYmd(r.data_entre_cont, contracted);
  SqlText<600> sql;
  sql.Begin() << "SELECT AMSET_ENTREG_PREV FROM VNDAMSET WHERE AMSET_EMPRESA = " << Quoted(company)
              << " AND AMSET_UNIDADE = " << Quoted(unit)
              << " AND AMSET_APLICACAO = " << Quoted(r.aplicacao)
              << " AND AMSET_PRODUTO = " << Quoted(r.produto)
              << " AND AMSET_REV = " << Quoted(r.revisao)
              << " AND AMSET_ENTRE_CONT = " << Quoted(contracted)
              << " AND AMSET_PRIORIDADE = " << Quoted(r.prioridade);
  const auto rows = reader.Rows(sql, 1, 8);
  return rows.empty() ? "" : Latin1ToUtf8(rows[0][0]);
}

// Day numbers to dates, from the factory calendar.
std::map<std::string, std::string> ReadDays(RowReader& reader) {
  SqlText<200> sql;
  sql.Begin() << "SELECT ACALE_DATA_SEQ,ACALE_DATA FROM CPRACALE";
  std::map<std::string, std::string> days;
  for (auto& row : reader.Rows(sql, 2, 8)) days[row[0]] = row[1];
  return days;
}

std::string MessageText(RowReader& reader, const CodMensagem& code) {
  SqlText<200> sql;
  sql.Begin() << "SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = " << Quoted(code);
  const auto rows = reader.Rows(sql, 1, 62);
  return rows.empty() ? "" : Latin1ToUtf8(rows[0][0]);
}

// A temporary file for this job; "" when none could be made.
std::string TemporaryFile(const char* stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + ".XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

mrp::RegPedido RequestFrom(const RescheduleOptions& o, const std::string& flag_file,
                           const std::string& forecast) {
  mrp::RegPedido r;
  r.livre.Set("fabrica reschedule");
  r.num_slot.SetScaled(o.slot);
  r.arq_sinal.Set(flag_file);
  r.aplicacao.Set(o.application);
  r.produto.Set(o.product);
  r.revisao.Set(o.revision);
  YmdToDmy(o.contracted.data(), r.data_entre_cont.bytes);
  r.prioridade.Set(o.priority);
  r.ind_antecipa.Set(o.bring_forward ? "S" : "N");
  r.ind_reajuste.Set(o.readjust ? "S" : "N");
  YmdToDmy(forecast.data(), r.data_entreg_prev.bytes);
  r.num_evento_raiz.Set(o.root);
  return r;
}

std::string DateOfDay(const std::map<std::string, std::string>& days, const std::string& day) {
  const auto found = days.find(day);
  return found != days.end() ? ShownDate(found->second) : "day " + day;
}

}  // namespace

void AddRescheduleOptions(CLI::App& command, RescheduleOptions* o) {
  const mrp::RegPedido r;
  auto text = [&](const char* name, std::string* value, std::size_t width, const char* help) {
    command.add_option(name, *value, help)->check(TextOption(width))->type_name("TEXT");
  };
  text("--application", &o->application, sizeof(r.aplicacao), "the schedule line's application");
  text("--product", &o->product, sizeof(r.produto), "its product");
  text("--revision", &o->revision, sizeof(r.revisao), "the product's revision");
  command.add_option("--contracted", o->contracted, "its contracted delivery date")
      ->transform(DateOption())
      ->type_name("DATE");
  text("--priority", &o->priority, sizeof(r.prioridade), "its priority");
  text("--root", &o->root, sizeof(r.num_evento_raiz), "the top event of its tree");
  command
      .add_option("--forecast", o->forecast,
                  "current forecast delivery date (default: the line's on file)")
      ->transform(DateOption())
      ->type_name("DATE");
  command.add_flag_callback(
      "--readjust", [o] { o->readjust = true; },
      "move the delivery date until no component starts in the past (the default)");
  command.add_flag_callback(
      "--no-readjust", [o] { o->readjust = false; }, "compute the dates once");
  command.add_flag("--bring-forward", o->bring_forward, "the delivery date may also come earlier");
  command
      .add_option("--request", o->request_file,
                  "run an existing request file instead of the line above")
      ->type_name("FILE");
  command
      .add_option("--flag", o->flag_file,
                  "completion-flag file, which jobs may share (default: a temporary file)")
      ->type_name("FILE");
  command.add_option("--slot", o->slot, "the job's record in the completion-flag file")
      ->transform(ScaledOption(9, 0, 1, 99))
      ->type_name("N");
  text("--company", &o->company, 2, "company");
  text("--unit", &o->unit, 8, "unit");
}

Status CheckRescheduleOptions(RescheduleOptions* o) {
  if (!o->request_file.empty()) return Status::Ok();
  const std::pair<const char*, const std::string*> required[] = {
      {"--application", &o->application}, {"--product", &o->product},
      {"--revision", &o->revision},       {"--contracted", &o->contracted},
      {"--priority", &o->priority},       {"--root", &o->root}};
  for (const auto& [name, value] : required)
    if (value->empty())
      return Status::InvalidInput(std::string(name) + " is required (or --request FILE)");
  return Status::Ok();
}

int Reschedule(const Connection& connection, const RescheduleOptions& o) {
  RowReader reader(connection);
  const Text<2> company(o.company);
  const Text<8> unit(o.unit);

  // The request: from the options, or as the given file holds it.
  mrp::RegPedido request;
  std::string request_file = o.request_file;
  std::string temporary_request;
  std::string temporary_flag;
  if (!request_file.empty()) {
    std::string record;
    const FileStatus status = ReadFirstRecord(request_file, sizeof(request), &record);
    if (!status.ok()) {
      std::fprintf(stderr, "fabrica reschedule: request file %s: status %s (%s)\n",
                   request_file.c_str(), std::string(status.View()).c_str(),
                   std::string(FileStatusMeaning(status)).c_str());
      return 1;
    }
    std::memcpy(&request, record.data(), sizeof(request));
  } else {
    std::string flag_file = o.flag_file;
    if (flag_file.empty()) flag_file = temporary_flag = TemporaryFile("fabrica-flag");
    request = RequestFrom(o, flag_file, "00000000");
    std::string forecast = o.forecast;
    if (forecast.empty()) forecast = ReadForecast(reader, company, unit, request);
    if (forecast.size() != 8 || !IsValidClockSetting(forecast)) {
      std::fprintf(stderr,
                   "fabrica reschedule: the schedule line has no forecast delivery date on "
                   "file; give --forecast\n");
      return 1;
    }
    request = RequestFrom(o, flag_file, forecast);
    request_file = temporary_request = TemporaryFile("fabrica-request");
    std::ofstream out(request_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&request), sizeof(request));
    out << '\n';
    if (request_file.empty() || !out) {
      std::fprintf(stderr, "fabrica reschedule: cannot write the request file\n");
      return 1;
    }
  }
  const std::string flag_file = Trim(request.arq_sinal.View());
  const auto slot = static_cast<std::uint32_t>(request.num_slot.Scaled());
  const FileStatus prepared = PrepareOneCharRecord(flag_file, slot, '0', "01");
  if (!prepared.ok()) {
    std::fprintf(stderr, "fabrica reschedule: completion-flag file %s record %u: status %s (%s)\n",
                 flag_file.c_str(), slot, std::string(prepared.View()).c_str(),
                 std::string(FileStatusMeaning(prepared)).c_str());
    return 1;
  }

  const std::string root = Trim(request.num_evento_raiz.View());
  std::printf("Rescheduling line %s / %s rev %s, contracted %s, priority %s; top event %s\n",
              Trim(request.aplicacao.View()).c_str(), Trim(request.produto.View()).c_str(),
              Trim(request.revisao.View()).c_str(),
              ShownDate(std::string(request.data_entre_cont.View().substr(4, 4)) +
                        std::string(request.data_entre_cont.View().substr(2, 2)) +
                        std::string(request.data_entre_cont.View().substr(0, 2)))
                  .c_str(),
              Trim(request.prioridade.View()).c_str(), root.c_str());
  const std::string forecast_before = ReadForecast(reader, company, unit, request);
  const std::map<std::string, EventDates> before = ReadEvents(reader, company, unit);

  // The job, as a caller runs it.
  Observed seen;
  // The top event's literal as the module writes it, quotes doubled.
  seen.root_literal = "AEVEN_NUM_EVENTO = '";
  for (char c : request.num_evento_raiz.View())
    seen.root_literal += c == '\'' ? "''" : std::string(1, c);
  seen.root_literal += "'";
  MrppevdtParams::Values v;
  v.area_chamador_1.Set("FABRICA");
  v.arq_pedido.Set(request_file);
  SetMessage(v.cod_mensagem, "00000");
  v.cod_empresa = company;
  v.cod_unidade = unit;
  v.tipo_sgbd = connection.kind();
  v.ambiente_odbc = connection.environment();
  v.conexao_odbc = connection.connection();
  // The job's failures and those of the reads that show its result.
  const FailureTally job_failures;
  ObserveStatements(Observe, &seen);
  CallSite mrppevdt("PGMS\\MRP\\MRPPEVDT.DLL");
  const std::int16_t rc = mrppevdt.CallWith(v);
  ObserveStatements(nullptr, nullptr);
  if (!temporary_request.empty()) std::remove(temporary_request.c_str());
  if (rc == kNotResolved) {
    std::fprintf(stderr, "fabrica reschedule: MRPPEVDT could not be loaded (reason above)\n");
    if (!temporary_flag.empty()) std::remove(temporary_flag.c_str());
    return 1;
  }

  char flag = ' ';
  const bool flagged = ReadOneCharRecord(flag_file, slot, &flag).ok() && flag == '1';
  if (!temporary_flag.empty()) std::remove(temporary_flag.c_str());
  const std::map<std::string, EventDates> after = ReadEvents(reader, company, unit);
  const std::map<std::string, std::string> days = ReadDays(reader);

  // A statement that failed wrote nothing, whatever was sent.
  const std::uint64_t failures = job_failures.count();
  std::printf("passes made: %d\n", seen.passes);
  if (failures == 0) {
    std::printf("events rewritten: %zu\n", seen.events.size());
  } else {
    std::printf(
        "events sent to be rewritten: %zu, with %llu database or file errors: the dates "
        "below are those on file\n",
        seen.events.size(), static_cast<unsigned long long>(failures));
  }
  if (!seen.events.empty()) {
    std::printf("  %-10s  %-25s  %-25s  %s\n", "event", "start", "end", "limit");
    auto change = [&days](const std::string& old_day, const std::string& new_day) {
      const std::string was = DateOfDay(days, old_day);
      const std::string now = DateOfDay(days, new_day);
      return old_day == new_day ? now + " (same)" : was + " -> " + now;
    };
    for (const auto& [num, dates] : after) {
      if (seen.events.count(num) == 0) continue;
      const auto old = before.find(num);
      const EventDates was = old != before.end() ? old->second : EventDates{};
      std::printf(
          "  %-10s  %-25s  %-25s  %s\n", num.c_str(), change(was.inicio, dates.inicio).c_str(),
          change(was.termino, dates.termino).c_str(), change(was.limite, dates.limite).c_str());
    }
  }
  const std::string forecast_after = ReadForecast(reader, company, unit, request);
  std::printf("forecast delivery date: %s -> %s\n", ShownDate(forecast_before).c_str(),
              ShownDate(forecast_after).c_str());
  if (failures != 0) {
    std::printf("the job did not succeed: it met database or file errors (see above)\n");
    return 1;
  }
  if (!flagged) {
    std::printf("the job did not finish: completion flag %s record %u not written (see above)\n",
                flag_file.c_str(), slot);
    return 1;
  }
  if (temporary_flag.empty())
    std::printf("completion flag: written (%s record %u)\n", flag_file.c_str(), slot);
  else
    std::printf("completion flag: written\n");
  if (HasMessage(v.cod_mensagem)) {
    std::printf("message %s: %s\n", std::string(v.cod_mensagem.View()).c_str(),
                MessageText(reader, v.cod_mensagem).c_str());
    return 1;
  }
  return 0;
}

}  // namespace fab::host
