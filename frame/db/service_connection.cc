/*
 * Keeps one process-wide pair of tokens in an atomic 64-bit word, the environment in the upper
 * half and the connection in the lower, replaced and read without a lock.
 */
#include "frame/db/service_connection.h"

#include <atomic>

namespace fab {
namespace {

// Both tokens in one word, so a reader never sees half of a change.
std::atomic<std::uint64_t> current{0};

std::uint64_t Pack(std::int32_t environment, std::int32_t connection) {
  // Widening a negative connection directly would set all the upper bits and overwrite the
  // environment.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(environment)) << 32) |
         static_cast<std::uint32_t>(connection);
}

}  // namespace

void SetServiceConnection(std::int32_t environment, std::int32_t connection) {
  current.store(Pack(environment, connection));
}

void ForgetServiceConnection(std::int32_t connection) {
  std::uint64_t value = current.load();
  // A failed exchange reloads value and the test runs again, so a newer connection stored
  // meanwhile is kept.
  while (static_cast<std::int32_t>(static_cast<std::uint32_t>(value)) == connection &&
         !current.compare_exchange_weak(value, 0)) {
  }
}

bool ServiceConnection(Binary4& environment, Binary4& connection) {
  const std::uint64_t value = current.load();
  if (value == 0) return false;
  environment.Set(static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
  connection.Set(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  return true;
}

}  // namespace fab
