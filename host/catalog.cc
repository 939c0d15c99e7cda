#include "host/catalog.h"

#include <array>
#include <cctype>

#include "app/mrppauxc.h"
#include "app/number_converter.h"
#include "app/rtn50170.h"
#include "app/syenvr.h"
#include "app/sysqler.h"
#include "mrp/mrppevdt.h"
#include "rtn/rtn50150.h"

namespace fab::host {
namespace {

constexpr std::array kModules = {
    DescribeModule<Rtn50150Params>("RTN50150", "PGMS\\RTN\\RTN50150.DLL"),
    DescribeModule<Rtn50170Params>("RTN50170", "PGMS\\RTN\\RTN50170.DLL"),
    DescribeModule<MrppevdtParams>("MRPPEVDT", "PGMS\\MRP\\MRPPEVDT.DLL"),
    DescribeModule<MrppauxcParams>("MRPPAUXC", "PGMS\\MRP\\MRPPAUXC.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD01", "PGMS\\SYAUXD01.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD02", "PGMS\\SYAUXD02.DLL"),
    DescribeModule<SyenvrParams>("SYENVR", "PGMS\\SYENVR.DLL"),
    DescribeModule<SysqlerParams>("SYSQLER", "PGMS\\SYSQLER.DLL"),
};

bool SameId(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const ModuleSpec> Catalog() {
  return kModules;
}

const ModuleSpec* FindModule(std::string_view id) {
  for (const ModuleSpec& module : kModules)
    if (SameId(module.id, id)) return &module;
  return nullptr;
}

}  // namespace fab::host
