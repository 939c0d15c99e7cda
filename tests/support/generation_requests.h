// The requests that the generation tests and benchmarks make alike: the
// engine's as its window makes it for a made item (a day of lead time and of
// cycle, no lot rules, no merging), and the routine's with every option off,
// no rounding, and a refused structure not counted as an error. The caller
// adds the item, the quantity, the need date and who asks.
#ifndef FABRICA_TESTS_SUPPORT_GENERATION_REQUESTS_H_
#define FABRICA_TESTS_SUPPORT_GENERATION_REQUESTS_H_

#include "frame/base/fields.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/rtn50330.h"

namespace fab::test {

inline void MadeItemEngineRequest(MrpvmognParams::Values& v) {
  v.origem_chamada.Set(kMrpvmognWindowName);
  v.revisao.Set("01");
  v.unid_medida.Set("PC");
  v.procedencia.Set("F");
  v.prz_entrega.SetScaled(1);
  v.ciclo_fab.SetScaled(1);
  v.lt_economico.SetZero();
  v.ped_multiplo.SetZero();
  v.ignora_erro_eng.Set("N");
  v.ind_estrutura.Set("S");
  v.usa_ref_item.Set("N");
  v.copia_ref.Set("N");
  v.tipo_proc.Set("F");
  v.aplica_lote_eco.Set("0");
  v.aplica_multiplo.Set("0");
  v.aglutina.Set("0");
  SetMessage(v.cod_mensagem, "00000");
}

inline void PlainRoutineRequest(Rtn50330Params::Values& v) {
  v.revisao.Set("01");
  v.area_op_1.Set("");
  v.aplicacao.Set("");
  v.chave_aplicacao.Set("");
  v.rev_fo.Set("R0");
  v.ignora_estrutura.Set("S");
  v.ind_estrutura.Set("S");
  for (Text<1>* flag :
       {&v.ind_op_1, &v.ind_op_2, &v.ind_op_3, &v.ind_op_4, &v.ind_op_5, &v.ind_op_6, &v.ind_op_7,
        &v.nao_usado, &v.usa_aplicacao, &v.busca_aplicacao, &v.reserva_aplicacao,
        &v.repete_aplicacao, &v.exige_lote_econ})
    flag->Set("N");
  v.tipo_proc.Set("F");
  v.arredonda_lote.Set("0");
  v.arredonda_mult.Set("0");
  SetMessage(v.cod_mensagem, "00000");
}

}  // namespace fab::test

#endif  // FABRICA_TESTS_SUPPORT_GENERATION_REQUESTS_H_
