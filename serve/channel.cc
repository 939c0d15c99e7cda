/*
 * Carries JSON messages over a local stream socket with blocking calls, and holds the framing that
 * the asynchronous channel shares. Send builds a frame and writes until it is all out. Receive
 * parses what ReceiveText returns, and ReceiveText reads the 4-byte length and then that many
 * bytes under one deadline. A Channel owns its descriptor, with -1 for none, and moving or
 * releasing it hands that ownership on.
 */
#include "serve/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace fab::serve {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left before `deadline`; -1 for no deadline.
int Remaining(bool limited, Clock::time_point deadline) {
  if (!limited) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Not below zero: poll takes a negative value as no limit, so a deadline already past would turn
  // into an endless wait.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly `size` bytes, or fails. `nothing_read` is shared by the header and body reads of
// one message and turns false at the first byte, so an ending between messages can be told from
// one inside a message.
Status ReadAll(int fd, char* bytes, std::size_t size, bool limited, Clock::time_point deadline,
               bool* nothing_read) {
  std::size_t done = 0;
  while (done < size) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, Remaining(limited, deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0)
      return Status::IoError(std::string("waiting on the session socket: ") + std::strerror(errno));
    if (ready == 0) return Status::IoError("no message within the time allowed");
    const ssize_t n = read(fd, bytes + done, size - done);
    // Back to poll, which gets a freshly computed remainder, so retries do not stretch the
    // deadline.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0)
      return Status::IoError(std::string("reading the session socket: ") + std::strerror(errno));
    // A read of 0 bytes is the end of the stream. If the peer closes right after the 4 header
    // bytes, the body read has done == 0 but nothing_read is false, so the error says "inside a
    // message".
    if (n == 0)
      return Status::IoError(done == 0 && *nothing_read ? "the other side ended"
                                                        : "the other side ended inside a message");
    done += static_cast<std::size_t>(n);
    *nothing_read = false;
  }
  return Status::Ok();
}

}  // namespace

Channel::~Channel() {
  Close();
}

Channel::Channel(Channel&& other) noexcept : fd_(other.fd_) {
  // Left at -1 so that the destructor of `other` does not close the descriptor now owned here.
  other.fd_ = -1;
}

Channel& Channel::operator=(Channel&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Status Channel::Pair(Channel* front, Channel* worker) {
  int fds[2];
  // Close-on-exec keeps the ends from leaking into programs started later; an end meant for a
  // worker has to be passed on explicitly.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return Status::IoError(std::string("creating a session socket: ") + std::strerror(errno));
  *front = Channel(fds[0]);
  *worker = Channel(fds[1]);
  return Status::Ok();
}

Status FrameMessage(const nlohmann::json& message, std::string* frame) {
  // Invalid UTF-8 is replaced rather than thrown on: texts are checked where
  // they enter.
  const std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kMaxMessageBytes) return Status::InvalidInput("a message larger than 16 MiB");
  const auto size = static_cast<std::uint32_t>(text.size());
  frame->clear();
  frame->reserve(4 + text.size());
  // Highest byte first: a text of 300 bytes (0x12C) gets the header 00 00 01 2C.
  for (int shift = 24; shift >= 0; shift -= 8) frame->push_back(static_cast<char>(size >> shift));
  *frame += text;
  return Status::Ok();
}

std::uint32_t FrameLength(const unsigned char* header) {
  // Widened to unsigned before shifting, since a first byte of 128 or more would not fit a signed
  // int after a shift by 24.
  return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
         (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
}

int Channel::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void Channel::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

Status Channel::Send(const nlohmann::json& message) {
  if (fd_ < 0) return Status::IoError("the session socket is closed");
  std::string frame;
  Status status = FrameMessage(message, &frame);
  if (!status.ok()) return status;
  std::size_t done = 0;
  while (done < frame.size()) {
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which ends the process
    // by default, instead of giving EPIPE. A send may also take part of the frame, hence the loop.
    const ssize_t n = send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      return Status::IoError(errno == EPIPE || errno == ECONNRESET
                                 ? std::string("the other side ended")
                                 : std::string("writing the session socket: ") +
                                       std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status Channel::Receive(nlohmann::json* message, int timeout_ms) {
  std::string text;
  Status status = ReceiveText(&text, timeout_ms);
  if (!status.ok()) return status;
  *message = nlohmann::json::parse(text, nullptr, false);
  // Parsing was told not to throw, so a broken text shows up as a discarded value.
  if (message->is_discarded()) return Status::InvalidInput("a message that is not JSON");
  return Status::Ok();
}

Status Channel::ReceiveText(std::string* text, int timeout_ms) {
  if (fd_ < 0) return Status::IoError("the session socket is closed");
  const bool limited = timeout_ms >= 0;
  // With a negative timeout this point is already past, but Remaining does not look at it when
  // `limited` is false.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  unsigned char header[4];
  bool nothing_read = true;
  Status status = ReadAll(fd_, reinterpret_cast<char*>(header), sizeof header, limited, deadline,
                          &nothing_read);
  if (!status.ok()) return status;
  const std::uint32_t size = FrameLength(header);
  // Checked before the allocation, so a wrong length cannot ask for up to 4 GiB. The body stays
  // unread, so the stream no longer stands at the start of a frame.
  if (size > kMaxMessageBytes) return Status::InvalidInput("a message larger than 16 MiB");
  text->assign(size, '\0');
  return ReadAll(fd_, text->data(), text->size(), limited, deadline, &nothing_read);
}

}  // namespace fab::serve
