// The calendar operations as plain scans over the cached entries, step by
// step as the planning programs have always done them. The tests and the
// benchmark hold the indexed operations of mrp/calendar/calendar.h against these.
#ifndef FABRICA_TESTS_MRP_CALENDAR_REFERENCE_H_
#define FABRICA_TESTS_MRP_CALENDAR_REFERENCE_H_

#include <cstdint>

#include "mrp/calendar/calendar.h"

namespace fab::mrp::reference {

int LocalizaData(const TabCalendario& tab, std::uint32_t data, Calendario cal);
int EntradaDaData(const TabCalendario& tab, std::uint32_t data);
int EntradaDoDia(const TabCalendario& tab, std::uint32_t dia_seq);
int PrimeiraNaoAnterior(const TabCalendario& tab, std::uint32_t dia_seq);
int PrimeiroUtilDepois(const TabCalendario& tab, std::uint32_t data, Calendario cal);
int DeslocaEntrega(const TabCalendario& tab, std::uint32_t d, std::uint32_t n, bool posterior);
std::uint32_t ContaDiasUteis(const TabCalendario& tab, std::uint32_t a, std::uint32_t b,
                             Calendario cal, bool posterior);
int RecuaDiasUteis(const TabCalendario& tab, int ind, std::uint32_t n, std::uint32_t fim,
                   Calendario cal);
int AvancaDiasUteis(const TabCalendario& tab, std::uint32_t inicio, std::uint32_t n,
                    Calendario cal);
int UltimoDiaUtil(const TabCalendario& tab, std::uint32_t dia_seq, Calendario cal);
PosicaoHoje Posicao(const TabCalendario& tab, std::uint32_t hoje);

}  // namespace fab::mrp::reference

#endif  // FABRICA_TESTS_MRP_CALENDAR_REFERENCE_H_
