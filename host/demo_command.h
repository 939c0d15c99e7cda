// `fabrica demo`: the main job of the README, run on the open connection.
#ifndef FABRICA_HOST_DEMO_COMMAND_H_
#define FABRICA_HOST_DEMO_COMMAND_H_

#include "session/connection.h"

namespace fab::host {

// `program` is how the user started fabrica, for the hint printed at the end.
int RunDemoCommand(const Connection& connection, const char* program);

}  // namespace fab::host

#endif  // FABRICA_HOST_DEMO_COMMAND_H_
