// The front's end of a session's channel, read and written on the front's
// event loop: the same frames as Channel (a 4-byte big-endian length, then
// the JSON text), without a thread waiting on the worker.
#ifndef FABRICA_SERVE_ASYNC_CHANNEL_H_
#define FABRICA_SERVE_ASYNC_CHANNEL_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "frame/base/status.h"

namespace fab::serve {

class AsyncChannel : public std::enable_shared_from_this<AsyncChannel> {
 public:
  // The message's text as it came, unparsed; empty on failure.
  using Received = std::function<void(const Status&, std::string)>;

  // Takes ownership of `fd`, the front's end of the socket pair.
  AsyncChannel(boost::asio::io_context& io, int fd);

  // Sends `message`; then, when `receive` is set, waits up to `timeout` for
  // the next message. One call at a time per channel; `done` always runs,
  // once, on the event loop.
  void Exchange(const nlohmann::json& message, std::chrono::milliseconds timeout, Received done);
  // Waits up to `timeout` for the next message.
  void Receive(std::chrono::milliseconds timeout, Received done);
  // Closes the socket: pending calls end with an error, and the worker's
  // next receive reports that the front ended.
  void Close();

 private:
  void ReadHeader(Received done);
  void Finish(const Status& status, std::string text, const Received& done);

  boost::asio::local::stream_protocol::socket socket_;
  boost::asio::steady_timer timer_;
  bool timed_out_ = false;
  unsigned char header_[4] = {};
  std::string out_;
  std::string in_;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_ASYNC_CHANNEL_H_
