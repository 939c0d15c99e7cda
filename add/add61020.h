// ADD61020 ("PGMS\ADD\ADD61020.DLL"): records that an order was created for
// a parent order (CPRAOPPA), on the caller's connection and transaction.
#ifndef FABRICA_ADD_ADD61020_H_
#define FABRICA_ADD_ADD61020_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define ADD61020_PARAMETERS(X)                 \
  X(num_op_pai, "NUM-OP-PAI", fab::Digits<10>) \
  X(num_op, "NUM-OP", fab::Digits<10>)         \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Add61020Params, ADD61020_PARAMETERS);

#endif  // FABRICA_ADD_ADD61020_H_
