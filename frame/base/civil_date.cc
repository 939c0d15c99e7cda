/*
 * Turns Gregorian dates into a running day count and back, and rests most other answers on that
 * count: a date is valid when it survives the round trip, and weekdays, days of the year and
 * factory day numbers are remainders or differences of counts. Easter is worked out from the year
 * alone. No state is kept.
 */
#include "frame/base/civil_date.h"

#include <cstdio>

namespace fab {

// Days from civil and back: the era-based method (eras of 400 years, years
// counted from March so that the leap day ends the year).
std::int64_t DiasCorridos(const DataCivil& data) {
  const std::int64_t ano = data.ano - (data.mes <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first: year -1 belongs to era
  // -1, not era 0.
  const std::int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
  const std::int64_t ano_da_era = ano - era * 400;
  const std::int64_t mes = data.mes > 2 ? data.mes - 3 : data.mes + 9;
  // The fraction yields the days before each month counted from March: 0 for March, 31 for April,
  // 61 for May.
  const std::int64_t dia_do_ano = (153 * mes + 2) / 5 + data.dia - 1;
  const std::int64_t dia_da_era = ano_da_era * 365 + ano_da_era / 4 - ano_da_era / 100 + dia_do_ano;
  // For 1 January 1970 this is 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dia_da_era - 719468;
}

DataCivil DataDosDias(std::int64_t dias) {
  dias += 719468;
  const std::int64_t era = (dias >= 0 ? dias : dias - 146096) / 146097;
  const std::int64_t dia_da_era = dias - era * 146097;
  // Leap days come out before dividing by 365; otherwise day 1460, a 29 February, would open year
  // 4 instead of closing year 3.
  const std::int64_t ano_da_era =
      (dia_da_era - dia_da_era / 1460 + dia_da_era / 36524 - dia_da_era / 146096) / 365;
  const std::int64_t dia_do_ano =
      dia_da_era - (365 * ano_da_era + ano_da_era / 4 - ano_da_era / 100);
  const std::int64_t mp = (5 * dia_do_ano + 2) / 153;
  const int dia = static_cast<int>(dia_do_ano - (153 * mp + 2) / 5 + 1);
  const int mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int ano = static_cast<int>(ano_da_era + era * 400 + (mes <= 2 ? 1 : 0));
  return {ano, mes, dia};
}

// A day past the end of its month comes back as another date.
bool DataValida(const DataCivil& data) {
  if (data.ano < 1 || data.mes < 1 || data.mes > 12 || data.dia < 1) return false;
  const DataCivil volta = DataDosDias(DiasCorridos(data));
  return volta.ano == data.ano && volta.mes == data.mes && volta.dia == data.dia;
}

int DiaDaSemana(const DataCivil& data) {
  // 1 January 1970 was a Thursday.
  const std::int64_t resto = (DiasCorridos(data) + 3) % 7;
  // Early dates leave a negative remainder: 28 December 1969 is day -4, giving -1, then 6, Sunday.
  return static_cast<int>(resto < 0 ? resto + 7 : resto);
}

int DiaDoAno(const DataCivil& data) {
  return static_cast<int>(DiasCorridos(data) - DiasCorridos({data.ano, 1, 1})) + 1;
}

DataCivil Pascoa(int ano) {
  // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
  const int a = ano % 19;
  const int b = ano / 100;
  const int c = ano % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  // For 2024, h = 4, l = 5 and m = 0 make 123: month 3, day 30 + 1, so 31 March.
  const int mes = (h + l - 7 * m + 114) / 31;
  const int dia = (h + l - 7 * m + 114) % 31 + 1;
  return {ano, mes, dia};
}

std::uint32_t NumeroDoDia(const DataCivil& data) {
  return static_cast<std::uint32_t>(DiasCorridos(data) - DiasCorridos({2000, 1, 1}) + 1);
}

std::string DataMostrada(const DataCivil& data) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", data.dia, data.mes, data.ano);
  return text;
}

}  // namespace fab
