// The header of a receipt note (supplier and fiscal document), read by
// INQV7280, INQV7170 and INQV7160 on "INICIALIZA" with the same statement
// into the same nine parameters.
#ifndef FABRICA_INQ_RECEIPT_NOTE_HEADER_H_
#define FABRICA_INQ_RECEIPT_NOTE_HEADER_H_

#include "frame/base/fields.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"

// The note's key and header fields, in every parameter list that reads it.
#define INQ_RECEIPT_NOTE_PARAMETERS(X)         \
  X(num_nrm, "NUM-NRM", fab::Digits<10>)       \
  X(tipo_fornec, "TIPO-FORNEC", fab::Text<1>)  \
  X(cod_fornec, "COD-FORNEC", fab::Digits<5>)  \
  X(tipo_nf, "TIPO-NF", fab::Text<3>)          \
  X(serie_nf, "SERIE-NF", fab::Text<3>)        \
  X(num_nf, "NUM-NF", fab::Text<10>)           \
  X(cgc_fornec, "CGC-FORNEC", fab::Digits<15>) \
  X(cpf_fornec, "CPF-FORNEC", fab::Digits<11>) \
  X(ind_cgc_cpf, "IND-CGC-CPF", fab::Text<1>)  \
  X(nome_fornec, "NOME-FORNEC", fab::Text<20>)

namespace fab::inq {

// The header record, columns in select-list order.
struct ReceiptNoteHeader {
  fab::Text<1> anrmc_tipo;
  fab::Digits<5> anrmc_fornecedor;
  fab::Text<3> anrmc_tipo_nf;
  fab::Text<3> anrmc_serie_nf;
  fab::Text<10> anrmc_num_nf;
  fab::Digits<15> aempr_cgc;
  fab::Digits<11> aempr_cpf;
  fab::Text<1> aempr_cgc_cpf;
  fab::Text<20> aempr_nome_abrev;
};

// Reads the note of `p` (its key, company and unit) and copies the header into
// the nine fields; a note not on file, or a failed read, gives "00370" and
// leaves them as they were. True when the note was found.
template <class Params, std::size_t Capacity>
bool ReadReceiptNoteHeader(Params& p, fab::DbSession& db, fab::Binary4& handle_comando,
                           fab::SqlText<Capacity>& texto_sql, ReceiptNoteHeader& header) {
  fab::SqlTextBuilder sql = texto_sql.Begin();
  sql << "SELECT ANRMC_TIPO,ANRMC_FORNECEDOR,ANRMC_TIPO_NF,ANRMC_SERIE_NF,ANRMC_NUM_NF,AEMPR_CGC,"
         "AEMPR_CPF,AEMPR_CGC_CPF,AEMPR_NOME_ABREV FROM ADMANRMC,SUPAEMPR WHERE ANRMC_EMPRESA = "
      << fab::Quoted(p.cod_empresa) << " AND ANRMC_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND ANRMC_NUM_NRM = " << fab::Quoted(p.num_nrm)
      << " AND AEMPR_TIPO = ANRMC_TIPO AND AEMPR_CODIGO = ANRMC_FORNECEDOR";
  fab::StatementCycle cycle(db, handle_comando);
  cycle.Open(texto_sql,
             {fab::Col(header.anrmc_tipo), fab::Col(header.anrmc_fornecedor),
              fab::Col(header.anrmc_tipo_nf), fab::Col(header.anrmc_serie_nf),
              fab::Col(header.anrmc_num_nf), fab::Col(header.aempr_cgc), fab::Col(header.aempr_cpf),
              fab::Col(header.aempr_cgc_cpf), fab::Col(header.aempr_nome_abrev)});
  const bool found = cycle.FetchOne() == fab::Lookup::kFound;
  cycle.Drop();
  if (!found) {
    fab::SetMessage(p.cod_mensagem, fab::kInquiryHeaderNotFound);
    return false;
  }
  p.tipo_fornec = header.anrmc_tipo;
  p.cod_fornec = header.anrmc_fornecedor;
  p.tipo_nf = header.anrmc_tipo_nf;
  p.serie_nf = header.anrmc_serie_nf;
  p.num_nf = header.anrmc_num_nf;
  p.cgc_fornec = header.aempr_cgc;
  p.cpf_fornec = header.aempr_cpf;
  p.ind_cgc_cpf = header.aempr_cgc_cpf;
  p.nome_fornec = header.aempr_nome_abrev;
  return true;
}

}  // namespace fab::inq

#endif  // FABRICA_INQ_RECEIPT_NOTE_HEADER_H_
