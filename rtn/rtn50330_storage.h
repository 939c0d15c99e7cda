// The program storage of RTN50330: the statement cycle's fields, the cache
// cells of the routines it calls, the working fields of the order being
// prepared, the component table of a level and the ancestry of the run.
#ifndef FABRICA_RTN_RTN50330_STORAGE_H_
#define FABRICA_RTN_RTN50330_STORAGE_H_

#include <cstdint>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "mrp/generation/allocation_statement.h"
#include "mrp/generation/order_ancestry.h"
#include "mrp/generation/order_creation.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50330.h"
#include "rtn/rtn50330_records.h"

namespace fab::rtn50330 {

// Literal values passed by reference.
struct Constants {
  Text<1> funcao_1{"1"};
  Text<1> funcao_2{"2"};
  Text<1> funcao_4{"4"};
  Text<1> funcao_7{"7"};
  Text<1> funcao_c{"C"};
  Text<2> funcao_1_aplicacao{"1"};
  Text<1> modo_m{"M"};
  Text<1> tipo_op_p{"P"};
  Text<1> sim{"S"};
  Text<1> espaco{""};
  Text<1> tipo_ordem_f{"F"};
  Text<1> op_principal{"1"};
  Text<8> tabela_cpraopsf{"CPRAOPSF"};
  Text<80> chave_em_branco{""};
  Text<30> coluna_chave_lock{"ALOCK_CHAVE_ARQ"};
  Digits<3> seq_pedida;
  Digits<3> seq_componente;
  Digits<4> slice_inicio;
  Digits<4> slice_tamanho;
  Digits<4> zeros_4;
  Digits<5> zeros_5;
  Digits<8> zeros_8;
  Digits<9> zeros_9;
  Digits<10> zeros_10;
  Text<18> funcao_inicializa{"INICIALIZA"};
  Text<18> funcao_numero_op{"NUMERO-OP"};
  Text<18> funcao_erros{"ERROS"};

  Constants() {
    seq_pedida.SetScaled(1);
    seq_componente.SetScaled(2);
    slice_inicio.SetScaled(1);
    slice_tamanho.SetScaled(10);
    zeros_4.SetZero();
    zeros_5.SetZero();
    zeros_8.SetZero();
    zeros_9.SetZero();
    zeros_10.SetZero();
  }
};

struct Storage {
  // The statement cycle.
  Binary4 handle_comando;
  SqlText<10000> texto_sql;
  AllocationRow row;
  std::int16_t status = 0;

  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
  CallSite sytoday{"PGMS\\SYTODAY.DLL"};
  CallSite synote{"PGMS\\SYNOTE.DLL"};
  CallSite syslice{"PGMS\\SYSLICE.DLL"};
  CallSite mrpvmogn{"PGMS\\MRP\\MRPVMOGN.DLL"};
  CallSite rtn50110{"PGMS\\RTN\\RTN50110.DLL"};
  CallSite rtn50120{"PGMS\\RTN\\RTN50120.DLL"};
  CallSite rtn50150{"PGMS\\RTN\\RTN50150.DLL"};
  CallSite rtn50210{"PGMS\\RTN\\RTN50210.DLL"};
  CallSite rtn50240{"PGMS\\RTN\\RTN50240.DLL"};
  CallSite rtn50280{"PGMS\\RTN\\RTN50280.DLL"};
  CallSite rtn50320{"PGMS\\RTN\\RTN50320.DLL"};
  CallSite rtn50350{"PGMS\\RTN\\RTN50350.DLL"};
  CallSite add61010{"PGMS\\ADD\\ADD61010.DLL"};
  OrderCreationSites sites;
  LockRequest lock;
  CallSite rem63010{"PGMS\\REM\\REM63010.DLL"};

  Constants k;

  // Today, as SYTODAY gives it, and as the issue date of every order.
  Text<21> data_hora;
  Text<8> data_hoje;
  Digits<8> data_emissao;

  // The order being prepared. Dates are day-month-year.
  Digits<10> num_op;
  Digits<10> num_op_pai;
  Text<16> cod_item;
  Text<2> revisao;
  Text<55> descricao;
  Text<4> unid_medida;
  Text<15> aplic_op;
  Digits<8> data_ini_op;
  Digits<8> data_nec_op;
  Digits<11, 3> quantidade;
  Text<2> rev_fo;
  Text<15> codigo_fo_1;
  Text<15> codigo_fo_2;
  Text<1> ind_estrutura;
  Digits<3> seq_origem;
  Text<1> tipo_proc;
  Digits<4> prz_entrega;
  Digits<4> ciclo_fab;
  Digits<11, 3> lt_economico;
  Digits<11, 3> ped_multiplo;

  // Item data of the requested item that nothing reads further.
  Text<2> sts_docum;
  Text<1> procedencia;
  Text<15> cod_desenho;
  Text<2> rev_atual;
  Text<1> tipo_proc_item;
  Rtn50150Params::Values planejamento;
  Text<1> ind_padrao;
  Digits<8> data_efetiva;
  Digits<8> data_liberacao;
  Digits<8> data_alteracao;

  // The session and the lock condition of the level statement.
  Text<1> ind_sessao;
  Text<15> cod_estacao;
  Text<100> texto_sessao;
  Text<15> usuario_sessao;
  Binary4 id_sessao;
  Text<52> slice_chave_lock;

  // The levels.
  Digits<10> primeira_op;
  Digits<10> ultima_op;
  Text<1> para_geracao;
  Table<ComponentEntry, kMaxComponents> tab_componentes;
  Digits<5> qtd_componentes;
  // Locks registered since the last release, so none outlive the run.
  bool locks_pending = false;
  // The connection went away: nothing more is sent, not even the release.
  bool connection_lost = false;

  // A refusal's text for the engine's short call.
  Text<62> texto_mensagem;

  OrderAncestry ancestry;
};

// The one program storage of the module.
extern Storage ws;

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_STORAGE_H_
