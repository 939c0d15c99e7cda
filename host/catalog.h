// The modules `fabrica call` can reach, with their parameter lists.
#ifndef FABRICA_HOST_CATALOG_H_
#define FABRICA_HOST_CATALOG_H_

#include <span>
#include <string_view>

#include "frame/call/params.h"

namespace fab::host {

std::span<const ModuleInfo> Catalog();

// The module of that id (compared ignoring case), or null.
const ModuleInfo* FindModule(std::string_view id);

}  // namespace fab::host

#endif  // FABRICA_HOST_CATALOG_H_
