// CHG62010 ("PGMS\CHG\CHG62010.DLL"): changes an order's quantity to
// manufacture and scales its allocations in ADMAALOC to it, on the caller's
// connection and transaction.
#ifndef FABRICA_CHG_CHG62010_H_
#define FABRICA_CHG_CHG62010_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define CHG62010_PARAMETERS(X)                        \
  X(num_op, "NUM-OP", fab::Digits<10>)                \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Chg62010Params, CHG62010_PARAMETERS);

#endif  // FABRICA_CHG_CHG62010_H_
