// The dialect switch by database kind (TIPO-SGBD), compared on its 15
// characters, trailing spaces included.
//
//   kind                      static cursor   outer joins                     LIMIT n OFFSET m
//   "SQLSERVER"               yes             LEFT OUTER JOIN ... ON          no
//   "SYBASESRV", "SYBASEANY"  no              LEFT OUTER JOIN ... ON          no
//   "SQLITE", "POSTGRESQL"    no              LEFT OUTER JOIN ... ON          yes
//   any other                 no              table in FROM, "(+)" in WHERE   no
//
// "SQLITE" and "POSTGRESQL" also take INSERT ... ON CONFLICT DO NOTHING, an
// INSERT of an existing key that does nothing instead of failing.
#ifndef FABRICA_FRAME_DB_DIALECT_H_
#define FABRICA_FRAME_DB_DIALECT_H_

#include "frame/base/fields.h"

namespace fab {

using TipoSgbd = Text<15>;

inline bool UsesStaticCursor(const TipoSgbd& kind) {
  return kind.Equals("SQLSERVER");
}

inline bool UsesLeftOuterJoin(const TipoSgbd& kind) {
  return kind.Equals("SQLSERVER") || kind.Equals("SYBASESRV") || kind.Equals("SYBASEANY") ||
         kind.Equals("SQLITE") || kind.Equals("POSTGRESQL");
}

inline bool UsesLimitOffset(const TipoSgbd& kind) {
  return kind.Equals("SQLITE") || kind.Equals("POSTGRESQL");
}

inline bool UsesOnConflictDoNothing(const TipoSgbd& kind) {
  return kind.Equals("SQLITE") || kind.Equals("POSTGRESQL");
}

}  // namespace fab

#endif  // FABRICA_FRAME_DB_DIALECT_H_
