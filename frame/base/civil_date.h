// Gregorian calendar dates: validity, day counts, weekdays and Easter. The
// clock checks its setting with them; the factory calendar and its planning
// periods are built with them.
#ifndef FABRICA_FRAME_BASE_CIVIL_DATE_H_
#define FABRICA_FRAME_BASE_CIVIL_DATE_H_

#include <cstdint>
#include <string>

namespace fab {

struct DataCivil {
  int ano = 0;
  int mes = 0;  // 1..12
  int dia = 0;  // 1..31

  std::uint32_t Ymd() const { return static_cast<std::uint32_t>(ano * 10000 + mes * 100 + dia); }
  static DataCivil DeYmd(std::uint32_t ymd) {
    return {static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
            static_cast<int>(ymd % 100)};
  }
  // From the DDMMYYYY form of interface records.
  static DataCivil DeDmy(std::uint32_t dmy) {
    return {static_cast<int>(dmy % 10000), static_cast<int>(dmy / 10000 % 100),
            static_cast<int>(dmy / 1000000)};
  }
};

// True for a date that exists (year 1 on).
bool DataValida(const DataCivil& data);

// Days since 1 January 1970 (negative before), and back.
std::int64_t DiasCorridos(const DataCivil& data);
DataCivil DataDosDias(std::int64_t dias);

// "DD/MM/YYYY", as dates are shown to people.
std::string DataMostrada(const DataCivil& data);

// 0 Monday .. 6 Sunday.
int DiaDaSemana(const DataCivil& data);
// 1 for 1 January.
int DiaDoAno(const DataCivil& data);
// Easter Sunday of a Gregorian year.
DataCivil Pascoa(int ano);

// The factory's running day number (ACALE_DATA_SEQ): 1 on 1 January 2000.
std::uint32_t NumeroDoDia(const DataCivil& data);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_CIVIL_DATE_H_
