// The result of an operation of the host side (connecting, loading a script,
// parsing a command): ok, or a message that names the cause.
#ifndef FABRICA_FRAME_BASE_STATUS_H_
#define FABRICA_FRAME_BASE_STATUS_H_

#include <string>
#include <utility>

namespace fab {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_STATUS_H_
