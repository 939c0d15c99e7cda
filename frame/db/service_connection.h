// The connection of the services that are called without database handles
// (SYNOTE takes only a code and a text). The host's connection: fab_connect
// makes each new connection the service connection, fab_disconnect forgets
// it again.
#ifndef FABRICA_FRAME_DB_SERVICE_CONNECTION_H_
#define FABRICA_FRAME_DB_SERVICE_CONNECTION_H_

#include <cstdint>

#include "frame/base/fields.h"

namespace fab {

void SetServiceConnection(std::int32_t environment, std::int32_t connection);
void ForgetServiceConnection(std::int32_t connection);

// False when no connection is open.
bool ServiceConnection(Binary4& environment, Binary4& connection);

}  // namespace fab

#endif  // FABRICA_FRAME_DB_SERVICE_CONNECTION_H_
