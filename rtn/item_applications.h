// The applications (references) of items, ENGAAPLI, and the registrations of
// orders against them, CPRAOPAP: the reads and writes that RTN50210,
// RTN50240 and RTN50320 share. Each module passes its own statement handle
// and text area.
#ifndef FABRICA_RTN_ITEM_APPLICATIONS_H_
#define FABRICA_RTN_ITEM_APPLICATIONS_H_

#include "frame/base/fields.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace fab {

struct ApplicationStorage {
  Binary4 handle_comando;
  SqlText<800> texto_sql;
  Text<1> aapli_padrao;
  Text<15> aapli_aplicacao;
  Text<8> aopap_data;
};

// Whether the application is an active one of the item; its default mark
// ("S" or "N") goes to `padrao` when found.
Lookup FindApplication(DbSession& db, ApplicationStorage& ws, const Text<16>& item,
                       const Text<15>& aplicacao, Text<1>& padrao);

// The item's default active application, or its first active one by code.
Lookup DefaultApplication(DbSession& db, ApplicationStorage& ws, const Text<16>& item,
                          Text<15>& aplicacao);

// Registers the order (zeros: a reservation) against the application; a
// registration that exists already is kept. False when a statement failed.
bool RegisterOrder(DbSession& db, ApplicationStorage& ws, const Text<2>& empresa,
                   const Text<8>& unidade, const Text<15>& aplicacao, const Text<16>& item,
                   const Digits<10>& num_op);

}  // namespace fab

#endif  // FABRICA_RTN_ITEM_APPLICATIONS_H_
