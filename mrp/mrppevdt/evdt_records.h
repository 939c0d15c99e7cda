// The event of the rescheduling program MRPPEVDT as the event read delivers
// it.
#ifndef FABRICA_MRP_MRPPEVDT_EVDT_RECORDS_H_
#define FABRICA_MRP_MRPPEVDT_EVDT_RECORDS_H_

#include "frame/base/fields.h"

namespace fab::mrp {

// The event being worked on. The first part is the row area of the event
// read, in select-list order; the numeric columns arrive as texts and are
// converted into the fields after it.
struct Evento {
  Text<10> aeven_num_evento;
  Text<1> aeven_prioridade;
  Text<16> aeven_cod_item;
  Text<2> aeven_revisao_item;
  Digits<8> aeven_data_inicio;
  Text<1> aeven_procedencia;
  Text<5> texto_lead_time;
  Text<5> texto_dias_antecip;
  Text<5> texto_dias_minimo;
  Digits<8> aeven_data_termino;
  Digits<8> aeven_data_limite;
  Text<13> texto_qtd_nec;
  Text<1> aeven_tipo_item;
  Text<10> aeven_p_superior;
  Text<10> aeven_p_inferior;
  Text<10> aeven_p_direita;
  Text<1> aeven_tipo_evento;
  Text<1> aeven_flag_repl;
  // Whole parts of the numeric columns.
  Digits<4> aeven_lead_time;
  Digits<4> aeven_dias_antecip;
  Digits<4> aeven_dias_minimo;
  Digits<11> aeven_qtd_nec;
};

// What a pointer field holds when there is no such event.
inline bool NoEvent(const Text<10>& pointer) {
  return pointer.Equals("0000000000");
}

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_EVDT_RECORDS_H_
