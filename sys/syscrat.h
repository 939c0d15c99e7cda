// SYSCRAT ("PGMS\SYSCRAT.DLL"): temporary inquiry storage. A program keeps
// records of up to 1,024 characters under a key of 28 characters and a
// sequence number, in the table GRLASCRT:
//   "I" clears the program's records (those of the key alone when the key is
//       not blank); the inquiry services call it before each load;
//   "G" stores the record under the key and the sequence number, replacing
//       one stored there before;
//   "L" reads it back; when there is none the record becomes spaces and the
//       sequence number zero.
// The sequence number is a 4-byte binary field, from 0 up. Any other function
// is reported and does nothing.
#ifndef FABRICA_SYS_SYSCRAT_H_
#define FABRICA_SYS_SYSCRAT_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define SYSCRAT_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                  \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)        \
  X(chave_temp, "CHAVE-TEMP", fab::Text<28>)         \
  X(registro_temp, "REGISTRO-TEMP", fab::Text<1024>) \
  X(seq_temp, "SEQ-TEMP", fab::Binary4)              \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(SyscratParams, SYSCRAT_PARAMETERS);

#endif  // FABRICA_SYS_SYSCRAT_H_
