// The program storage of MRPPEVDT, shared by its pieces: what is kept for as
// long as the module stays loaded (the calendar cache and the period table)
// and the working fields of one call.
#ifndef FABRICA_MRP_MRPPEVDT_EVDT_STORAGE_H_
#define FABRICA_MRP_MRPPEVDT_EVDT_STORAGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/dialect.h"
#include "frame/db/statement_cycle.h"
#include "mrp/calendar/calendar.h"
#include "mrp/calendar/periods.h"
#include "mrp/mrppevdt/evdt_database.h"
#include "mrp/mrppevdt/request_record.h"

namespace fab::mrp {

inline constexpr int kNiveis = 30;

// One entry of TAB-NIVEIS: the last event computed at that depth.
struct Nivel {
  std::uint32_t inicio_ano = 0;
  std::uint32_t inicio_seq = 0;
  std::uint32_t termino_ano = 0;
  std::uint32_t termino_seq = 0;
  std::uint32_t limite_seq = 0;
};

struct EvdtStorage {
  // Kept while the module stays loaded.
  TabCalendario tab_calendario;
  TabPeriodos tab_periodos;
  Text<1> cal_carregado{"N"};

  // The trailing group of the call, taken into program storage.
  TipoSgbd tipo_sgbd;
  Binary4 ambiente_odbc;
  Binary4 conexao_odbc;
  std::int16_t status = 0;  // the current return code
  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  CallSite syauxd02{"PGMS\\SYAUXD02"};
  CallSite syenvr{"PGMS\\SYENVR"};
  CallSite rtn50170{"PGMS\\RTN\\RTN50170.DLL"};
  CallSite mrppauxc{"PGMS\\MRP\\MRPPAUXC.DLL"};
  DbSession session{tipo_sgbd, ambiente_odbc, conexao_odbc, sysqler, status};
  EvdtDatabase db{session, syauxd02};

  // The call.
  RegPedido reg_pedido;
  Text<8> nome_arq_erro;
  CodMensagem cod_mensagem;
  std::uint32_t data_hoje = 0;  // YYYYMMDD
  PosicaoHoje posicao;

  // The passes.
  ChaveProgramacao chave;
  std::uint32_t data_entreg_prev = 0;  // YYYYMMDD, moved by the passes
  std::uint32_t menor_inicio = 0;
  char proc_menor_inicio = ' ';
  std::uint32_t desloc = 0;
  char sentido = ' ';
  char ind_reajuste = ' ';
  int passada = 0;
  int cont_adiamentos = 0;

  // The walk.
  std::array<Nivel, kNiveis> tab_niveis;
  int nivel = 0;
  int ind_cal = 1;
  int ind_ano = 0;  // 0: no year block chosen yet
  char origem = ' ';
  char tipo_periodo = ' ';
  std::uint32_t inicio_real = 0;
  std::uint32_t inicio_raiz_ant = 0;
  // Events computed in the pass, to find pointers that loop.
  std::unordered_set<std::string> vistos;
};

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_EVDT_STORAGE_H_
