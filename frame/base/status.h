// The result of an internal operation (connecting, loading a script, reading
// a table, parsing a command): ok, or a code that says what kind of failure
// it was and a message that names its cause. Modules keep their own edge
// (return codes, COD-MENSAGEM, the file status); this is what runs between
// the pieces behind it.
#ifndef FABRICA_FRAME_BASE_STATUS_H_
#define FABRICA_FRAME_BASE_STATUS_H_

#include <string>
#include <utility>

namespace fab {

class Status {
 public:
  enum class Code {
    kOk,
    kNotFound,      // what was asked for is not there
    kRefused,       // the other side or a rule said no
    kDatabase,      // a statement or the connection failed
    kInvalidInput,  // what was given is malformed or out of range
    kIoError,       // a file, socket or process failed
  };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string cause) { return {Code::kNotFound, std::move(cause)}; }
  static Status Refused(std::string cause) { return {Code::kRefused, std::move(cause)}; }
  static Status Database(std::string cause) { return {Code::kDatabase, std::move(cause)}; }
  static Status InvalidInput(std::string cause) { return {Code::kInvalidInput, std::move(cause)}; }
  static Status IoError(std::string cause) { return {Code::kIoError, std::move(cause)}; }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsRefused() const { return code_ == Code::kRefused; }
  bool IsDatabase() const { return code_ == Code::kDatabase; }
  bool IsInvalidInput() const { return code_ == Code::kInvalidInput; }
  bool IsIoError() const { return code_ == Code::kIoError; }

  // The same failure, its cause prefixed by where it happened.
  Status WithContext(const std::string& where) const {
    if (ok()) return *this;
    return {code_, where + message_};
  }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::kOk;
  std::string message_;
};

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_STATUS_H_
