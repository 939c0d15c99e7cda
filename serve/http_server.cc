/*
 * Accepts connections on one Asio event loop and takes each through a cycle: wait for a byte, read
 * the header, check framing and host, read the body, call the handler, write the answer. Each
 * network step sets a deadline and starts the next step from its completion callback. The server
 * object and its connections share one state with the options, counters and stop flag; it has no
 * lock, so everything must run on that loop. A refused request gets a JSON error, after which the
 * connection drains briefly and closes.
 */
#include "serve/http_server.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "serve/error_texts.h"

namespace fab::serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// After a refusal the client may still be sending its body; reading it for
// a little while lets the answer reach it before the connection closes.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 2U << 20;

std::string AddressText(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The name of a Host header without its port, in lowercase.
std::string HostName(std::string_view header) {
  // An IPv6 literal keeps its brackets: "[::1]:8080" gives "[::1]". A missing closing bracket, or
  // anything but a colon after it, gives an empty name.
  if (!header.empty() && header.front() == '[') {
    const std::size_t close = header.find(']');
    if (close == std::string_view::npos) return "";
    const std::string_view rest = header.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "";
    return Lower(header.substr(0, close + 1));
  }
  return Lower(header.substr(0, header.find(':')));
}

void AddSecurityHeaders(HttpResponse& response) {
  response.set("Content-Security-Policy",
               "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
               "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
               "frame-ancestors 'none'");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Frame-Options", "DENY");
}

// Built without the request, since its header may not have parsed; Write adds the security headers
// and decides on keep-alive.
HttpResponse Refusal(http::status status, ErrorText error) {
  HttpResponse response(status, 11);
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.body() = ErrorJson(error).dump();
  return response;
}

class Connection;

}  // namespace

bool IsLoopback(const std::string& address) {
  if (address == "localhost") return true;
  error_code ec;
  const asio::ip::address parsed = asio::ip::make_address(address, ec);
  if (ec) return false;
  if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, parsed.to_v6()).is_loopback();
  return parsed.is_loopback();
}

bool IsLoopbackHost(const std::string& host_header) {
  const std::string name = HostName(host_header);
  if (name == "localhost" || name == "[::1]") return true;
  error_code ec;
  const asio::ip::address_v4 v4 = asio::ip::make_address_v4(name, ec);
  return !ec && v4.is_loopback();
}

// Held by the server, the pending accept and each connection, so it outlives the server object
// while callbacks are still due. `io` is a plain reference and must outlive them all.
struct HttpServer::State {
  State(asio::io_context& io_context, HttpServerOptions o, HttpHandler h)
      : io(io_context), acceptor(io_context), options(std::move(o)), handler(std::move(h)) {}

  asio::io_context& io;
  tcp::acceptor acceptor;
  HttpServerOptions options;
  HttpHandler handler;
  bool stopped = false;
  int connections = 0;
  std::map<std::string, int> per_address;
  // Weak, so that the table does not keep a connection alive. The raw pointer is the key because a
  // destructor can no longer lock a weak pointer to its own object.
  std::unordered_map<void*, std::weak_ptr<Connection>> live;
};

namespace {

// The callback of each pending operation holds `self`, and so does the answer callback given to
// the handler. When the last of them goes, the destructor runs and gives the connection's place
// back.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(std::shared_ptr<HttpServer::State> state, tcp::socket socket, std::string peer,
             bool counted)
      : state_(std::move(state)),
        stream_(std::move(socket)),
        peer_(std::move(peer)),
        peer_loopback_(IsLoopback(peer_)),
        counted_(counted) {}

  // Takes off what Accept added, so Accept must count before it makes the object. An address that
  // falls to zero is erased, or the table would keep growing with past clients.
  ~Connection() {
    state_->live.erase(this);
    --state_->connections;
    if (counted_ && --state_->per_address[peer_] <= 0) state_->per_address.erase(peer_);
  }

  void Start() { WaitForRequest(); }

  void Close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

 private:
  const HttpLimits& limits() const { return state_->options.limits; }

  void WaitForRequest() {
    // Bytes read past the previous request may already hold the next one; waiting on the socket
    // for them could last until the idle deadline.
    if (buffer_.size() > 0) {
      ReadHeader();
      return;
    }
    stream_.expires_after(first_ ? limits().header_time : limits().idle_time);
    auto self = shared_from_this();
    stream_.async_read_some(buffer_.prepare(4096), [this, self](error_code ec, std::size_t n) {
      if (ec) return Close();
      buffer_.commit(n);
      ReadHeader();
    });
  }

  // A Beast parser reads one message, so each request gets a new one, with its limits set before
  // reading. The deadline starts afresh here: by default a new connection has 10 seconds for its
  // first byte and 10 more for the header.
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits().header_bytes));
    parser_->body_limit(limits().body_bytes);
    stream_.expires_after(limits().header_time);
    auto self = shared_from_this();
    http::async_read_header(stream_, buffer_, *parser_,
                            [this, self](error_code ec, std::size_t) { OnHeader(ec); });
  }

  void OnHeader(error_code ec) {
    // Beast compares a declared Content-Length with the limit while parsing the header, so this
    // error can come before any body is read.
    if (ec == http::error::body_limit)
      return Refuse(http::status::payload_too_large, ErrorText::kRequestTooLarge);
    if (ec == http::error::header_limit)
      return Refuse(http::status::request_header_fields_too_large, ErrorText::kHeaderTooLarge);
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == asio::error::operation_aborted || ec == asio::error::eof)
      return Close();
    if (ec) return Refuse(http::status::bad_request, ErrorText::kBadHttp);
    const auto& request = parser_->get();
    // Beast refuses two different lengths and a length beside chunked; a
    // length beside any other coding, a repeated length and a coding other
    // than chunked alone are refused here: a proxy might read them apart.
    const auto lengths = request.count(http::field::content_length);
    const auto codings = request.count(http::field::transfer_encoding);
    if (lengths > 1 || codings > 1 || (lengths > 0 && codings > 0) ||
        (codings == 1 && !beast::iequals(request[http::field::transfer_encoding], "chunked")))
      return Refuse(http::status::bad_request, ErrorText::kBadHttp);
    const std::string host(request[http::field::host]);
    // Both sides of the comparison are in lowercase, since the constructor lowers the configured
    // names. The loopback result is kept for Dispatch to pass on.
    host_loopback_ = IsLoopbackHost(host);
    const std::vector<std::string>& hosts = state_->options.hosts;
    if (!host_loopback_ && std::find(hosts.begin(), hosts.end(), HostName(host)) == hosts.end())
      return Refuse(http::status::misdirected_request, ErrorText::kUnknownHost);
    // A chunked body has no length here; the parser's own limit stops it in ReadBody.
    const auto length = parser_->content_length();
    if (length && *length > limits().body_bytes)
      return Refuse(http::status::payload_too_large, ErrorText::kRequestTooLarge);
    if (parser_->is_done()) return Dispatch();
    // Framing, host and length have passed by now, so a client refused for one of them is not told
    // to send its body.
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      // The client waits for this before it sends its body.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_after(limits().write_time);
      auto self = shared_from_this();
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                        [this, self](error_code ec, std::size_t) {
                          if (ec) return Close();
                          ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  // Goes on with the parser and buffer that read the header. One deadline covers the whole body,
  // however many reads it takes.
  void ReadBody() {
    stream_.expires_after(limits().body_time);
    auto self = shared_from_this();
    http::async_read(stream_, buffer_, *parser_, [this, self](error_code ec, std::size_t) {
      if (ec == http::error::body_limit)
        return Refuse(http::status::payload_too_large, ErrorText::kRequestTooLarge);
      if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
          ec == http::error::partial_message || ec == asio::error::operation_aborted)
        return Close();
      if (ec) return Refuse(http::status::bad_request, ErrorText::kBadHttp);
      Dispatch();
    });
  }

  // Proxy headers count only with `trust_proxy` set and a loopback peer, because a direct client
  // can write anything in them. Of a forwarded list the last entry is taken, the one the nearest
  // proxy appended: "a, b" gives "b". Text that is no address falls back to the peer.
  std::string Client(const http::request<http::string_body>& request) const {
    if (!state_->options.trust_proxy || !peer_loopback_) return peer_;
    std::string named(request["X-Real-IP"]);
    if (named.empty()) {
      const std::string forwarded(request["X-Forwarded-For"]);
      const std::size_t comma = forwarded.rfind(',');
      named = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    }
    named.erase(0, named.find_first_not_of(' '));
    // When nothing is left, npos + 1 wraps to 0, so this erases an empty range instead of going
    // out of bounds.
    named.erase(named.find_last_not_of(' ') + 1);
    error_code ec;
    const asio::ip::address address = asio::ip::make_address(named, ec);
    return ec ? peer_ : AddressText(address);
  }

  void Dispatch() {
    // The handler may take long (a worker's step): no deadline then.
    stream_.expires_never();
    HttpRequest request;
    request.message = parser_->release();
    parser_.reset();
    request.client = Client(request.message);
    request.peer_loopback = peer_loopback_;
    request.host_loopback = host_loopback_;
    keep_alive_ = request.message.keep_alive();
    auto self = shared_from_this();
    // No read is pending while the handler works; the next request is read only after this answer
    // is written, which keeps answers in order.
    state_->handler(std::move(request),
                    [self](HttpResponse response) { self->Write(std::move(response), false); });
  }

  // Closes afterwards because part of the request may be unread, and those bytes must not be taken
  // for the next request.
  void Refuse(http::status status, ErrorText error) { Write(Refusal(status, error), true); }

  void Write(HttpResponse response, bool then_close) {
    // Stop may have closed the connection while the handler worked; the answer is then dropped.
    if (!stream_.socket().is_open()) return;
    AddSecurityHeaders(response);
    response.keep_alive(keep_alive_ && !then_close && !state_->stopped);
    response.prepare_payload();
    // The write outlasts this call, so the message lives on the heap and the callback holds it
    // until the write ends.
    auto message = std::make_shared<HttpResponse>(std::move(response));
    stream_.expires_after(limits().write_time);
    auto self = shared_from_this();
    http::async_write(stream_, *message,
                      [this, self, message, then_close](error_code ec, std::size_t) {
                        if (ec) return Close();
                        if (then_close) return Linger();
                        if (!message->keep_alive()) return Close();
                        first_ = false;
                        WaitForRequest();
                      });
  }

  // Ends the connection after a refusal without a reset that would lose
  // the answer: no more sending, then the rest of the request read and
  // dropped for a bounded time.
  void Linger() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once and not renewed by Drain, so a slow sender cannot stretch it.
    stream_.expires_after(kLingerTime);
    Drain();
  }

  void Drain() {
    auto self = shared_from_this();
    stream_.async_read_some(asio::buffer(sink_), [this, self](error_code ec, std::size_t n) {
      drained_ += n;
      // With full 8192-byte reads, 256 of them make exactly 2 MiB and go on; the 257th closes.
      if (ec || drained_ > kLingerBytes) return Close();
      Drain();
    });
  }

  std::shared_ptr<HttpServer::State> state_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_;
  bool peer_loopback_;
  bool counted_;
  bool first_ = true;
  bool keep_alive_ = false;
  bool host_loopback_ = false;
  std::size_t drained_ = 0;
  char sink_[8192] = {};
};

}  // namespace

HttpServer::HttpServer(asio::io_context& io, HttpServerOptions options, HttpHandler handler)
    : state_(std::make_shared<State>(io, std::move(options), std::move(handler))) {
  for (std::string& host : state_->options.hosts) host = Lower(host);
}

// The pending accept holds a raw `this` and uses it only while `stopped` is false, so the flag
// must be set before the object goes.
HttpServer::~HttpServer() {
  Stop();
}

Status HttpServer::Listen(const std::string& host, int port, int* bound) {
  error_code ec;
  const asio::ip::address address =
      asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) return Status::InvalidInput("cannot listen on " + host + ": not an IP address");
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = state_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) {
    *bound = acceptor.local_endpoint().port();
    Accept();
    return Status::Ok();
  }
  return Status::IoError("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                         ec.message());
}

// Keeps one accept pending: each completion deals with its socket and calls Accept again, after a
// failed or refused one too. The stop flag is checked before anything else because the server
// object may be gone by then.
void HttpServer::Accept() {
  std::shared_ptr<State> state = state_;
  state->acceptor.async_accept([state, this](error_code ec, tcp::socket socket) {
    if (state->stopped) return;
    if (!ec) {
      error_code peer_ec;
      const tcp::endpoint peer = socket.remote_endpoint(peer_ec);
      const std::string address = peer_ec ? "" : AddressText(peer.address());
      // Behind a trusted proxy every connection comes from it: the cap per
      // address would be a cap on everybody.
      const bool counted = !(state->options.trust_proxy && IsLoopback(address));
      const HttpLimits& limits = state->options.limits;
      if (peer_ec || state->connections >= limits.connections ||
          (counted && state->per_address[address] >= limits.connections_per_address)) {
        // Looking up an address creates an entry of zero; it is removed again here, so refused
        // clients leave nothing in the table.
        if (!peer_ec && counted && state->per_address[address] == 0)
          state->per_address.erase(address);
        error_code ignored;
        socket.close(ignored);
      } else {
        socket.set_option(tcp::no_delay(true), ec);
        ++state->connections;
        if (counted) ++state->per_address[address];
        auto connection = std::make_shared<Connection>(state, std::move(socket), address, counted);
        state->live[connection.get()] = connection;
        connection->Start();
      }
    }
    Accept();
  });
}

void HttpServer::Stop() {
  if (state_->stopped) return;
  state_->stopped = true;
  error_code ignored;
  state_->acceptor.close(ignored);
  // Strong references are gathered first: releasing one inside the loop over `live` could destroy
  // a connection, whose destructor erases from that same map.
  std::vector<std::shared_ptr<Connection>> open;
  for (auto& [key, weak] : state_->live)
    if (auto connection = weak.lock()) open.push_back(connection);
  for (auto& connection : open) connection->Close();
}

}  // namespace fab::serve
