/*
 * Serves logins and the screens behind them: Route answers pages and session state on the spot,
 * and hands logins and worker messages on with a Respond callback that may be called later. A
 * login passes through Login, the hashing pool, Checked and StartWorker before its session enters
 * the session table; after that ToWorker exchanges one message at a time with the session's
 * worker. An orderly end runs through EndSession, AwaitEnded if need be, LetExit and Reap, while a
 * broken worker goes straight to Kill. The session and worker tables, the counter and the flags
 * are touched only on the loop's thread, so they need no locks.
 */
#include "serve/front.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include "frame/base/latin1.h"
#include "frame/base/redaction.h"
#include "serve/error_texts.h"
#include "serve/http_server.h"
#include "serve/json_body.h"
#include "serve/login_throttle.h"
#include "serve/passwords.h"
#include "serve/protocol.h"
#include "serve/sessions.h"
#include "serve/web_files.h"

namespace fab::serve {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kCookie = "fabrica_session";
constexpr milliseconds kHelloTime(30000);
// A window's event may run a long job (a generation); past this the worker
// is taken for hung and killed.
constexpr milliseconds kAnswerTime(10 * 60 * 1000);
// Time a window's closing sequence gets at the end of a session, and the
// worker then to exit.
constexpr milliseconds kEndTime(60000);
constexpr milliseconds kExitGrace(5000);
// At SIGTERM every worker together gets this to close its windows; the
// ones left are killed.
constexpr milliseconds kStopTime(10000);
// Sessions before login: per client address, and in all.
constexpr std::size_t kAnonymousPerAddress = 64;
constexpr std::size_t kAnonymousTotal = 20000;
// Password checks waiting for the pool; each takes 64 MiB while it runs.
constexpr int kHashingThreads = 2;
// The limit counts running checks as well as queued ones: at 32 pending, 2 run and 30 wait, and
// the next login is told to retry. Memory is bounded by the threads, not by this number: two
// checks at 64 MiB make 128 MiB.
constexpr int kMaxPendingChecks = 32;

void Log(const std::string& line) {
  // Log lines never carry tokens or passwords; the redaction is for the
  // driver's texts a worker's failure may quote.
  std::fprintf(stderr, "fabrica serve: %s\n", RedactConnectionString(line).c_str());
  std::fflush(stderr);
}

// `text` is JSON already written.
HttpResponse JsonText(http::status status, std::string text) {
  // The 11 is Beast's way of writing HTTP/1.1. Answers built here can carry CSRF tokens, menus and
  // screen contents, hence no-store below.
  HttpResponse response(status, 11);
  response.set(http::field::cache_control, "no-store");
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.body() = std::move(text);
  return response;
}

// The replace handler matters: by default dump throws on a string that is not valid UTF-8, while
// here the bad bytes become U+FFFD and the answer still goes out.
HttpResponse Json(http::status status, const json& body) {
  return JsonText(status, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

HttpResponse Error(http::status status, ErrorText error) {
  return Json(status, ErrorJson(error));
}

// Retry-After is written in whole seconds, so a wait of seconds(1) goes out as "1".
HttpResponse RetryLater(http::status status, ErrorText error, seconds after) {
  HttpResponse response = Error(status, error);
  response.set(http::field::retry_after, std::to_string(after.count()));
  return response;
}

// Walks the Cookie header pair by pair and returns the first value under our name, or "" if there
// is none. With "a=1; fabrica_session=xyz" the first pair ends at 3, the separators are skipped to
// 5, the 16 characters of the key match there and "xyz" is returned. Comparing only at the start
// of a pair keeps a longer name that merely ends in ours from matching.
std::string CookieToken(const HttpRequest& req) {
  const auto field = req.message[http::field::cookie];
  const std::string_view header(field.data(), field.size());
  const std::string key = std::string(kCookie) + "=";
  std::size_t at = 0;
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ' ' || header[at] == ';')) ++at;
    const std::size_t end = std::min(header.find(';', at), header.size());
    if (header.compare(at, key.size(), key) == 0)
      return std::string(header.substr(at + key.size(), end - at - key.size()));
    at = end;
  }
  return "";
}

// A missing member, one of another type and a body that is no object all give "", so callers
// cannot tell these from an empty string. Login checks the types itself first for that reason.
std::string StringMember(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_string()
             ? body[key].get<std::string>()
             : "";
}

std::string Describe(const Session& session) {
  return "session " + std::to_string(session.number) + ": " + session.user;
}

class Front {
 public:
  // Both arguments are kept by reference and must outlive the Front. The request handler, signal
  // wait and timers capture `this`, so the object has to stay where it was built; RunFront keeps
  // it as a local for the whole run.
  Front(const FrontOptions& options, FrontStore& store)
      : options_(options),
        store_(store),
        web_(options.web_dir),
        throttle_(milliseconds(500), milliseconds(8000)),
        loopback_(IsLoopback(options.host)),
        server_(io_, ServerOptions(options),
                [this](HttpRequest&& req, Respond respond) { Route(req, std::move(respond)); }),
        signals_(io_, SIGTERM, SIGINT),
        sweep_(io_),
        reap_(io_),
        stop_timer_(io_) {}

  Status Run();

 private:
  static HttpServerOptions ServerOptions(const FrontOptions& options) {
    HttpServerOptions server;
    server.hosts = options.hosts;
    server.trust_proxy = options.trust_proxy;
    return server;
  }

  void Route(HttpRequest& req, Respond respond);
  HttpResponse File(const std::string& name);
  HttpResponse GetSession(const HttpRequest& req);
  // What GET /api/session answers: the state, with the menu or the demo
  // users; an error when the list could not be read.
  HttpResponse SessionState(const HttpRequest& req, const Session& session);
  void Login(const HttpRequest& req, json& body, Respond respond);
  void Checked(const std::shared_ptr<Session>& old, const std::string& key, const User& user,
               bool accepted, const Respond& respond);
  HttpResponse Logout(const HttpRequest& req, const json& body, bool from_beacon);
  void ToWorker(const HttpRequest& req, json& body, const std::string& type, Respond respond);

  // The session of the request's cookie whose CSRF token matches; null
  // with `refusal` set otherwise.
  std::shared_ptr<Session> Authorized(const HttpRequest& req, const json& body, bool token_in_body,
                                      HttpResponse* refusal);
  std::string SetCookie(const std::string& token) const;
  // The programs the menu lists, and the planning page for a user of
  // `level` that may use it; a read that failed is logged.
  Status Menu(const std::string& level, json* menu);
  bool DemoAllowed(const HttpRequest& req) const;
  // Counts workers_, not the session table, so a worker still starting or still exiting takes up
  // one of its user's places.
  int SessionsOf(const std::string& user) const;

  void StartWorker(const std::shared_ptr<Session>& session,
                   std::function<void(const Status&)> done);
  // Tells the worker `end` and lets its windows close, then lets it exit.
  void EndSession(const std::shared_ptr<Session>& session, const std::string& why);
  void AwaitEnded(const std::shared_ptr<Session>& session, const std::string& why,
                  Clock::time_point deadline);
  // Hands the worker to the reaper, which waits for its exit and kills it
  // past `grace`.
  void LetExit(const std::shared_ptr<Session>& session, milliseconds grace);
  // Kills the worker at once (it died or hung).
  void Kill(const std::shared_ptr<Session>& session);
  void Sweep();
  void Reap();
  void Stop();
  void Finish();

  const FrontOptions& options_;
  FrontStore& store_;
  WebFiles web_;
  LoginThrottle throttle_;
  bool loopback_;

  // Everything below holds sockets or timers of the loop, and goes before it.
  asio::io_context io_;
  // Declared after io_, and so destroyed before it: the pool's tasks post their results to io_,
  // which must still exist while any of them can run.
  asio::thread_pool hashing_{kHashingThreads};
  HttpServer server_;
  asio::signal_set signals_;
  asio::steady_timer sweep_;
  asio::steady_timer reap_;
  asio::steady_timer stop_timer_;
  SessionTable sessions_;
  // Raised in Login when a check is queued and lowered in the handler that brings its result back.
  // Both run on the loop, so a plain int will do.
  int pending_checks_ = 0;

  // Every session with a worker process, from its start to its reaping:
  // what the caps count.
  std::map<int, std::shared_ptr<Session>> workers_;
  // A worker told to go, with the moment after which Reap stops waiting and kills it. The entry
  // shares ownership of the session, which may already be gone from the session table.
  struct Exiting {
    std::shared_ptr<Session> session;
    Clock::time_point deadline;
  };
  std::vector<Exiting> exiting_;
  bool stopping_ = false;
  bool finished_ = false;
  // Set in Stop and meaningful only while stopping_ is true; LetExit reads it under that
  // condition.
  Clock::time_point stop_deadline_;
};

bool Front::DemoAllowed(const HttpRequest& req) const {
  // Behind a proxy every request comes from loopback: a forwarded request,
  // or any on a front whose cookies need TLS, comes from elsewhere. A Host
  // that is not loopback's is a page of another name (DNS rebinding).
  for (const char* header : {"Forwarded", "X-Forwarded-For", "X-Real-IP", "Via"})
    if (req.message.find(header) != req.message.end()) return false;
  // All four must hold: the front listens on loopback, its cookies do not need TLS, the peer is
  // loopback and the Host header names loopback. One failing is enough to hide the demo list in
  // SessionState and to refuse a login without a password in Login.
  return loopback_ && !options_.secure_cookies && req.peer_loopback && req.host_loopback;
}

std::string Front::SetCookie(const std::string& token) const {
  std::string cookie = std::string(kCookie) + "=" + token + "; HttpOnly; SameSite=Strict; Path=/";
  if (options_.secure_cookies) cookie += "; Secure";
  return cookie;
}

// On a failed read `menu` is left as it was and the caller must drop the answer. On success it is
// replaced by an array in the store's order, with the planning page last; that entry has a "page"
// member where the others have "program" and "screenset".
Status Front::Menu(const std::string& level, json* menu) {
  std::vector<Program> programs;
  Status read = store_.Programs(&programs);
  if (!read.ok()) {
    Log("cannot read the programs: " + read.message());
    return read;
  }
  *menu = json::array();
  for (const Program& program : programs) {
    const std::string id = Latin1ToUtf8(program.id);
    menu->push_back({{"program", id},
                     {"title", web_.Title(program.screenset, id)},
                     {"screenset", Latin1ToUtf8(program.screenset)}});
  }
  // A page of ours, not a window of the task register.
  if (LevelAtLeast(level, kPlanningLevel))
    menu->push_back({{"page", "planejamento"}, {"title", "Planejamento: reprogramação e ordens"}});
  return Status::Ok();
}

int Front::SessionsOf(const std::string& user) const {
  int count = 0;
  for (const auto& [number, session] : workers_) count += session->user == user ? 1 : 0;
  return count;
}

// The cookie finds the session, then the CSRF token must match the one stored in it: no session
// gives 401, a wrong token 403. The header is read first, and the body's "csrf" counts only if the
// header is empty and the caller allows it. Logout allows it for a page being closed, since a
// browser beacon cannot set headers of its own.
std::shared_ptr<Session> Front::Authorized(const HttpRequest& req, const json& body,
                                           bool token_in_body, HttpResponse* refusal) {
  std::shared_ptr<Session> session = sessions_.Find(CookieToken(req));
  if (session == nullptr) {
    *refusal = Error(http::status::unauthorized, ErrorText::kNoSession);
    return nullptr;
  }
  std::string token(req.message["X-CSRF-Token"]);
  if (token.empty() && token_in_body) token = StringMember(body, "csrf");
  if (!TokensEqual(token, session->csrf)) {
    *refusal = Error(http::status::forbidden, ErrorText::kNoCsrf);
    return nullptr;
  }
  // Reached only after both checks, so a refused request does not touch the session.
  session->Touch();
  return session;
}

// Starts out as a 404 with an empty body and turns into a 200 only if the page is found.
HttpResponse Front::File(const std::string& name) {
  std::string content;
  std::string type;
  HttpResponse response(http::status::not_found, 11);
  if (web_.Page(name, &content, &type)) {
    response.result(http::status::ok);
    response.set(http::field::content_type, type);
    response.body() = std::move(content);
  }
  return response;
}

// Needs no CSRF token, because this is where a page gets its token in the first place. A request
// without a known cookie gets a new session from before login, unless the limits of 64 per address
// or 20000 in all refuse it with 503. The cookie is sent only for a session made here, and also
// when SessionState answers with an error, so that the token in that answer stays usable.
HttpResponse Front::GetSession(const HttpRequest& req) {
  std::shared_ptr<Session> session = sessions_.Find(CookieToken(req));
  std::string cookie;
  if (session == nullptr) {
    session = sessions_.Make(req.client);
    if (!sessions_.AddAnonymous(session, kAnonymousPerAddress, kAnonymousTotal))
      return Error(http::status::service_unavailable, ErrorText::kServerBusy);
    cookie = SetCookie(session->token);
  }
  session->Touch();
  HttpResponse response = SessionState(req, *session);
  if (!cookie.empty()) response.set(http::field::set_cookie, cookie);
  return response;
}

HttpResponse Front::SessionState(const HttpRequest& req, const Session& session) {
  json body = {{"logged_in", session.logged_in()}, {"csrf", session.csrf}};
  if (session.logged_in()) {
    body["user"] = Latin1ToUtf8(session.user);
    // Indexing creates the "menu" member before Menu fills it; if the read fails the whole body is
    // thrown away, so no half-filled answer leaves.
    if (!Menu(session.level, &body["menu"]).ok())
      return Error(http::status::service_unavailable, ErrorText::kProgramsUnreadable);
  } else if (DemoAllowed(req)) {
    std::vector<std::string> names;
    const Status read = store_.DemoUsers(&names);
    if (!read.ok()) {
      // The session's token still comes with it: a person with a password
      // may log in without the list.
      Log("cannot read the users: " + read.message());
      json error = ErrorJson(ErrorText::kUsersUnreadable);
      error["csrf"] = session.csrf;
      return Json(http::status::service_unavailable, error);
    }
    json list = json::array();
    for (const std::string& name : names) list.push_back(Latin1ToUtf8(name));
    body["demo_users"] = list;
  }
  return Json(http::status::ok, body);
}

// Starts the process, greets it and calls `done` exactly once with the outcome. If the process
// cannot be started, `done` runs before this returns and the session never enters workers_;
// otherwise it runs later on the loop. On every failure after the start the worker has already
// been handed to LetExit, so the caller has nothing to clean up.
void Front::StartWorker(const std::shared_ptr<Session>& session,
                        std::function<void(const Status&)> done) {
  auto worker = std::make_unique<WorkerProcess>();
  const Status started = worker->Start(options_.worker_command);
  if (!started.ok()) {
    done(started);
    return;
  }
  session->channel = std::make_shared<AsyncChannel>(io_, worker->channel().Release());
  session->worker = std::move(worker);
  // Entered before the greeting is answered, so that logins arriving in the meantime count this
  // worker against both limits.
  workers_[session->number] = session;
  const json hello = {{"type", "hello"},
                      {"connect", options_.connect},
                      {"db", options_.db},
                      {"kind", options_.kind},
                      {"user", Latin1ToUtf8(session->user)},
                      {"level", session->level},
                      {"company", options_.company},
                      {"unit", options_.unit}};
  session->busy = true;
  session->channel->Exchange(
      hello, kHelloTime,
      [this, session, done = std::move(done)](const Status& status, const std::string& text) {
        session->busy = false;
        Status result = status;
        if (result.ok()) {
          const ReplyHead reply = ReadReply(text);
          if (reply.type != "ready") {
            result = Status::Refused(reply.type == "failed"
                                         ? "the worker failed: " + reply.text
                                         : "the worker answered the greeting with something else");
          }
        }
        // A session still being greeted is not yet in the session table, so Stop cannot reach it
        // to end it. It is caught here instead: with a grace of 0 its deadline has passed by the
        // time Reap looks, and the worker is killed at once even if it answered "ready".
        if (!result.ok() || stopping_) {
          LetExit(session, stopping_ ? milliseconds(0) : kExitGrace);
          if (result.ok()) result = Status::Refused("the front is stopping");
        }
        done(result);
      });
}

// Runs on the loop up to the password check, which goes to the pool. The caller needs a session
// from before login with its CSRF token, not logged in and with no other login under way. The
// cheap refusals come before throttle_.Begin on purpose: once Begin says kGo, the attempt has to
// be closed with Abandoned or Finished, as the paths below do.
void Front::Login(const HttpRequest& req, json& body, Respond respond) {
  HttpResponse refusal;
  std::shared_ptr<Session> old = Authorized(req, body, false, &refusal);
  if (old == nullptr) return respond(std::move(refusal));
  if (!body.is_object() || !body.contains("user") || !body["user"].is_string() ||
      (body.contains("password") && !body["password"].is_string() && !body["password"].is_null()))
    return respond(Error(http::status::bad_request, ErrorText::kBadLogin));
  if (old->logged_in()) return respond(Error(http::status::conflict, ErrorText::kLoggedIn));
  if (old->logging_in) return respond(Error(http::status::conflict, ErrorText::kLoginUnderWay));
  if (pending_checks_ >= kMaxPendingChecks)
    return respond(
        RetryLater(http::status::service_unavailable, ErrorText::kServerBusy, seconds(1)));

  const std::string typed = body["user"].get<std::string>();
  std::string key;
  seconds retry_after(0);
  switch (throttle_.Begin(typed, req.client, Clock::now(), &key, &retry_after)) {
    case LoginThrottle::Verdict::kNotAUser:
      return respond(Error(http::status::unauthorized, ErrorText::kInvalidLogin));
    case LoginThrottle::Verdict::kBusy:
    case LoginThrottle::Verdict::kWait:
      return respond(
          RetryLater(http::status::too_many_requests, ErrorText::kTooManyTries, retry_after));
    case LoginThrottle::Verdict::kGo:
      break;
  }
  std::string name;
  NormalizeUserName(typed, &name);
  User user;
  const Status looked = store_.FindUser(name, &user);
  if (!looked.ok() && !looked.IsNotFound()) {
    throttle_.Abandoned(key);
    Log("cannot read the users: " + looked.message());
    return respond(Error(http::status::service_unavailable, ErrorText::kUsersUnreadable));
  }
  const bool found = looked.ok();
  // Drops anything the failed lookup may have left in `user`, so the check for an unknown name
  // runs with an empty hash.
  if (!found) user = User{};
  std::string password = StringMember(body, "password");
  // A demo user has no password, and may log in only from the machine
  // itself, on a front that listens on loopback alone. Anywhere else it is
  // refused as an unknown user is: through the same verification.
  const bool demo = found && user.hash.empty() && DemoAllowed(req) && password.empty();
  // Set before the check is queued: a second login on the same cookie gets a 409 while this one is
  // out. Checked clears it on each path that keeps the old session.
  old->logging_in = true;
  ++pending_checks_;
  // The task owns copies of all it uses, because the request may be gone when it runs. On the pool
  // thread it only verifies; the result is posted back to io_, since pending_checks_, throttle_
  // and the tables belong to the loop. The lambda is mutable so that `respond` can be moved on.
  asio::post(hashing_, [this, old, key, user, demo, password = std::move(password),
                        respond = std::move(respond)]() mutable {
    const bool accepted = demo || VerifyLogin(user.hash, password);
    asio::post(io_, [this, old, key, user, accepted, respond = std::move(respond)] {
      --pending_checks_;
      Checked(old, key, user, accepted, respond);
    });
  });
}

// Continues a login on the loop once the password has been judged. The throttle is told the
// outcome first, so a right password counts as right even if a limit below then refuses the login.
void Front::Checked(const std::shared_ptr<Session>& old, const std::string& key, const User& user,
                    bool accepted, const Respond& respond) {
  if (!accepted) {
    old->logging_in = false;
    const seconds retry_after = throttle_.Finished(key, false, Clock::now());
    return respond(RetryLater(http::status::unauthorized, ErrorText::kInvalidLogin, retry_after));
  }
  throttle_.Finished(key, true, Clock::now());
  // Time passed while the password was checked: the old session may have been logged out or swept
  // as idle, or the front may be stopping. Looking it up again keeps a login from succeeding on a
  // session that no longer exists.
  if (stopping_ || sessions_.Find(old->token) != old) {
    old->logging_in = false;
    return respond(Error(http::status::unauthorized, ErrorText::kNoSession));
  }
  // No other handler runs between this count and the insertion in StartWorker, so logins finishing
  // together cannot overshoot. With a limit of 200, the login that finds 200 workers is refused.
  if (static_cast<int>(workers_.size()) >= options_.max_sessions) {
    old->logging_in = false;
    return respond(Error(http::status::service_unavailable, ErrorText::kSessionLimit));
  }
  if (SessionsOf(user.name) >= options_.max_sessions_per_user) {
    old->logging_in = false;
    return respond(Error(http::status::too_many_requests, ErrorText::kUserSessionLimit));
  }
  // The session before login is used up here, once: a second login on the
  // same cookie finds it gone. The new session has new tokens: the old one
  // might have been planted.
  sessions_.Remove(old->token);
  std::shared_ptr<Session> session = sessions_.Make(old->address);
  session->user = user.name;
  // A user without a level is given "1" here, before the level goes to the worker and to the menu
  // check.
  session->level = user.level.empty() ? "1" : user.level;
  StartWorker(session, [this, session, respond](const Status& started) {
    if (!started.ok()) {
      Log(Describe(*session) + " could not start: " + started.message());
      return respond(Error(http::status::service_unavailable, ErrorText::kWorkerNotStarted));
    }
    Log(Describe(*session) + " started (worker pid " + std::to_string(session->worker->pid()) +
        ")");
    json menu;
    if (!Menu(session->level, &menu).ok()) {
      // The worker is running but the session was not added to the table, so no request could ever
      // end it; it has to be ended here.
      EndSession(session, "the programs could not be read");
      return respond(Error(http::status::service_unavailable, ErrorText::kProgramsUnreadable));
    }
    // Added only now, with the worker ready and the menu read. Until this line the new token opens
    // nothing, and the client first learns it from the cookie set below.
    sessions_.Add(session);
    session->Touch();
    HttpResponse response = Json(http::status::ok, {{"ok", true},
                                                    {"user", Latin1ToUtf8(session->user)},
                                                    {"csrf", session->csrf},
                                                    {"menu", menu}});
    response.set(http::field::set_cookie, SetCookie(session->token));
    respond(std::move(response));
  });
}

// The channel is closed first, then the worker gets until `grace` to exit by itself, though never
// beyond the stop's deadline. With a grace of 5 s and 2 s left of the stop, it gets 2 s. The
// session stays in workers_, and so counts against the limits, until Reap removes it.
void Front::LetExit(const std::shared_ptr<Session>& session, milliseconds grace) {
  if (session->channel != nullptr) session->channel->Close();
  if (session->worker == nullptr) {
    workers_.erase(session->number);
    return;
  }
  Clock::time_point deadline = Clock::now() + grace;
  if (stopping_) deadline = std::min(deadline, stop_deadline_);
  exiting_.push_back({session, deadline});
  Reap();
}

void Front::Kill(const std::shared_ptr<Session>& session) {
  if (session->channel != nullptr) session->channel->Close();
  if (session->worker != nullptr) session->worker->Stop(0);
  session->worker.reset();
  workers_.erase(session->number);
}

// Makes one pass over the exiting workers, then sets the timer for another in 20 ms while any are
// left. LetExit also calls it directly: expires_after cancels the wait already pending, whose
// handler sees the error and does nothing, so there is one chain of timers, not several.
void Front::Reap() {
  const Clock::time_point now = Clock::now();
  for (auto it = exiting_.begin(); it != exiting_.end();) {
    Session& session = *it->session;
    if (session.worker->Exited() || now >= it->deadline) {
      session.worker->Stop(0);  // kills one still running; reaps either way
      session.worker.reset();
      // Safe to drop from workers_ first, as the entry in exiting_ still owns the session;
      // `session` must not be used once that entry is erased on the next line.
      workers_.erase(session.number);
      it = exiting_.erase(it);
    } else {
      ++it;
    }
  }
  // The last worker to go ends a stop early, without waiting for stop_timer_.
  if (stopping_ && workers_.empty()) return Finish();
  if (exiting_.empty()) return;
  reap_.expires_after(milliseconds(20));
  reap_.async_wait([this](boost::system::error_code ec) {
    if (!ec) Reap();
  });
}

// Does nothing for a session without a worker, which lets Sweep and Stop pass in whatever the
// table returns, sessions from before login included. Callers take the session out of the table
// first, or never put it in, so no new request can reach it while its windows close.
void Front::EndSession(const std::shared_ptr<Session>& session, const std::string& why) {
  if (session->worker == nullptr || session->channel == nullptr) return;
  if (session->busy) {
    // The step under way answers first; its answer ends the session.
    session->end_after = why;
    return;
  }
  session->busy = true;
  // One deadline covers the whole closing sequence. The messages that follow get what is left of
  // it: if the first answer took 45 s of the 60, AwaitEnded waits 15 s at most.
  const Clock::time_point deadline = Clock::now() + kEndTime;
  session->channel->Exchange(
      json{{"type", "end"}}, kEndTime,
      [this, session, why, deadline](const Status& status, const std::string& text) {
        // Alerts during the end are the worker's own business; it ends
        // with "ended" (a window was running) or by closing the channel.
        if (status.ok() && ReadReply(text).type != "ended")
          return AwaitEnded(session, why, deadline);
        session->busy = false;
        Log(Describe(*session) + " ended (" + why + ")");
        LetExit(session, kExitGrace);
      });
}

// Reads and drops messages until "ended" arrives, the channel fails or the time is up, calling
// itself for each one dropped. Past the deadline the wait is clamped to 0 instead of going
// negative. All three outcomes lead to LetExit.
void Front::AwaitEnded(const std::shared_ptr<Session>& session, const std::string& why,
                       Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  session->channel->Receive(
      std::max(left, milliseconds(0)),
      [this, session, why, deadline](const Status& status, const std::string& text) {
        if (status.ok() && ReadReply(text).type != "ended")
          return AwaitEnded(session, why, deadline);
        session->busy = false;
        Log(Describe(*session) + " ended (" + why + ")");
        LetExit(session, kExitGrace);
      });
}

// Answers without waiting for the worker: the session leaves the table at once, so its cookie is
// worthless from here on, while EndSession goes on in the background. A session from before login
// may log out too; it just has no worker to end.
HttpResponse Front::Logout(const HttpRequest& req, const json& body, bool from_beacon) {
  HttpResponse refusal;
  std::shared_ptr<Session> session = Authorized(req, body, from_beacon, &refusal);
  if (session == nullptr) return refusal;
  sessions_.Remove(session->token);
  EndSession(session, from_beacon ? "page closed" : "logout");
  HttpResponse response = Json(http::status::ok, {{"ok", true}});
  response.set(http::field::set_cookie,
               std::string(kCookie) + "=; Max-Age=0; HttpOnly; SameSite=Strict; Path=/");
  return response;
}

// Sends one browser request to the session's worker and answers with its reply. The checks run
// from the session to the level, the body and the worker's state, and each refusal returns before
// anything is sent.
void Front::ToWorker(const HttpRequest& req, json& body, const std::string& type, Respond respond) {
  HttpResponse refusal;
  std::shared_ptr<Session> session = Authorized(req, body, false, &refusal);
  if (session == nullptr) return respond(std::move(refusal));
  if (!session->logged_in())
    return respond(Error(http::status::unauthorized, ErrorText::kLoginFirst));
  // The planning jobs write plans and orders: level 5 and above (the
  // worker checks it again).
  if ((type == "reschedule" || type == "generate") && !LevelAtLeast(session->level, kPlanningLevel))
    return respond(Error(http::status::forbidden, ErrorText::kPlanningLevel));
  // The request's values move into the message: never copied.
  json message;
  switch (MessageFromBody(type, body, &message)) {
    case BodyRefusal::kNotAnObject:
      return respond(Error(http::status::bad_request, ErrorText::kNotAnObject));
    case BodyRefusal::kProgram:
      return respond(Error(http::status::bad_request, ErrorText::kProgram));
    case BodyRefusal::kOptionOrKey:
      return respond(Error(http::status::bad_request, ErrorText::kOptionOrKey));
    case BodyRefusal::kAnswerFields:
      return respond(Error(http::status::bad_request, ErrorText::kAnswerFields));
    case BodyRefusal::kPlanningFields:
      return respond(Error(http::status::bad_request, ErrorText::kPlanningFields));
    case BodyRefusal::kNone:
      break;
  }
  if (session->worker == nullptr)
    return respond(Error(http::status::unauthorized, ErrorText::kSessionEnded));
  // The channel carries one exchange at a time, so a second request during a running one gets a
  // 409 and is not queued. The flag is set right after this check with nothing in between, and the
  // reply handler clears it.
  if (session->busy) {
    return respond(Error(http::status::conflict, ErrorText::kBusy));
  }
  session->busy = true;
  // The worker's reply goes to the browser as it came: parsing and writing it
  // again would cost more than the rest of the front's part of a round trip.
  session->channel->Exchange(
      message, kAnswerTime,
      [this, session, respond = std::move(respond)](const Status& status, std::string reply) {
        session->busy = false;
        session->Touch();
        if (!status.ok()) {
          // The worker died or hung: this session ends, the others go on.
          Log(Describe(*session) + "'s worker stopped: " + status.message());
          // Kill comes without a closing sequence, as there is no worker left to talk to. Removing
          // the session as well makes the browser's next request find no session.
          Kill(session);
          sessions_.Remove(session->token);
          return respond(Error(http::status::gone, ErrorText::kDead));
        }
        if (IsDeadReply(reply)) {
          // The worker lost its database and is ending: so is the session.
          Log(Describe(*session) + " ended (the worker's database connection was lost)");
          Kill(session);
          sessions_.Remove(session->token);
          return respond(JsonText(http::status::gone, std::move(reply)));
        }
        respond(JsonText(http::status::ok, std::move(reply)));
        // A logout, sweep or stop that came during the exchange left its reason in end_after. The
        // browser gets its answer first; busy is already false by now, otherwise EndSession would
        // only store the reason again.
        if (!session->end_after.empty()) EndSession(session, session->end_after);
      });
}

// Matches on the path without its query, so "/api/session?x=1" is handled as "/api/session". A
// known path with the wrong method gets the same 404 as an unknown one.
void Front::Route(HttpRequest& req, Respond respond) {
  const auto asked = req.message.target();
  const std::string_view full(asked.data(), asked.size());
  const std::string target(full.substr(0, full.find('?')));
  const bool get = req.message.method() == http::verb::get;
  const bool post = req.message.method() == http::verb::post;
  if (get && target == "/") return respond(File("index.html"));
  if (get && target.rfind("/page/", 0) == 0) {
    const std::string name = target.substr(6);
    // Letters, digits, dot, underscore and hyphen only: "a/b" and "a%2Fb" are both answered with
    // 404 before WebFiles sees them.
    const bool plain = !name.empty() && name.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789._-") == std::string::npos;
    return respond(plain ? File(name) : HttpResponse(http::status::not_found, 11));
  }
  if (get && target.rfind("/screens/", 0) == 0) {
    std::string content;
    if (!web_.Screenset(target.substr(9), &content))
      return respond(HttpResponse(http::status::not_found, 11));
    HttpResponse response(http::status::ok, 11);
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.body() = std::move(content);
    return respond(std::move(response));
  }
  if (get && target == "/api/session") return respond(GetSession(req));
  static const char* const kPosts[] = {"/api/login",      "/api/logout",   "/api/close",
                                       "/api/open",       "/api/answer",   "/api/ack",
                                       "/api/reschedule", "/api/generate", "/api/calendar"};
  if (!post || std::find(std::begin(kPosts), std::end(kPosts), target) == std::end(kPosts)) {
    HttpResponse missing(http::status::not_found, 11);
    if (target.rfind("/api/", 0) == 0) missing.set(http::field::cache_control, "no-store");
    return respond(std::move(missing));
  }
  json body;
  switch (ParseBody(req.message.body(), &body)) {
    case BodyError::kTooDeep:
      return respond(Error(http::status::bad_request, ErrorText::kTooDeep));
    case BodyError::kNotJson:
      body = json();  // each route says what it expected
      break;
    case BodyError::kNone:
      break;
  }
  if (target == "/api/login") return Login(req, body, std::move(respond));
  if (target == "/api/logout") return respond(Logout(req, body, false));
  if (target == "/api/close") return respond(Logout(req, body, true));
  // Cutting off the 5 characters of "/api/" leaves the message type, so "/api/open" becomes
  // "open". kPosts above is what limits the types that can get here.
  ToWorker(req, body, target.substr(5), std::move(respond));
}

// Ends idle sessions, then sets its own timer for the next round.
void Front::Sweep() {
  const auto idle = seconds(options_.idle_timeout_seconds);
  for (const std::shared_ptr<Session>& session : sessions_.RemoveIdle(idle))
    EndSession(session, "idle");
  // A worker that died between requests is reaped now; its session hears
  // of it at its next request.
  for (const std::shared_ptr<Session>& session : sessions_.LoggedIn())
    if (!session->busy && session->worker != nullptr) (void)session->worker->Exited();
  // A quarter of the idle time, held between 50 ms and 1 s: the default 1800 s would give 450 s
  // and is cut to 1 s, while 2 s gives 500 ms. A session thus outlives its limit by about one
  // period at most.
  const auto period = std::clamp<milliseconds>(std::chrono::duration_cast<milliseconds>(idle) / 4,
                                               milliseconds(50), milliseconds(1000));
  sweep_.expires_after(period);
  sweep_.async_wait([this](boost::system::error_code ec) {
    if (!ec) Sweep();
  });
}

// Starts an orderly stop; a second call returns at once. stopping_ and the deadline are set before
// any session is ended, because LetExit and Reap depend on both. A session's own 60 s for closing
// is cut short by the 10 s timer below.
void Front::Stop() {
  if (stopping_) return;
  stopping_ = true;
  stop_deadline_ = Clock::now() + kStopTime;
  server_.Stop();
  sweep_.cancel();
  for (const std::shared_ptr<Session>& session : sessions_.RemoveAll())
    EndSession(session, "server stopped");
  // Whatever has not closed by then is killed.
  stop_timer_.expires_at(stop_deadline_);
  stop_timer_.async_wait([this](boost::system::error_code ec) {
    if (!ec) Finish();
  });
  // With no workers at all there is nothing to wait for, and this call finishes the stop right
  // away.
  Reap();
}

// Reached from Reap when the last worker has gone, or from stop_timer_ when time is up; finished_
// lets only the first of them act. Workers are stopped inline and not through Kill, which erases
// from workers_ and would invalidate the loop's iterator.
void Front::Finish() {
  if (finished_) return;
  finished_ = true;
  stop_timer_.cancel();
  reap_.cancel();
  for (auto& [number, session] : workers_) {
    if (session->worker == nullptr) continue;
    Log(Describe(*session) + "'s worker killed: it did not end within " +
        std::to_string(kStopTime.count() / 1000) + " s of the stop");
    if (session->channel != nullptr) session->channel->Close();
    session->worker->Stop(0);
    session->worker.reset();
  }
  workers_.clear();
  exiting_.clear();
  // Makes io_.run() return in Run; handlers still waiting are not called any more.
  io_.stop();
}

// Returns an error if the crypto setup or the listening fails, before any request is served;
// otherwise it blocks until Finish stops the loop.
Status Front::Run() {
  Status status = InitializeCrypto();
  if (!status.ok()) return status;
  // Without this, a write to a worker or browser that has closed its end could kill the whole
  // front by signal; ignored, it comes back as an error on that one channel.
  signal(SIGPIPE, SIG_IGN);
  int port = 0;
  status = server_.Listen(options_.host, options_.port, &port);
  if (!status.ok()) return status;
  // Prints the port that Listen reported and not the option, which may be 0 for a free one.
  std::printf("fabrica serve: open http://%s:%d/\n", options_.host.c_str(), port);
  std::fflush(stdout);
  // The wait is armed once, so a second signal during the stop starts nothing more.
  signals_.async_wait([this](boost::system::error_code ec, int) {
    if (!ec) Stop();
  });
  Sweep();
  io_.run();
  // Checks still queued are dropped, and join waits for those running, so no pool thread is at
  // work when the Front is destroyed.
  hashing_.stop();
  hashing_.join();
  return Status::Ok();
}

}  // namespace

Status RunFront(const FrontOptions& options, FrontStore& store) {
  Front front(options, store);
  return front.Run();
}

}  // namespace fab::serve
