#include "host/demo_command.h"

#include <cstdio>
#include <string>

#include "frame/host_api.h"
#include "host/call_command.h"
#include "host/catalog.h"

namespace fab::host {

int RunDemoCommand(const Connection& connection, const char* program) {
  std::printf("fabrica demo on the %s\n\n", connection.description().c_str());
  std::printf("Planning parameters of the demo items (RTN50150, function \"1\"):\n\n");
  std::printf("%-16s %-5s %-9s %-5s %-6s %-5s %10s %10s %10s %-4s %-5s\n", "item", "abc",
              "last inv.", "lead", "cycle", "antic", "econ. lot", "max lot", "multiple", "appl",
              "msg");
  const char* items[] = {"PA-1000", "SA-2000", "MP-3000", "O'RING-50", "PE-4000"};
  const ModuleSpec* rtn50150 = FindModule("RTN50150");
  for (const char* item : items) {
    CallRecord record(*rtn50150);
    record.FillTrailing(connection);
    (void)record.Set("COD-EMPRESA", "01");
    (void)record.Set("COD-UNIDADE", "SP01");
    (void)record.Set("FUNCAO", "1");
    (void)record.Set("COD-ITEM", item);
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
  std::printf("Try: %s call RTN50150 FUNCAO=7 COD-ITEM=MP-3000\n", program);
  return 0;
}

}  // namespace fab::host
