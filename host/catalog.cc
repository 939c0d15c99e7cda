/*
 * Ties each module id to its DLL path and to the parameter list of its params struct, in one table
 * built at compile time, and answers lookups over it. A caller takes either the whole table as a
 * span or one entry by id. Both lead into the same constant static storage, so what is handed out
 * stays valid for the whole run and nothing is allocated. A lookup walks the rows in table order
 * with a comparison that ignores case. A new module needs its params header among the includes and
 * one row in the table.
 */
#include "host/catalog.h"

#include <array>
#include <cctype>

#include "add/add61010.h"
#include "add/add61020.h"
#include "chg/chg62010.h"
#include "inq/inqv7030.h"
#include "inq/inqv7110.h"
#include "inq/inqv7160.h"
#include "inq/inqv7170.h"
#include "inq/inqv7180.h"
#include "inq/inqv7280.h"
#include "lst/lstp6010.h"
#include "mrp/mrppauxc/mrppauxc.h"
#include "mrp/mrppevdt/mrppevdt.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rem/rem63010.h"
#include "rtn/planning_parameters.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50130.h"
#include "rtn/rtn50140.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50160.h"
#include "rtn/rtn50170.h"
#include "rtn/rtn50180.h"
#include "rtn/rtn50200.h"
#include "rtn/rtn50210.h"
#include "rtn/rtn50240.h"
#include "rtn/rtn50260.h"
#include "rtn/rtn50270.h"
#include "rtn/rtn50280.h"
#include "rtn/rtn50290.h"
#include "rtn/rtn50300.h"
#include "rtn/rtn50310.h"
#include "rtn/rtn50320.h"
#include "rtn/rtn50330.h"
#include "rtn/rtn50350.h"
#include "rtn/rtn50360.h"
#include "sys/date_services.h"
#include "sys/number_converter.h"
#include "sys/syenvr.h"
#include "sys/syscrat.h"
#include "sys/syslice.h"
#include "sys/sysqler.h"
#include "sys/window_services.h"

namespace fab::host {
namespace {

// The element type and the size are deduced from the rows, so every row must yield the same type
// and adding one needs no count changed. The struct, id and path of a row must belong to the same
// module, because the id alone selects the row and with it the parameter list a call is laid out
// by. SYAUXD01 and SYAUXD02 share one params struct but keep separate rows, since each has its own
// path.
constexpr std::array kModules = {
    DescribeModule<Add61010Params>("ADD61010", "PGMS\\ADD\\ADD61010.DLL"),
    DescribeModule<Add61020Params>("ADD61020", "PGMS\\ADD\\ADD61020.DLL"),
    DescribeModule<Chg62010Params>("CHG62010", "PGMS\\CHG\\CHG62010.DLL"),
    DescribeModule<Inqv7030Params>("INQV7030", "PGMS\\INQ\\INQV7030.DLL"),
    DescribeModule<Inqv7110Params>("INQV7110", "PGMS\\INQ\\INQV7110.DLL"),
    DescribeModule<Inqv7160Params>("INQV7160", "PGMS\\INQ\\INQV7160.DLL"),
    DescribeModule<Inqv7170Params>("INQV7170", "PGMS\\INQ\\INQV7170.DLL"),
    DescribeModule<Inqv7180Params>("INQV7180", "PGMS\\INQ\\INQV7180.DLL"),
    DescribeModule<Inqv7280Params>("INQV7280", "PGMS\\INQ\\INQV7280.DLL"),
    DescribeModule<Lstp6010Params>("LSTP6010", "PGMS\\LST\\LSTP6010.DLL"),
    DescribeModule<MrppauxcParams>("MRPPAUXC", "PGMS\\MRP\\MRPPAUXC.DLL"),
    DescribeModule<MrppevdtParams>("MRPPEVDT", "PGMS\\MRP\\MRPPEVDT.DLL"),
    DescribeModule<MrpvmognParams>("MRPVMOGN", "PGMS\\MRP\\MRPVMOGN.DLL"),
    DescribeModule<Rem63010Params>("REM63010", "PGMS\\REM\\REM63010.DLL"),
    DescribeModule<Rtn50110Params>("RTN50110", "PGMS\\RTN\\RTN50110.DLL"),
    DescribeModule<Rtn50120Params>("RTN50120", "PGMS\\RTN\\RTN50120.DLL"),
    DescribeModule<Rtn50130Params>("RTN50130", "PGMS\\RTN\\RTN50130.DLL"),
    DescribeModule<Rtn50140Params>("RTN50140", "PGMS\\RTN\\RTN50140.DLL"),
    DescribeModule<Rtn50150Params>("RTN50150", "PGMS\\RTN\\RTN50150.DLL"),
    DescribeModule<Rtn50160Params>("RTN50160", "PGMS\\RTN\\RTN50160.DLL"),
    DescribeModule<Rtn50170Params>("RTN50170", "PGMS\\RTN\\RTN50170.DLL"),
    DescribeModule<Rtn50180Params>("RTN50180", "PGMS\\RTN\\RTN50180.DLL"),
    DescribeModule<Rtn50190Params>("RTN50190", "PGMS\\RTN\\RTN50190.DLL"),
    DescribeModule<Rtn50200Params>("RTN50200", "PGMS\\RTN\\RTN50200.DLL"),
    DescribeModule<Rtn50210Params>("RTN50210", "PGMS\\RTN\\RTN50210.DLL"),
    DescribeModule<Rtn50220Params>("RTN50220", "PGMS\\RTN\\RTN50220.DLL"),
    DescribeModule<Rtn50230Params>("RTN50230", "PGMS\\RTN\\RTN50230.DLL"),
    DescribeModule<Rtn50240Params>("RTN50240", "PGMS\\RTN\\RTN50240.DLL"),
    DescribeModule<Rtn50250Params>("RTN50250", "PGMS\\RTN\\RTN50250.DLL"),
    DescribeModule<Rtn50260Params>("RTN50260", "PGMS\\RTN\\RTN50260.DLL"),
    DescribeModule<Rtn50270Params>("RTN50270", "PGMS\\RTN\\RTN50270.DLL"),
    DescribeModule<Rtn50280Params>("RTN50280", "PGMS\\RTN\\RTN50280.DLL"),
    DescribeModule<Rtn50290Params>("RTN50290", "PGMS\\RTN\\RTN50290.DLL"),
    DescribeModule<Rtn50300Params>("RTN50300", "PGMS\\RTN\\RTN50300.DLL"),
    DescribeModule<Rtn50310Params>("RTN50310", "PGMS\\RTN\\RTN50310.DLL"),
    DescribeModule<Rtn50320Params>("RTN50320", "PGMS\\RTN\\RTN50320.DLL"),
    DescribeModule<Rtn50330Params>("RTN50330", "PGMS\\RTN\\RTN50330.DLL"),
    DescribeModule<Rtn50350Params>("RTN50350", "PGMS\\RTN\\RTN50350.DLL"),
    DescribeModule<Rtn50360Params>("RTN50360", "PGMS\\RTN\\RTN50360.DLL"),
    DescribeModule<SyaboutParams>("SYABOUT", "PGMS\\SYABOUT.DLL"),
    DescribeModule<SyalertParams>("SYALERT", "PGMS\\SYALERT.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD01", "PGMS\\SYAUXD01.DLL"),
    DescribeModule<NumberConverterParams>("SYAUXD02", "PGMS\\SYAUXD02.DLL"),
    DescribeModule<SybusyParams>("SYBUSY", "PGMS\\SYBUSY.DLL"),
    DescribeModule<SyconvmParams>("SYCONVM", "PGMS\\SYCONVM.DLL"),
    DescribeModule<SyenvrParams>("SYENVR", "PGMS\\SYENVR.DLL"),
    DescribeModule<SyguideParams>("SYGUIDE", "PGMS\\SYGUIDE.DLL"),
    DescribeModule<SyhintParams>("SYHINT", "PGMS\\SYHINT.DLL"),
    DescribeModule<SynoteParams>("SYNOTE", "PGMS\\SYNOTE.DLL"),
    DescribeModule<SyscratParams>("SYSCRAT", "PGMS\\SYSCRAT.DLL"),
    DescribeModule<SysliceParams>("SYSLICE", "PGMS\\SYSLICE.DLL"),
    DescribeModule<SysqlerParams>("SYSQLER", "PGMS\\SYSQLER.DLL"),
    DescribeModule<SytasksParams>("SYTASKS", "PGMS\\SYTASKS.DLL"),
    DescribeModule<SytodayParams>("SYTODAY", "PGMS\\SYTODAY.DLL"),
    DescribeModule<SytstampParams>("SYTSTAMP", "PGMS\\SYTSTAMP.DLL"),
};

// Compares byte by byte: "rtn50150" equals "RTN50150", while "RTN5015" already fails on its
// length. Nothing is trimmed, so an id with a trailing space is a different id.
bool SameId(std::string_view a, std::string_view b) {
  // Equal lengths are what allow the loop to index both views by the bounds of the first;
  // otherwise a shorter second view would be read past its end.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // toupper accepts only EOF and values an unsigned char can hold, so a character that is
    // negative as a plain char has to be cast first.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns a view, not a copy. The rows are constant, so the span can be kept and read at any time,
// and it follows the order of the table.
std::span<const ModuleInfo> Catalog() {
  return kModules;
}

// The pointer leads into the table: the caller doesn't free it and may keep it, as a CallRecord
// does with the reference to its module.
const ModuleInfo* FindModule(std::string_view id) {
  // The loop variable must stay a reference, because the address of a copy would dangle after the
  // return. The first match wins, so a second row with the same id, even in another case, would
  // never be reached.
  for (const ModuleInfo& module : kModules)
    if (SameId(module.id, id)) return &module;
  // Null is the ordinary answer to an unknown id, including an empty one, so text typed by a user
  // has to be tested before the result is dereferenced.
  return nullptr;
}

}  // namespace fab::host
