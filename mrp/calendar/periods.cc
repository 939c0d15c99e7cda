/*
 * Turns a date into a period number, and moves it back to its period's start or on to a later one.
 * A one-character code picks a table inside a year block, and both moves walk that table's start
 * dates, treating a zero start as absent. They look only at the block passed in, so the caller
 * chooses the year first; LocalizaAno gives the one-based index that Bloco expects.
 */
#include "mrp/calendar/periods.h"

#include <algorithm>

#include "frame/base/civil_date.h"

namespace fab::mrp {
namespace {

// Any calendar other than kProducao, kNenhum included, reads the administrative start.
std::uint32_t PrimeiroDia(const EntradaPeriodo& entrada, Calendario cal) {
  const Digits<8>& dia =
      cal == Calendario::kProducao ? entrada.prim_dia_prod : entrada.prim_dia_adm;
  return static_cast<std::uint32_t>(dia.Scaled());
}

std::uint32_t PrimeiroDiaDoAno(const BlocoAno& bloco, Calendario cal) {
  const Digits<8>& dia = cal == Calendario::kProducao ? bloco.prim_dia_prod : bloco.prim_dia_adm;
  return static_cast<std::uint32_t>(dia.Scaled());
}

}  // namespace

// Fills with the character '0', not binary zero, because the fields hold digits as text; the
// fields ahead of the blocks keep their contents.
void TabPeriodos::ZeraBlocos() {
  char* bytes = reinterpret_cast<char*>(blocos);
  std::fill(bytes, bytes + sizeof(blocos), '0');
}

// The table of a code in a block, const or not.
template <class Bloco>
auto Entradas(Bloco& bloco, char codigo) -> decltype(&bloco.semestres[0]) {
  switch (codigo) {
    case '2':
      return bloco.semestres;
    case '3':
      return bloco.quadrimestres;
    case '4':
      return bloco.trimestres;
    case '5':
      return bloco.bimestres;
    case '6':
      return bloco.meses;
    case '7':
      return bloco.quinzenas;
    case '8':
      return bloco.semanas;
    default:
      return nullptr;
  }
}

// These counts must equal the array sizes in BlocoAno, since the loops below index the tables by
// them.
int QuantidadeDoCodigo(char codigo) {
  switch (codigo) {
    case '2':
      return 2;
    case '3':
      return 3;
    case '4':
      return 4;
    case '5':
      return 6;
    case '6':
      return 12;
    case '7':
      return 25;
    case '8':
      return 53;
    default:
      return 0;
  }
}

TabelaPeriodo TabelaDoCodigo(const BlocoAno& bloco, char codigo) {
  return {Entradas(bloco, codigo), QuantidadeDoCodigo(codigo)};
}

EntradaPeriodo* EntradasDoCodigo(BlocoAno& bloco, char codigo) {
  return Entradas(bloco, codigo);
}

int PeriodoDaData(std::uint32_t data, char codigo) {
  const DataCivil civil = DataCivil::DeYmd(data);
  switch (codigo) {
    case '1':
      return 1;
    case '2':
      return (civil.mes - 1) / 6 + 1;
    case '3':
      return (civil.mes - 1) / 4 + 1;
    case '4':
      return (civil.mes - 1) / 3 + 1;
    case '5':
      return (civil.mes - 1) / 2 + 1;
    case '6':
      return civil.mes;
    case '7':
      // Needs no cap: day 360 gives 24, and days 361 to 366 give 25.
      return (DiaDoAno(civil) - 1) / 15 + 1;
    case '8': {
      // Adding the weekday of 1 January makes weeks turn on Mondays. If the year starts on a
      // Wednesday (2), 5 January gives 6 / 7 + 1 = 1 and 6 January gives 7 / 7 + 1 = 2. A leap
      // year starting on a Sunday reaches 371 / 7 + 1 = 54, hence the cap.
      const int semana = (DiaDoAno(civil) - 1 + DiaDaSemana({civil.ano, 1, 1})) / 7 + 1;
      return std::min(semana, 53);
    }
    default:
      return 0;
  }
}

int LocalizaAno(std::uint32_t ano, std::uint32_t ano_atual) {
  // Index 1 is the current year minus 3; unsigned wrap sends earlier years
  // past index 9.
  const std::uint32_t posicao = ano + 3 - ano_atual;
  // With 2024 as current year, 2021 gives 1, 2029 gives 9 and 2030 falls to 10.
  return ano + 3 >= ano_atual && posicao <= 8 ? static_cast<int>(posicao) + 1 : kAnosPeriodo;
}

std::uint32_t ArredondaPeriodo(std::uint32_t data, char codigo, Calendario cal,
                               const BlocoAno& bloco) {
  if (codigo == '1') {
    const std::uint32_t inicio = PrimeiroDiaDoAno(bloco, cal);
    return inicio != 0 && data >= inicio ? inicio : data;
  }
  const TabelaPeriodo tabela = TabelaDoCodigo(bloco, codigo);
  // Going from the last period down, the first start not after the date is the nearest one,
  // provided starts ascend.
  for (int k = tabela.quantidade; k > 0; --k) {
    const std::uint32_t inicio = PrimeiroDia(tabela.entradas[k - 1], cal);
    if (inicio != 0 && data >= inicio) return inicio;
  }
  return data;
}

std::optional<std::uint32_t> ProximoPeriodo(std::uint32_t data, char codigo, Calendario cal,
                                            const BlocoAno& bloco) {
  if (codigo == '1') {
    const std::uint32_t inicio = PrimeiroDiaDoAno(bloco, cal);
    return inicio != 0 ? inicio : data;
  }
  const TabelaPeriodo tabela = TabelaDoCodigo(bloco, codigo);
  if (tabela.quantidade == 0) return std::nullopt;
  // A period without a working day has no start and never becomes the date.
  std::uint32_t candidato = 0;
  // Stops once a start passes the date; otherwise the last nonzero start stays, even if it is
  // earlier than the date.
  for (int k = 0; k < tabela.quantidade && candidato <= data; ++k) {
    const std::uint32_t inicio = PrimeiroDia(tabela.entradas[k], cal);
    if (inicio != 0) candidato = inicio;
  }
  return candidato != 0 ? candidato : data;
}

}  // namespace fab::mrp
