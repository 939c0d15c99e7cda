// The HTTP side of `fabrica serve`: Boost.Beast on one Asio event loop.
// It owns the connections and everything that keeps a hostile client from
// holding them: a deadline for every phase (headers, body, idle keep-alive,
// writing), limits on header and body sizes (chunked bodies included),
// refusal of ambiguous framing, a Host check, and caps on connections per
// address and in all. Each request that passes reaches the handler, which
// answers through `Respond` when it is ready, from the same loop.
#ifndef FABRICA_SERVE_HTTP_SERVER_H_
#define FABRICA_SERVE_HTTP_SERVER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "frame/base/status.h"

namespace fab::serve {

struct HttpLimits {
  std::size_t header_bytes = std::size_t{16} * 1024;
  std::size_t body_bytes = 1U << 20;
  // From the first byte of a request to the end of its header.
  std::chrono::seconds header_time{10};
  std::chrono::seconds body_time{30};
  // Waiting for the first byte of a request: a new connection gets
  // header_time, a kept-alive one this.
  std::chrono::seconds idle_time{60};
  std::chrono::seconds write_time{30};
  int connections_per_address = 32;
  int connections = 512;
};

struct HttpServerOptions {
  HttpLimits limits;
  // Host header names accepted besides the loopback ones (lowercase).
  std::vector<std::string> hosts;
  // The client's address is taken from X-Real-IP or X-Forwarded-For when
  // the peer is loopback (a proxy on the same machine).
  bool trust_proxy = false;
};

using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

struct HttpRequest {
  boost::beast::http::request<boost::beast::http::string_body> message;
  std::string client;          // the peer's address, or the proxy's word for it
  bool peer_loopback = false;  // the TCP peer itself is loopback
  bool host_loopback = false;  // the Host header names loopback
};

// Answers a request; called once, on the event loop.
using Respond = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest&&, Respond)>;

// True for 127.0.0.0/8, ::1, "localhost" and IPv4-mapped loopback.
bool IsLoopback(const std::string& address);
// True for a Host header naming loopback: localhost, 127.x.x.x or [::1],
// with or without a port.
bool IsLoopbackHost(const std::string& host_header);

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, HttpServerOptions options, HttpHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and starts accepting; `port` 0 takes a free one, given back in
  // `bound`.
  Status Listen(const std::string& host, int port, int* bound);
  // Stops accepting and closes every connection.
  void Stop();

  struct State;

 private:
  void Accept();

  std::shared_ptr<State> state_;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_HTTP_SERVER_H_
