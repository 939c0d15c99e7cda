/*
 * Sends and receives length-framed JSON on an event loop, with one timer guarding each wait for a
 * message. Exchange frames into out_ and writes it, then Receive arms the timer and ReadHeader
 * reads the length and after it the body into in_. Finish stops the timer and hands over the
 * result. Handlers hold a shared pointer to the channel, so it must be owned by a shared_ptr
 * before a call starts. The buffers and timed_out_ belong to the channel, which is why calls must
 * not overlap.
 */
#include "serve/async_channel.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "serve/channel.h"

namespace fab::serve {

namespace asio = boost::asio;
using boost::system::error_code;

AsyncChannel::AsyncChannel(asio::io_context& io, int fd) : socket_(io), timer_(io) {
  // A failed assign leaves the descriptor outside socket_, so it is closed here. The constructor
  // reports nothing; the next call finds the socket closed and says so.
  error_code ec;
  socket_.assign(asio::local::stream_protocol(), fd, ec);
  if (ec) ::close(fd);
}

void AsyncChannel::Close() {
  timer_.cancel();
  error_code ignored;
  socket_.close(ignored);
}

void AsyncChannel::Finish(const Status& status, std::string text, const Received& done) {
  // Cancelled before done runs, because done may start the next Receive, which arms this same
  // timer.
  timer_.cancel();
  done(status, std::move(text));
}

void AsyncChannel::Exchange(const nlohmann::json& message, std::chrono::milliseconds timeout,
                            Received done) {
  // The frame lives in out_ because the buffer must outlast this function, until the write has
  // completed.
  Status framed = socket_.is_open() ? FrameMessage(message, &out_)
                                    : Status::IoError("the session socket is closed");
  if (!framed.ok()) {
    // Always from the loop, never inside the caller.
    asio::post(socket_.get_executor(), [done = std::move(done), framed] { done(framed, ""); });
    return;
  }
  auto self = shared_from_this();
  asio::async_write(socket_, asio::buffer(out_),
                    [this, self, timeout, done = std::move(done)](error_code ec, std::size_t) {
                      if (ec) {
                        done(Status::IoError("the other side ended"), "");
                        return;
                      }
                      // The timeout starts here, once the whole message is written; the time spent
                      // writing does not count.
                      Receive(timeout, done);
                    });
}

void AsyncChannel::Receive(std::chrono::milliseconds timeout, Received done) {
  if (!socket_.is_open()) {
    asio::post(socket_.get_executor(), [done = std::move(done)] {
      done(Status::IoError("the session socket is closed"), "");
    });
    return;
  }
  timed_out_ = false;
  auto self = shared_from_this();
  timer_.expires_after(timeout);
  timer_.async_wait([this, self](error_code ec) {
    if (ec) return;  // cancelled: the message came
    timed_out_ = true;
    error_code ignored;
    // Cancelling makes the pending read end with an error, and that read's handler calls done.
    // This handler does not, so done runs once.
    socket_.cancel(ignored);
  });
  ReadHeader(std::move(done));
}

void AsyncChannel::ReadHeader(Received done) {
  auto self = shared_from_this();
  asio::async_read(socket_, asio::buffer(header_),
                   [this, self, done = std::move(done)](error_code ec, std::size_t) mutable {
                     if (ec) {
                       Finish(Status::IoError(timed_out_ ? "no message within the time allowed"
                                                         : "the other side ended"),
                              "", done);
                       return;
                     }
                     const std::uint32_t size = FrameLength(header_);
                     if (size > kMaxMessageBytes) {
                       Finish(Status::InvalidInput("a message larger than 16 MiB"), "", done);
                       return;
                     }
                     in_.assign(size, '\0');
                     // The timer is still running from Receive, so one time limit covers header
                     // and body together.
                     asio::async_read(
                         socket_, asio::buffer(in_),
                         [this, self, done = std::move(done)](error_code ec, std::size_t) {
                           if (ec) {
                             Finish(
                                 Status::IoError(timed_out_ ? "no message within the time allowed"
                                                            : "the other side ended inside a "
                                                              "message"),
                                 "", done);
                             return;
                           }
                           Finish(Status::Ok(), std::move(in_), done);
                         });
                   });
}

}  // namespace fab::serve
