// Calendar dates of the planning calendar: day counts, weekdays and Easter,
// for building the factory calendar and its planning periods.
#ifndef FABRICA_MRP_CIVIL_DATE_H_
#define FABRICA_MRP_CIVIL_DATE_H_

#include <cstdint>

namespace fab::mrp {

struct DataCivil {
  int ano = 0;
  int mes = 0;  // 1..12
  int dia = 0;  // 1..31

  std::uint32_t Ymd() const { return static_cast<std::uint32_t>(ano * 10000 + mes * 100 + dia); }
  static DataCivil DeYmd(std::uint32_t ymd) {
    return {static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
            static_cast<int>(ymd % 100)};
  }
};

// Days since 1 January 1970 (negative before), and back.
std::int64_t DiasCorridos(const DataCivil& data);
DataCivil DataDosDias(std::int64_t dias);

// 0 Monday .. 6 Sunday.
int DiaDaSemana(const DataCivil& data);
// 1 for 1 January.
int DiaDoAno(const DataCivil& data);
// Easter Sunday of a Gregorian year.
DataCivil Pascoa(int ano);

// The factory's running day number (ACALE_DATA_SEQ): 1 on 1 January 2000.
std::uint32_t NumeroDoDia(const DataCivil& data);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_CIVIL_DATE_H_
