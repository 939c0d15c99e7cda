#include "host/catalog.h"

#include <array>
#include <cctype>

#include "app/mrppauxc.h"
#include "app/number_converter.h"
#include "app/rem63010.h"
#include "app/rtn50170.h"
#include "app/rtn50290.h"
#include "app/syenvr.h"
#include "app/syscrat.h"
#include "app/sysqler.h"
#include "app/window_services.h"
#include "inq/inqv7030.h"
#include "inq/inqv7160.h"
#include "inq/inqv7170.h"
#include "inq/inqv7280.h"
#include "mrp/mrppevdt.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50180.h"
#include "rtn/rtn50200.h"
#include "rtn/rtn50270.h"
#include "rtn/rtn50300.h"

namespace fab::host {
namespace {

constexpr std::array kModules = {
    DescribeModule<Inqv7030Params>("INQV7030", "PGMS\\INQ\\INQV7030.DLL"),
    DescribeModule<Inqv7160Params>("INQV7160", "PGMS\\INQ\\INQV7160.DLL"),
    DescribeModule<Inqv7170Params>("INQV7170", "PGMS\\INQ\\INQV7170.DLL"),
    DescribeModule<Inqv7280Params>("INQV7280", "PGMS\\INQ\\INQV7280.DLL"),
    DescribeModule<MrppauxcParams>("MRPPAUXC", "PGMS\\MRP\\MRPPAUXC.DLL"),
    DescribeModule<MrppevdtParams>("MRPPEVDT", "PGMS\\MRP\\MRPPEVDT.DLL"),
    DescribeModule<Rem63010Params>("REM63010", "PGMS\\REM\\REM63010.DLL"),
    DescribeModule<Rtn50150Params>("RTN50150", "PGMS\\RTN\\RTN50150.DLL"),
    DescribeModule<Rtn50170Params>("RTN50170", "PGMS\\RTN\\RTN50170.DLL"),
    DescribeModule<Rtn50180Params>("RTN50180", "PGMS\\RTN\\RTN50180.DLL"),
    DescribeModule<Rtn50200Params>("RTN50200", "PGMS\\RTN\\RTN50200.DLL"),
    DescribeModule<Rtn50270Params>("RTN50270", "PGMS\\RTN\\RTN50270.DLL"),
    DescribeModule<Rtn50290Params>("RTN50290", "PGMS\\RTN\\RTN50290.DLL"),
    DescribeModule<Rtn50300Params>("RTN50300", "PGMS\\RTN\\RTN50300.DLL"),
    DescribeModule<SyaboutParams>("SYABOUT", "PGMS\\SYABOUT.DLL"),
    DescribeModule<SyalertParams>("SYALERT", "PGMS\\SYALERT.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD01", "PGMS\\SYAUXD01.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD02", "PGMS\\SYAUXD02.DLL"),
    DescribeModule<SybusyParams>("SYBUSY", "PGMS\\SYBUSY.DLL"),
    DescribeModule<SyenvrParams>("SYENVR", "PGMS\\SYENVR.DLL"),
    DescribeModule<SyguideParams>("SYGUIDE", "PGMS\\SYGUIDE.DLL"),
    DescribeModule<SyhintParams>("SYHINT", "PGMS\\SYHINT.DLL"),
    DescribeModule<SynoteParams>("SYNOTE", "PGMS\\SYNOTE.DLL"),
    DescribeModule<SyscratParams>("SYSCRAT", "PGMS\\SYSCRAT.DLL"),
    DescribeModule<SysqlerParams>("SYSQLER", "PGMS\\SYSQLER.DLL"),
    DescribeModule<SytasksParams>("SYTASKS", "PGMS\\SYTASKS.DLL"),
    DescribeModule<SytodayParams>("SYTODAY", "PGMS\\SYTODAY.DLL"),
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
