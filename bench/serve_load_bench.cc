// `fabrica serve` under the load of many planners at once:
//
//  - Pace: every session moves its list page once a second, in open loop
//    (each move is due at its time whether or not the front kept up), and a
//    round trip counts from when its move was due. Its p99 is set against
//    one session's median alone; the goal is at most 3 times.
//  - Flat out: every session pages as fast as it is answered. The moves per
//    second the front sustains are set against the same moves played by the
//    scripted screen in this process, one after another.
//
// The client is one epoll loop over keep-alive connections, with requests
// written by hand and only the status, the cookie and the reply's type read
// back, so it spends microseconds where the front spends a millisecond: the
// figures are the front's. Sessions connect from 127.0.0.2 and up, as people
// on many machines would, so limits per address see people, not one client.
//
// Every session is the demo user ANA in INQP7030 on location ALM-04 (30
// lots, so the list has pages to move through). On PostgreSQL the count of
// sessions is held under the test server's connections (see kPostgresSessions).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/front_child.h"
#include "bench/support/in_process_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr const char* kLocation = "ALM-04";
constexpr int kPages = 9;  // 30 lots, 22 rows a page: positions 1 to 9
constexpr int kSessions = 200;
constexpr int kFlatSmall = 50;
// The test server allows 50 connections; the front, this program and the
// database set-up take a few.
constexpr int kPostgresSessions = 30;
constexpr int kStartingAtOnce = 8;

struct Options {
  double pace_seconds = 20;
  double flat_seconds = 10;
};

// A response read off a connection: what the benchmark needs of it.
struct Reply {
  int status = 0;
  bool close = false;  // the front closes the connection after it
  std::string cookie;  // of a Set-Cookie, when there is one
  std::string body;
};

std::string HeaderValue(const std::string& head, const char* lower_name) {
  std::string lowered = head;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string key = std::string("\r\n") + lower_name + ":";
  const std::size_t at = lowered.find(key);
  if (at == std::string::npos) return "";
  std::size_t from = at + key.size();
  while (from < head.size() && head[from] == ' ') ++from;
  return head.substr(from, head.find("\r\n", from) - from);
}

std::string JsonString(const std::string& body, const char* key) {
  const std::string quoted = std::string("\"") + key + "\":\"";
  const std::size_t at = body.find(quoted);
  if (at == std::string::npos) return "";
  const std::size_t from = at + quoted.size();
  return body.substr(from, body.find('"', from) - from);
}

// One browser session on one keep-alive connection.
struct Session {
  enum class Phase { kStarting, kIdle, kMoving, kFailed };

  int index = 0;  // picks the source address
  int fd = -1;
  int connection = 0;    // counts the connections made
  bool waiting = false;  // a request is out and not yet answered
  Phase phase = Phase::kStarting;
  int start_step = 0;
  std::string cookie;
  std::string csrf;
  std::string out;
  std::size_t sent = 0;
  std::string in;
  int position = 1;
  Clock::time_point due;               // when the move in flight was due
  std::deque<Clock::time_point> late;  // moves that fell due meanwhile
  Clock::time_point next_due;

  ~Session() {
    if (fd >= 0) close(fd);
  }
};

class LoadClient {
 public:
  explicit LoadClient(int port) : port_(port), epoll_(epoll_create1(EPOLL_CLOEXEC)) {}
  ~LoadClient() { close(epoll_); }
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  // Logs `count` sessions in and opens the window on the location, a few
  // at a time as people arriving would; false when any failed.
  bool Start(int count) {
    for (int i = 0; i < count; ++i) {
      auto session = std::make_unique<Session>();
      session->index = i;
      sessions_.push_back(std::move(session));
    }
    std::size_t next = 0;
    auto starting = [this] {
      return std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) {
        return s->phase == Session::Phase::kStarting && s->start_step > 0;
      });
    };
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(300);
    while (Clock::now() < deadline) {
      while (next < sessions_.size() && starting() < kStartingAtOnce) StartStep(*sessions_[next++]);
      if (next == sessions_.size() && starting() == 0) break;
      Poll(Clock::now() + std::chrono::milliseconds(100));
    }
    return std::all_of(sessions_.begin(), sessions_.end(),
                       [](const auto& s) { return s->phase == Session::Phase::kIdle; });
  }

  struct Figures {
    std::vector<double> millis;  // round trips, sorted
    long failed = 0;
    double seconds = 0;
    double Percentile(double p) const {
      if (millis.empty()) return 0;
      const auto at = static_cast<std::size_t>(p * static_cast<double>(millis.size() - 1));
      return millis[at];
    }
  };

  // Each of the first `count` sessions moves once a second for `seconds`,
  // spread evenly over the second.
  Figures Pace(int count, double seconds) {
    Figures figures;
    recorder_ = &figures;
    const Clock::time_point t0 = Clock::now();
    const auto second = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1));
    for (int i = 0; i < count; ++i) sessions_[i]->next_due = t0 + second * i / count;
    const Clock::time_point end = t0 + Seconds(seconds);
    for (;;) {
      const Clock::time_point now = Clock::now();
      Clock::time_point wake = end;
      for (int i = 0; i < count; ++i) {
        Session& s = *sessions_[i];
        while (s.next_due <= now && s.next_due < end) {
          if (s.phase == Session::Phase::kIdle) {
            Move(s, s.next_due);
          } else if (s.phase == Session::Phase::kMoving) {
            s.late.push_back(s.next_due);
          }
          s.next_due += second;
        }
        if (s.next_due < end) wake = std::min(wake, s.next_due);
      }
      if (now >= end) break;
      Poll(wake);
    }
    Drain(count);
    figures.seconds = seconds;
    std::sort(figures.millis.begin(), figures.millis.end());
    recorder_ = nullptr;
    return figures;
  }

  // The first `count` sessions page as fast as they are answered for
  // `seconds`; moves answered after the end are not counted.
  Figures Flat(int count, double seconds) {
    Figures figures;
    recorder_ = &figures;
    again_ = true;
    const Clock::time_point t0 = Clock::now();
    end_ = t0 + Seconds(seconds);
    for (int i = 0; i < count; ++i) Move(*sessions_[i], Clock::now());
    while (Clock::now() < end_) Poll(end_);
    again_ = false;
    Drain(count);
    figures.seconds = seconds;
    std::sort(figures.millis.begin(), figures.millis.end());
    recorder_ = nullptr;
    return figures;
  }

  void End() {
    for (auto& s : sessions_)
      if (s->phase == Session::Phase::kIdle) Post(*s, "/api/logout", "{}");
    Poll(Clock::now() + std::chrono::seconds(5));
  }

 private:
  static Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  bool Connect(Session& s) {
    const int index = s.index;
    ++s.connection;
    s.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return false;
    const int one = 1;
    setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7F000002U + static_cast<unsigned>(index % 100));
    if (bind(s.fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return false;
    sockaddr_in front{};
    front.sin_family = AF_INET;
    front.sin_port = htons(static_cast<std::uint16_t>(port_));
    front.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s.fd, reinterpret_cast<sockaddr*>(&front), sizeof front) != 0 &&
        errno != EINPROGRESS)
      return false;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLET;
    event.data.ptr = &s;
    return epoll_ctl(epoll_, EPOLL_CTL_ADD, s.fd, &event) == 0;
  }

  // A browser opens a new connection when the front closed an idle one.
  void Send(Session& s, std::string request) {
    if (s.fd < 0 && !Connect(s)) {
      Fail(s);
      return;
    }
    s.out = std::move(request);
    s.sent = 0;
    s.waiting = true;
    Flush(s);
  }

  void Post(Session& s, const std::string& path, const std::string& body) {
    Send(s, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                "\r\nCookie: fabrica_session=" + s.cookie + "\r\nX-CSRF-Token: " + s.csrf +
                "\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  }

  // The steps from no session to the list on screen.
  void StartStep(Session& s) {
    switch (s.start_step++) {
      case 0:
        Send(s,
             "GET /api/session HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n");
        break;
      case 1:
        Post(s, "/api/login", R"({"user":"ANA"})");
        break;
      case 2:
        Post(s, "/api/open", R"({"program":"INQP7030"})");
        break;
      case 3:
        Post(s, "/api/answer",
             std::string(R"({"action":"C","event":"CARREGA-GRUPO","fields":{"LOCALIZACAO":")") +
                 kLocation + R"(","POS-PAGINA":"0"}})");
        break;
      default:
        s.phase = Session::Phase::kIdle;
    }
  }

  void Move(Session& s, Clock::time_point due) {
    s.phase = Session::Phase::kMoving;
    s.due = due;
    s.position = s.position % kPages + 1;
    Post(s, "/api/answer",
         R"({"action":"C","event":"MONTA-GRUPO","fields":{"POS-PAGINA":")" +
             std::to_string(s.position) + R"("}})");
  }

  void Flush(Session& s) {
    while (s.sent < s.out.size()) {
      const ssize_t n = send(s.fd, s.out.data() + s.sent, s.out.size() - s.sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == ENOTCONN)) return;  // EPOLLOUT goes on
      if (n <= 0) {
        Fail(s);
        return;
      }
      s.sent += static_cast<std::size_t>(n);
    }
  }

  void Fail(Session& s) {
    if (s.phase == Session::Phase::kMoving && recorder_ != nullptr)
      recorder_->failed += 1 + static_cast<long>(s.late.size());
    s.late.clear();
    s.phase = Session::Phase::kFailed;
    Disconnect(s);
  }

  void Disconnect(Session& s) {
    if (s.fd < 0) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, s.fd, nullptr);
    close(s.fd);
    s.fd = -1;
    s.in.clear();
  }

  // Takes one whole response off `s.in`; false while it is not all there.
  static bool TakeReply(Session& s, Reply* reply) {
    const std::size_t head_end = s.in.find("\r\n\r\n");
    if (head_end == std::string::npos) return false;
    const std::string head = s.in.substr(0, head_end + 2);
    const std::string length = HeaderValue(head, "content-length");
    const std::size_t body_size = length.empty() ? 0 : std::stoul(length);
    if (s.in.size() < head_end + 4 + body_size) return false;
    reply->status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    std::string connection = HeaderValue(head, "connection");
    std::transform(connection.begin(), connection.end(), connection.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    reply->close = connection == "close";
    const std::string cookie = HeaderValue(head, "set-cookie");
    const std::string key = "fabrica_session=";
    if (cookie.rfind(key, 0) == 0)
      reply->cookie = cookie.substr(key.size(), cookie.find(';') - key.size());
    reply->body = s.in.substr(head_end + 4, body_size);
    s.in.erase(0, head_end + 4 + body_size);
    return true;
  }

  void Answered(Session& s, const Reply& reply) {
    s.waiting = false;
    if (reply.close) Disconnect(s);
    if (!reply.cookie.empty()) s.cookie = reply.cookie;
    const std::string csrf = JsonString(reply.body, "csrf");
    if (!csrf.empty()) s.csrf = csrf;
    const bool screen =
        reply.status == 200 && reply.body.find(R"("type":"screen")") != std::string::npos;
    if (s.phase == Session::Phase::kStarting) {
      const bool ok = reply.status == 200 && (s.start_step < 3 || screen);
      if (!ok) {
        std::fprintf(stderr, "serve_load_bench: a session's start step %d got %d: %.200s\n",
                     s.start_step, reply.status, reply.body.c_str());
        Fail(s);
        return;
      }
      StartStep(s);
      return;
    }
    if (s.phase != Session::Phase::kMoving) return;
    const Clock::time_point now = Clock::now();
    if (recorder_ != nullptr && (!again_ || now <= end_)) {
      if (screen) {
        recorder_->millis.push_back(Millis(now - s.due).count());
      } else {
        ++recorder_->failed;
      }
    }
    s.phase = Session::Phase::kIdle;
    if (!s.late.empty()) {
      const Clock::time_point due = s.late.front();
      s.late.pop_front();
      Move(s, due);
    } else if (again_ && now < end_) {
      Move(s, now);
    }
  }

  void Readable(Session& s) {
    const int connection = s.connection;
    bool closed = false;
    char buffer[65536];
    for (;;) {
      const ssize_t n = recv(s.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        s.in.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      closed = n == 0 || errno != EAGAIN;
      break;
    }
    Reply reply;
    while (s.fd >= 0 && s.waiting && TakeReply(s, &reply)) Answered(s, reply);
    if (!closed || s.connection != connection) return;
    if (s.waiting) {
      Fail(s);  // closed or reset under a request
    } else {
      Disconnect(s);  // an idle connection the front let go
    }
  }

  // Handles what comes until `until`.
  void Poll(Clock::time_point until) {
    epoll_event events[256];
    for (;;) {
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return;
      const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timespec timeout{static_cast<time_t>(nanos / 1000000000),
                       static_cast<long>(nanos % 1000000000)};
      const int n = epoll_pwait2(epoll_, events, 256, &timeout, nullptr);
      for (int i = 0; i < n; ++i) {
        auto* s = static_cast<Session*>(events[i].data.ptr);
        if (s->fd < 0) continue;
        if ((events[i].events & EPOLLOUT) != 0) Flush(*s);
        if (s->fd >= 0 && (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0) Readable(*s);
      }
      if (n > 0) return;
    }
  }

  // Waits for the moves still in flight, at most half a minute.
  void Drain(int count) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    auto busy = [&] {
      for (int i = 0; i < count; ++i)
        if (sessions_[i]->phase == Session::Phase::kMoving) return true;
      return false;
    };
    while (busy() && Clock::now() < deadline) Poll(deadline);
    for (int i = 0; i < count; ++i)
      if (sessions_[i]->phase == Session::Phase::kMoving) Fail(*sessions_[i]);
  }

  int port_;
  int epoll_;
  std::vector<std::unique_ptr<Session>> sessions_;
  Figures* recorder_ = nullptr;
  bool again_ = false;
  Clock::time_point end_;
};

// The same moves played by the scripted screen in this process: moves per
// second, one after another.
double MovesPerSecondInProcess(const fab::bench::BenchDatabase& db) {
  fab::bench::InProcessWindow window(db, "ANA");
  if (!window.ok()) return 0;
  constexpr int kMoves = 2000;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    const double with = window.Run(kMoves);
    const double without = window.Run(0);
    if (!window.ok()) return 0;
    best = std::max(best, kMoves / (with - without));
  }
  return best;
}

void PrintFigures(const char* what, const LoadClient::Figures& f) {
  std::printf("  %-34s %7zu moves %8.0f/s  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  failed %ld\n",
              what, f.millis.size(), static_cast<double>(f.millis.size()) / f.seconds,
              f.Percentile(0.5), f.Percentile(0.99), f.millis.empty() ? 0 : f.millis.back(),
              f.failed);
}

bool RunOn(const fab::bench::BenchDatabase& db, const std::string& folder, const Options& o) {
  const bool postgres = db.connection_string.find("SQLite3") == std::string::npos;
  const int sessions = postgres ? kPostgresSessions : kSessions;
  std::vector<std::string> extra;
  if (fab::bench::ServeHasOption("--max-sessions-per-user"))
    extra = {"--max-sessions-per-user", std::to_string(sessions)};
  if (fab::bench::ServeHasOption("--max-sessions")) {
    extra.emplace_back("--max-sessions");
    extra.push_back(std::to_string(sessions + 1));
  }
  const std::string log = folder + "/" + db.name + ".log";
  fab::bench::FrontChild front(db, log, extra);
  if (front.port() == 0) {
    std::fprintf(stderr, "serve_load_bench: the front did not start on %s (see %s)\n",
                 db.name.c_str(), log.c_str());
    return false;
  }
  const double floor = MovesPerSecondInProcess(db);
  if (floor <= 0) {
    std::fprintf(stderr, "serve_load_bench: the window did not run in process on %s\n",
                 db.name.c_str());
    return false;
  }
  LoadClient client(front.port());
  if (!client.Start(sessions)) {
    std::fprintf(stderr, "serve_load_bench: the sessions did not start on %s (see %s)\n",
                 db.name.c_str(), log.c_str());
    return false;
  }
  std::printf("%s: %d sessions of ANA in INQP7030 on %s; in process %.0f moves/s\n",
              db.name.c_str(), sessions, kLocation, floor);
  const LoadClient::Figures alone = client.Flat(1, 2);
  PrintFigures("one session alone, flat out", alone);
  const LoadClient::Figures pace = client.Pace(sessions, o.pace_seconds);
  PrintFigures("every session, 1 move/s", pace);
  const LoadClient::Figures small = client.Flat(std::min(kFlatSmall, sessions), o.flat_seconds);
  PrintFigures("50 sessions, flat out", small);
  const LoadClient::Figures all = client.Flat(sessions, o.flat_seconds);
  PrintFigures("every session, flat out", all);
  auto per_second = [](const LoadClient::Figures& f) {
    return static_cast<double>(f.millis.size()) / f.seconds;
  };
  std::printf("  ratio: pace p99 / one session's median = %.2f (goal <= 3)\n",
              pace.Percentile(0.99) / alone.Percentile(0.5));
  std::printf("  ratio: flat out, %d sessions / in process = %.2f\n",
              std::min(kFlatSmall, sessions), per_second(small) / floor);
  std::printf("  ratio: flat out, %d sessions / in process = %.2f\n", sessions,
              per_second(all) / floor);
  std::printf("  failed requests: %ld\n", pace.failed + small.failed + all.failed + alone.failed);
  client.End();
  return pace.failed + small.failed + all.failed + alone.failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.pace_seconds = 5;
      options.flat_seconds = 3;
    } else {
      std::fprintf(stderr, "usage: serve_load_bench [--quick]\n");
      return 2;
    }
  }
  setenv("FABRICA_HOME", FABRICA_BUILD_HOME, 0);
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  char folder[] = "/tmp/fabrica_serve_load_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  bool ok = true;
  for (const auto& db : databases.all()) ok = RunOn(*db, folder, options) && ok;
  // The fronts' logs stay for a look when anything failed.
  if (ok) std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
