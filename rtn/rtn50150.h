// RTN50150 ("PGMS\RTN\RTN50150.DLL"): the stock and planning parameters of
// one item of one company and unit, from ADMAPEST.
#ifndef FABRICA_RTN_RTN50150_H_
#define FABRICA_RTN_RTN50150_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

// One list from which the parameter block is declared: each X gives the member, its external name
// and its type. The 23 data fields follow the order of the Column enumeration in the routine,
// though the code there reaches them by member name and not by position.
#define RTN50150_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_item, "COD-ITEM", fab::Text<16>)              \
  X(classe_abc, "CLASSE-ABC", fab::Text<1>)           \
  X(freq_inv, "FREQ-INV", fab::Text<1>)               \
  X(perc_dif_inv, "PERC-DIF-INV", fab::Digits<4, 2>)  \
  X(data_ult_inv, "DATA-ULT-INV", fab::Digits<8>)     \
  X(usa_local, "USA-LOCAL", fab::Text<1>)             \
  X(localizacao, "LOCALIZACAO", fab::Text<10>)        \
  X(max_local, "MAX-LOCAL", fab::Digits<11, 3>)       \
  X(pallet, "PALLET", fab::Text<4>)                   \
  X(per_pedidos, "PER-PEDIDOS", fab::Text<1>)         \
  X(prz_entrega, "PRZ-ENTREGA", fab::Digits<4>)       \
  X(ciclo_fab, "CICLO-FAB", fab::Digits<4>)           \
  X(antecipacao, "ANTECIPACAO", fab::Text<4>)         \
  X(tempo_lt_eco, "TEMPO-LT-ECO", fab::Text<1>)       \
  X(lt_economico, "LT-ECONOMICO", fab::Digits<11, 3>) \
  X(lote_maximo, "LOTE-MAXIMO", fab::Digits<11, 3>)   \
  X(estq_minimo, "ESTQ-MINIMO", fab::Digits<11, 3>)   \
  X(estq_maximo, "ESTQ-MAXIMO", fab::Digits<11, 3>)   \
  X(ponto_ressup, "PONTO-RESSUP", fab::Digits<11, 3>) \
  X(ped_multiplo, "PED-MULTIPLO", fab::Digits<11, 3>) \
  X(ind_res_estq, "IND-RES-ESTQ", fab::Digits<4, 2>)  \
  X(perc_act_rec, "PERC-ACT-REC", fab::Digits<4, 2>)  \
  X(planejador, "PLANEJADOR", fab::Text<2>)           \
  X(tipo_aplc, "TIPO-APLC", fab::Text<1>)             \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50150Params, RTN50150_PARAMETERS);
// Two inputs, 23 data fields, the message and five trailing parameters: 2 + 23 + 1 + 5 = 31. The
// build stops when a parameter is added or lost, a reminder that callers have to pass the same
// list.
static_assert(Rtn50150Params::kCount == 31);

// Function "A" finds no row for the item.
inline constexpr const char* kRtn50150ItemNotOnFile = "01956";

#endif  // FABRICA_RTN_RTN50150_H_
