// The planning periods of ten years (TAB-PERIODOS), filled by MRPPAUXC, and
// the rules that round a date to the start of its period or move it to the
// start of the next one.
#ifndef FABRICA_MRP_CALENDAR_PERIODS_H_
#define FABRICA_MRP_CALENDAR_PERIODS_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/base/fields.h"
#include "mrp/calendar/calendar.h"

namespace fab::mrp {

// One period: its number and the first and last administrative and
// production days ("00000000" where the period has none).
struct EntradaPeriodo {
  Digits<3> num_periodo;
  Digits<8> prim_dia_adm;
  Digits<8> ult_dia_adm;
  Digits<8> prim_dia_prod;
  Digits<8> ult_dia_prod;
};
static_assert(sizeof(EntradaPeriodo) == 35);

// The periods of one planning year. Order-period codes "2" to "8" select the
// tables in this order; code "1" is the year itself.
struct BlocoAno {
  Digits<4> ano;
  Digits<3> dias_prod;  // production days of the year (at most 999)
  Digits<8> prim_dia_adm;
  Digits<8> ult_dia_adm;
  Digits<8> prim_dia_prod;
  Digits<8> ult_dia_prod;
  EntradaPeriodo semestres[2];
  EntradaPeriodo quadrimestres[3];
  EntradaPeriodo trimestres[4];
  EntradaPeriodo bimestres[6];
  EntradaPeriodo meses[12];
  EntradaPeriodo quinzenas[25];
  EntradaPeriodo semanas[53];
};
static_assert(sizeof(BlocoAno) == 3714);
static_assert(offsetof(BlocoAno, semestres) == 39);
static_assert(offsetof(BlocoAno, semanas) == 3714 - 53 * 35);

constexpr int kAnosPeriodo = 10;

struct TabPeriodos {
  Text<55> livre;
  Text<2> cod_empresa;
  Text<8> cod_unidade;
  Text<15> tipo_sgbd;
  BlocoAno blocos[kAnosPeriodo];

  // Block `ind_ano` (1 to 10).
  BlocoAno& Bloco(int ind_ano) { return blocos[ind_ano - 1]; }
  const BlocoAno& Bloco(int ind_ano) const { return blocos[ind_ano - 1]; }
  // Every year block to zeros, as before MRPPAUXC fills them.
  void ZeraBlocos();
};
static_assert(sizeof(TabPeriodos) == 37220);
static_assert(offsetof(TabPeriodos, cod_empresa) == 55);
static_assert(offsetof(TabPeriodos, blocos) == 80);

// The period table of order-period code "2" to "8" (entries and their
// count); an empty table for any other code.
struct TabelaPeriodo {
  const EntradaPeriodo* entradas = nullptr;
  int quantidade = 0;
};
TabelaPeriodo TabelaDoCodigo(const BlocoAno& bloco, char codigo);
// The same table to fill (null for a code without periods).
EntradaPeriodo* EntradasDoCodigo(BlocoAno& bloco, char codigo);
int QuantidadeDoCodigo(char codigo);

// What each table stands for, by order-period code: "1" the year, "2"
// semesters, "3" four-month periods, "4" quarters, "5" two-month periods,
// "6" months, "7" fifteen-day periods counted from 1 January (the 25th holds
// the last five or six days), "8" weeks (week 1 runs from 1 January to the
// first Sunday, then Monday to Sunday; a 54th week is part of the 53rd).
// PeriodoDaData gives the number (1 to the table's size) of the period of
// code `codigo` holding `data` (YYYYMMDD); 0 for a code without periods.
// ACALE_PERIODO of the factory calendar numbers the weeks of code "8".
int PeriodoDaData(std::uint32_t data, char codigo);
constexpr char kCodigoPeriodoCalendario = '8';

// LOCALIZA-ANO: the block of `ano` given the current year: 1 for the current
// year minus 3 up to 9 for the current year plus 5; 10 for any other year.
int LocalizaAno(std::uint32_t ano, std::uint32_t ano_atual);

// ARREDONDA-PERIODO: the start of the period of code `codigo` that holds
// `data`, in the first days of `cal` (production or administrative); `data`
// itself when no period start precedes it or the code has no periods.
std::uint32_t ArredondaPeriodo(std::uint32_t data, char codigo, Calendario cal,
                               const BlocoAno& bloco);

// PROXIMO-PERIODO: the first period start later than `data`, or the last
// period start when none is later; periods without a start ("00000000") are
// passed over, and `data` stays when no period has one. No value for a code
// other than "1" to "8".
std::optional<std::uint32_t> ProximoPeriodo(std::uint32_t data, char codigo, Calendario cal,
                                            const BlocoAno& bloco);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_CALENDAR_PERIODS_H_
