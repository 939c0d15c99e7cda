/*
 * Shows two jobs on an open connection: it reads the planning parameters of five items through
 * RTN50150 into a table, then reschedules two order lines. A module that cannot be loaded or a
 * rescheduling that returns non-zero ends the demo with status 1. The second line starts as a copy
 * of the first, so fields not overwritten are shared.
 */
#include "host/demo_command.h"

#include <cstdio>
#include <string>

#include "frame/base/clock.h"

#include "frame/base/civil_date.h"
#include "frame/db/host_api.h"
#include "host/call_command.h"
#include "host/catalog.h"
#include "host/reschedule_command.h"

namespace fab::host {

int RunDemoCommand(const Connection& connection, const char* program) {
  std::printf("fabrica demo on the %s\n\n", connection.description().c_str());
  std::printf("Planning parameters of the demo items (RTN50150, function \"1\"):\n\n");
  // The column widths must match those of the row printed in the loop.
  std::printf("%-16s %-5s %-9s %-5s %-6s %-5s %10s %10s %10s %-4s %-5s\n", "item", "abc",
              "last inv.", "lead", "cycle", "antic", "econ. lot", "max lot", "multiple", "appl",
              "msg");
  const char* items[] = {"PA-1000", "SA-2000", "MP-3000", "O'RING-50", "PE-4000"};
  // The id is a row of the catalog, so the pointer is not null here; dropping that row would break
  // the dereference below.
  const ModuleInfo* rtn50150 = FindModule("RTN50150");
  for (const char* item : items) {
    // A new record for each item starts with blank fields, so one item's answers cannot show up in
    // the next row.
    CallRecord record(*rtn50150);
    record.FillTrailing(connection);
    (void)record.Set("COD-EMPRESA", "01");
    (void)record.Set("COD-UNIDADE", "SP01");
    (void)record.Set("FUNCAO", "1");
    (void)record.Set("COD-ITEM", item);
    // Other return values still print a row, where the last column carries the routine's message
    // code.
    if (record.Call() == FAB_NOT_RESOLVED) {
      std::fprintf(stderr, "fabrica demo: RTN50150 could not be loaded (reason above)\n");
      return 1;
    }
    std::printf("%-16s %-5s %-9s %-5s %-6s %-5s %10s %10s %10s %-4s %-5s\n", item,
                record.Value("CLASSE-ABC").c_str(), record.Value("DATA-ULT-INV").c_str(),
                record.Value("PRZ-ENTREGA").c_str(), record.Value("CICLO-FAB").c_str(),
                record.Value("ANTECIPACAO").c_str(), record.Value("LT-ECONOMICO").c_str(),
                record.Value("LOTE-MAXIMO").c_str(), record.Value("PED-MULTIPLO").c_str(),
                record.Value("TIPO-APLC").c_str(), record.Value("COD-MENSAGEM").c_str());
  }
  std::printf("\nPE-4000 has no parameters on file: the routine answers with its defaults.\n");

  // Rescheduling: a delivery four weeks from today is too close for the
  // components' lead times, so the passes move it later.
  const Now now = ClockNow();
  const std::uint32_t today = static_cast<std::uint32_t>(std::stoul(std::string(now.Date())));
  // Adding to a day count instead of to the date's digits carries over month ends: 20270215 plus
  // 28 days gives 20270315.
  const fab::DataCivil due = fab::DataDosDias(fab::DiasCorridos(fab::DataCivil::DeYmd(today)) + 28);
  RescheduleOptions line;
  line.application = "PEDIDO-4711";
  line.product = "PA-2000";
  line.revision = "01";
  line.contracted = "20270331";
  line.priority = "1";
  line.root = "EV-0001";
  // The forecast follows the clock, so the dates shown change from day to day, while the
  // contracted dates are fixed.
  line.forecast = std::to_string(due.Ymd());
  std::printf(
      "\nRescheduling (MRPPEVDT), delivery asked for %04d-%02d-%02d, with readjustment:\n\n",
      due.ano, due.mes, due.dia);
  if (Reschedule(connection, line) != 0) return 1;
  RescheduleOptions fixed = line;
  fixed.contracted = "20270430";
  fixed.priority = "2";
  fixed.root = "EV-0101";
  std::printf("\nThe second line holds a fixed event (EV-0102): one pass, its dates kept:\n\n");
  if (Reschedule(connection, fixed) != 0) return 1;
  std::printf("\nTry: %s call RTN50150 FUNCAO=7 COD-ITEM=MP-3000\n", program);
  std::printf(
      "     %s reschedule --application PEDIDO-4711 --product PA-2000 --revision 01 \\\n"
      "         --contracted 2027-03-31 --priority 1 --root EV-0001 --no-readjust\n",
      program);
  return 0;
}

}  // namespace fab::host
