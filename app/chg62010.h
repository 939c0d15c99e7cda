// CHG62010 ("PGMS\CHG\CHG62010.DLL"): changes an order's quantity to
// manufacture and scales its allocations in ADMAALOC to it, on the caller's
// connection and transaction.
#ifndef FABRICA_APP_CHG62010_H_
#define FABRICA_APP_CHG62010_H_

#include "frame/fields.h"
#include "frame/params.h"

#define CHG62010_PARAMETERS(X)                        \
  X(num_op, "NUM-OP", fab::Digits<10>)                \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Chg62010Params, CHG62010_PARAMETERS);

#endif  // FABRICA_APP_CHG62010_H_
