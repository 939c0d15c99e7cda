// Conversion of one numeric column value into a digit field, through a number
// converter module (SYAUXD01 or SYAUXD02): the column's characters go
// left-justified into an 18-character text, the rest spaces; the converter
// gives the value; the value moves into the field, extra decimals and
// high-order digits dropped (a whole-number field keeps the whole part alone).
#ifndef FABRICA_FRAME_DB_NUMBER_COLUMN_H_
#define FABRICA_FRAME_DB_NUMBER_COLUMN_H_

#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/numbers.h"
#include "frame/call/module.h"

namespace fab {

template <class ColumnField, std::size_t N, std::size_t D>
void ConvertNumberColumn(CallSite& converter, const ColumnField& column, Digits<N, D>& target) {
  NumberText text;
  text.Set(std::string_view(reinterpret_cast<const char*>(&column), sizeof(ColumnField)));
  NumberValue value;
  value.SetScaled(0);
  converter(text, value);
  MoveNumber(value, target);
}

}  // namespace fab

#endif  // FABRICA_FRAME_DB_NUMBER_COLUMN_H_
