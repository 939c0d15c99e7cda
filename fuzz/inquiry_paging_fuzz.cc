// The paging of the inquiry list protocol against a loaded row cache: any
// function code, POS-PAGINA and counters, call after call, never read the
// cache out of bounds, and the page handed back always shows rows loaded,
// in order, ending at the position handed back (SQLite in memory).
#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/db/handles.h"
#include "frame/db/host_api.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"

namespace {

constexpr int kTableRows = 5010;  // past the cache's 5,000

struct Row {
  fab::Text<5> numero;
};

struct PageRow {
  fab::Text<1> marca;
  fab::Text<5> numero;
};

struct Params {
  fab::Text<18> funcao_consulta;
  fab::InquiryPage<PageRow> pagina_consulta;
  fab::Digits<9> pos_pagina;
  fab::Digits<9> qtd_linhas;
  fab::Digits<9> qtd_pagina;
  fab::CodMensagem cod_mensagem;
  fab::TipoSgbd tipo_sgbd;
  fab::Binary4 ambiente_odbc;
  fab::Binary4 conexao_odbc;
};

Row row;
fab::SqlText<200> texto_sql;
int wanted_rows = 0;

class FuzzList final : public fab::ListService<Row, PageRow> {
 public:
  FuzzList() : ListService(row, /*replace_nuls=*/true) {}
  void OpenList(fab::StatementCycle& cycle) override {
    char last[8];
    std::snprintf(last, sizeof(last), "%05d", wanted_rows);
    texto_sql.Begin() << "SELECT N FROM FZROWS WHERE N <= '" << last << "' ORDER BY N";
    cycle.Open(texto_sql, {fab::Col(record().numero)});
  }
  void ResetRow(PageRow& r) override {
    r.marca.Set("");
    r.numero.Set("");
  }
  void FormatRow(const Row& r, PageRow& page_row) override {
    page_row.marca.Set("S");
    page_row.numero = r.numero;
  }
};

Params params;
fab::InquiryList list;

void Connect() {
  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect("DRIVER=SQLite3;Database=:memory:", &env, &conn) != 0) std::abort();
  params.ambiente_odbc.Set(env);
  params.conexao_odbc.Set(conn);
  params.tipo_sgbd.Set("SQLITE");
  SQLHANDLE hdbc = fab::LookupHandle(fab::HandleKind::kConnection, conn);
  SQLHSTMT stmt = nullptr;
  if (SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt) != SQL_SUCCESS) std::abort();
  const std::string create =
      "CREATE TABLE FZROWS AS WITH RECURSIVE C(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM C "
      "WHERE K < " +
      std::to_string(kTableRows) + ") SELECT printf('%05d', K) AS N FROM C";
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)create.c_str(), SQL_NTS))) std::abort();
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// The page ends at POS-PAGINA (or shows the whole list when it is shorter
// than a page): page row r holds entry max(pos, 22) - 22 + r, or is blank.
void CheckPage(std::size_t loaded) {
  const std::size_t pos = params.pos_pagina.Scaled();
  const std::size_t first_page = loaded < fab::kPageRows ? loaded : fab::kPageRows;
  if (pos < first_page || pos > loaded) __builtin_trap();
  const std::size_t top = (pos > fab::kPageRows ? pos : fab::kPageRows) - fab::kPageRows;
  for (std::size_t r = 1; r <= fab::kPageRows; ++r) {
    const PageRow& shown = params.pagina_consulta[r - 1];
    const std::size_t entry = top + r;
    if (entry > loaded) {
      if (!shown.marca.Equals("") || !shown.numero.Equals("")) __builtin_trap();
    } else {
      char expected[8];
      std::snprintf(expected, sizeof(expected), "%05zu", entry);
      if (!shown.marca.Equals("S") || !shown.numero.Equals(expected)) __builtin_trap();
    }
  }
}

const char* const kCodes[] = {"CARREGA-GRUPO", "MONTA-GRUPO", "INICIALIZA", "carrega-grupo", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool connected = (Connect(), true);
  (void)connected;
  if (size < 1) return 0;
  static std::int16_t status = 0;
  static fab::CallSite sysqler("PGMS\\SYSQLER.DLL");
  fab::DbSession db = fab::DbSession::Of(params, sysqler, status);
  FuzzList service;
  // The first byte sets how many rows the list loads; 255 loads past the limit.
  wanted_rows = data[0] == 255 ? kTableRows : data[0];
  params.funcao_consulta.Set("CARREGA-GRUPO");
  params.pos_pagina.SetZero();
  list.Serve(params, service, db);
  const std::size_t loaded = list.rows_loaded();
  if (loaded != (wanted_rows < 5000 ? static_cast<std::size_t>(wanted_rows) : 5000u))
    __builtin_trap();
  if (params.qtd_linhas.Scaled() != loaded) __builtin_trap();
  CheckPage(loaded);
  // Then calls of 28 bytes: a code (or 18 raw characters), POS-PAGINA and
  // the two counters as raw characters.
  for (std::size_t at = 1; at + 28 <= size; at += 28) {
    const std::uint8_t* call = data + at;
    const std::size_t pick = call[0] % 6;
    if (pick < 5) {
      params.funcao_consulta.Set(kCodes[pick]);
    } else {
      std::memcpy(params.funcao_consulta.bytes, call + 1, 18);
    }
    std::memcpy(params.pos_pagina.bytes, call + 1, 9);
    std::memcpy(params.qtd_linhas.bytes, call + 10, 9);
    std::memcpy(params.qtd_pagina.bytes, call + 19, 9);
    const bool paging = params.funcao_consulta.Equals("CARREGA-GRUPO") ||
                        params.funcao_consulta.Equals("MONTA-GRUPO");
    const bool reload = paging && params.pos_pagina.Scaled() == 0;
    list.Serve(params, service, db);
    if (reload && list.rows_loaded() != loaded) __builtin_trap();
    if (paging) CheckPage(list.rows_loaded());
  }
  return 0;
}
