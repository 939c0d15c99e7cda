# Writes OUT, a C++ source defining NAME() as the text of the file IN.
file(READ ${IN} text)
file(WRITE ${OUT} "// Generated from ${IN}.\n#include <string_view>\nnamespace fab::db {\n"
  "std::string_view ${NAME}() {\n  static constexpr char kText[] = R\"FABSQL(${text})FABSQL\";\n"
  "  return {kText, sizeof(kText) - 1};\n}\n}  // namespace fab::db\n")
