// INQV7170 ("PGMS\INQ\INQV7170.DLL"): the data service of the freight billing
// inquiry. Reads the headers of a receipt note and of one of its freight
// documents, and lists the billing instalments of that freight by due date.
#ifndef FABRICA_INQ_INQV7170_H_
#define FABRICA_INQ_INQV7170_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"
#include "inq/receipt_note_header.h"

// One page row, one instalment (a declared record: a window's page of them
// is a table of typed rows). MARCA-LINHA is "S" in a row that holds an
// instalment; DATA-VENC is day, month, year.
#define INQV7170_ROW(X)                       \
  X(marca_linha, "MARCA-LINHA", fab::Text<1>) \
  X(data_venc, "DATA-VENC", fab::Digits<8>)   \
  X(moeda, "MOEDA", fab::Text<5>)             \
  X(valor, "VALOR", fab::Digits<12, 2>)       \
  X(boleto, "BOLETO", fab::Text<48>)
FAB_DECLARE_RECORD(Inqv7170Row, INQV7170_ROW);
static_assert(sizeof(Inqv7170Row) == 74);

#define INQV7170_PARAMETERS(X)                              \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)                         \
  INQ_RECEIPT_NOTE_PARAMETERS(X)                            \
  X(num_conhec, "NUM-CONHEC", fab::Text<11>)                \
  X(tipo_transp, "TIPO-TRANSP", fab::Text<1>)               \
  X(cod_transp, "COD-TRANSP", fab::Digits<5>)               \
  X(tipo_nf_conhec, "TIPO-NF-CONHEC", fab::Text<3>)         \
  X(serie_nf_conhec, "SERIE-NF-CONHEC", fab::Text<3>)       \
  X(num_nf_conhec, "NUM-NF-CONHEC", fab::Text<10>)          \
  X(cgc_transp, "CGC-TRANSP", fab::Digits<15>)              \
  X(cpf_transp, "CPF-TRANSP", fab::Digits<11>)              \
  X(ind_cgc_cpf_transp, "IND-CGC-CPF-TRANSP", fab::Text<1>) \
  X(nome_transp, "NOME-TRANSP", fab::Text<20>)              \
  X(ordenacao, "ORDENACAO", fab::Text<1>)                   \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7170Row)
FAB_DECLARE_PARAMETERS(Inqv7170Params, INQV7170_PARAMETERS);
static_assert(Inqv7170Params::kCount == 33);

// "INICIALIZA": the freight document is not on file for the note.
inline constexpr const char* kInqv7170FreightNotFound = "02078";

#endif  // FABRICA_INQ_INQV7170_H_
