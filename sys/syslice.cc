// SYSLICE: the slice of a character column in each database's words. The
// expression is built from the caller's column name as it stands; callers
// pass column names of their own statements, never user input.
#include "sys/syslice.h"

#include <string>

#include "frame/base/report.h"

namespace {

// Chooses the syntax by database kind. For column COL, start 3 and length 4 it gives
// SUBSTRING(COL,3,4), SUBSTRING(COL FROM 3 FOR 4) for POSTGRESQL, and substr(COL,3,4) for any kind
// not listed.
std::string SliceExpression(const SysliceParams& p) {
  const std::string column(p.nome_coluna.Trimmed());
  const std::string start = std::to_string(p.inicio.Scaled());
  const std::string length = std::to_string(p.tamanho.Scaled());
  const fab::Text<15>& kind = p.tipo_sgbd;
  if (kind.Equals("SQLSERVER") || kind.Equals("SYBASESRV") || kind.Equals("SYBASEANY"))
    return "SUBSTRING(" + column + "," + start + "," + length + ")";
  if (kind.Equals("POSTGRESQL"))
    return "SUBSTRING(" + column + " FROM " + start + " FOR " + length + ")";
  return "substr(" + column + "," + start + "," + length + ")";
}

// The name goes into the expression unquoted, so only letters, digits, underscores and dots pass:
// T.COL is accepted, a name with a space, quote or parenthesis is not.
bool IsColumnName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::int16_t Run(SysliceParams& p) {
  // Cleared first, so a refused call leaves blanks rather than the expression of an earlier one.
  p.expressao.Set("");
  // Start and length must both be at least 1, and their digits are checked before their values are
  // read.
  if (!IsColumnName(p.nome_coluna.Trimmed()) || !p.inicio.IsNumeric() || !p.tamanho.IsNumeric() ||
      p.inicio.Scaled() == 0 || p.tamanho.Scaled() == 0) {
    fab::Report("SYSLICE", "column \"" + std::string(p.nome_coluna.Trimmed()) + "\", start \"" +
                               std::string(p.inicio.View()) + "\" and length \"" +
                               std::string(p.tamanho.View()) +
                               "\" do not make a slice; no expression");
    return -1;
  }
  const std::string expression = SliceExpression(p);
  // Measured before the field is filled, so the caller gets a whole expression or none.
  if (expression.size() > sizeof p.expressao.bytes) {
    fab::Report("SYSLICE", "the expression " + expression + " does not fit 52 characters");
    return -1;
  }
  p.expressao.Set(expression);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYSLICE, SysliceParams, Run)
