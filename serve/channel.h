// The local socket between the front of `fabrica serve` and a session's
// worker process. Each message is one JSON value: a 4-byte big-endian
// length, then its UTF-8 text. Either side may end the other by closing its
// end; a receive then reports that the peer ended.
#ifndef FABRICA_SERVE_CHANNEL_H_
#define FABRICA_SERVE_CHANNEL_H_

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"

namespace fab::serve {

// No screen or answer comes near this; a larger length means a broken peer.
inline constexpr std::uint32_t kMaxMessageBytes = 16U << 20;

// A message as it travels: the length, then the JSON text.
Status FrameMessage(const nlohmann::json& message, std::string* frame);
// The length a frame's first 4 bytes give.
std::uint32_t FrameLength(const unsigned char* header);

class Channel {
 public:
  // Takes ownership of `fd` (a connected stream socket); -1 for none.
  explicit Channel(int fd = -1) : fd_(fd) {}
  ~Channel();
  Channel(Channel&& other) noexcept;
  Channel& operator=(Channel&& other) noexcept;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // A connected pair, for a worker to be spawned with one end.
  static Status Pair(Channel* front, Channel* worker);

  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Closes the socket: the peer's next receive reports that this side ended.
  void Close();
  // Gives up the socket without closing it, for an asynchronous reader.
  int Release();

  Status Send(const nlohmann::json& message);
  // Waits for the next message, at most `timeout_ms` milliseconds (< 0: no
  // limit). Fails with the cause: the peer ended, a timeout, a broken message.
  Status Receive(nlohmann::json* message, int timeout_ms = -1);
  // The same, keeping the message's text as it came, unparsed: for the
  // front, which hands a worker's screen to the browser as it is.
  Status ReceiveText(std::string* text, int timeout_ms = -1);

 private:
  int fd_;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_CHANNEL_H_
