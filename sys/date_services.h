// The date services a window checks a typed date with:
//   SYCONVM ("PGMS\SYCONVM.DLL"): is an 8-digit DDMMYYYY a real calendar
//     date (kInvalidDate otherwise); no database.
//   SYTSTAMP ("PGMS\SYTSTAMP.DLL"), function "3": the date as a 10-digit
//     count of seconds from 1970-01-01 00:00 UTC to its midnight
//     (kDateOutOfStampRange for a date the count cannot hold).
//   RTN50190 ("PGMS\RTN\RTN50190.DLL"), function "F": the date's entry in
//     the factory calendar CPRACALE (planning year, production,
//     administrative and year sequences, day number, period), whether it is a
//     production and an administrative working day (1/0) and a description;
//     a date the calendar lacks gets kDateNotInCalendar, one that is not a
//     production working day kNotProductionDay.
#ifndef FABRICA_SYS_DATE_SERVICES_H_
#define FABRICA_SYS_DATE_SERVICES_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define SYCONVM_PARAMETERS(X)     \
  X(data, "DATA", fab::Digits<8>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)
FAB_DECLARE_PARAMETERS(SyconvmParams, SYCONVM_PARAMETERS);

#define SYTSTAMP_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(data, "DATA", fab::Digits<8>)                   \
  X(carimbo, "CARIMBO", fab::Digits<10>)            \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(SytstampParams, SYTSTAMP_PARAMETERS);

#define RTN50190_PARAMETERS(X)                                \
  X(funcao, "FUNCAO", fab::Text<1>)                           \
  X(data, "DATA", fab::Digits<8>)                             \
  X(ano_planej, "ANO-PLANEJ", fab::Digits<4>)                 \
  X(seq_prod, "SEQ-PROD", fab::Digits<3>)                     \
  X(seq_adm, "SEQ-ADM", fab::Digits<3>)                       \
  X(seq_ano, "SEQ-ANO", fab::Digits<3>)                       \
  X(data_seq, "DATA-SEQ", fab::Digits<8>)                     \
  X(periodo, "PERIODO", fab::Digits<3>)                       \
  X(dia_producao, "DIA-PRODUCAO", fab::Digits<1>)             \
  X(dia_administrativo, "DIA-ADMINISTRATIVO", fab::Digits<1>) \
  X(descricao_dia, "DESCRICAO-DIA", fab::Text<72>)            \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)           \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50190Params, RTN50190_PARAMETERS);

inline constexpr const char* kInvalidDate = "09089";
inline constexpr const char* kDateOutOfStampRange = "09090";
inline constexpr const char* kDateNotInCalendar = "09091";
inline constexpr const char* kNotProductionDay = "09092";

#endif  // FABRICA_SYS_DATE_SERVICES_H_
