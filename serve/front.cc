#include "serve/front.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "frame/latin1.h"
#include "frame/redaction.h"
#include "serve/login_throttle.h"
#include "serve/passwords.h"
#include "serve/sessions.h"
#include "serve/web_files.h"

namespace fab::serve {
namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;

constexpr const char* kCookie = "fabrica_session";
constexpr std::size_t kMaxBody = 1U << 20;
constexpr int kHelloMs = 30000;
// A window's event may run a long job (a generation); past this the worker
// is taken for hung and killed.
constexpr int kAnswerMs = 10 * 60 * 1000;
// Time a window's closing sequence gets at the end of a session.
constexpr int kEndMs = 60000;
constexpr int kExitGraceMs = 5000;

constexpr const char* kDeadText = "A sessão terminou: o processo de trabalho parou. Entre de novo.";

void Log(const std::string& line) {
  // Log lines never carry tokens or passwords; the redaction is for the
  // driver's texts a worker's failure may quote.
  std::fprintf(stderr, "fabrica serve: %s\n", RedactConnectionString(line).c_str());
  std::fflush(stderr);
}

// `text` is JSON already written.
void ReplyText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(text, "application/json; charset=utf-8");
}

void Reply(httplib::Response& res, int status, const json& body) {
  ReplyText(res, status, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

void ReplyError(httplib::Response& res, int status, const std::string& text) {
  Reply(res, status, json{{"error", text}});
}

std::string CookieToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Cookie");
  const std::string key = std::string(kCookie) + "=";
  std::size_t at = 0;
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ' ' || header[at] == ';')) ++at;
    const std::size_t end = std::min(header.find(';', at), header.size());
    if (header.compare(at, key.size(), key) == 0)
      return header.substr(at + key.size(), end - at - key.size());
    at = end;
  }
  return "";
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

json Parse(const httplib::Request& req) {
  if (req.body.empty()) return json::object();
  return json::parse(req.body, nullptr, false);
}

std::string StringMember(const json& body, const char* key) {
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}

class Front {
 public:
  Front(const FrontOptions& options, FrontStore& store)
      : options_(options),
        store_(store),
        web_(options.web_dir),
        throttle_(milliseconds(500), milliseconds(8000)),
        loopback_(IsLoopback(options.host)) {}

  Status Run();

 private:
  void Routes();
  void SendFile(const std::string& name, httplib::Response& res);

  void GetSession(const httplib::Request& req, httplib::Response& res);
  void Login(const httplib::Request& req, httplib::Response& res);
  void Logout(const httplib::Request& req, httplib::Response& res, bool from_beacon);
  void ToWorker(const httplib::Request& req, httplib::Response& res, const std::string& type);

  // The session of the request's cookie whose CSRF token matches; answers
  // 401 or 403 itself and gives null otherwise.
  std::shared_ptr<Session> Authorized(const httplib::Request& req, httplib::Response& res,
                                      const json& body, bool token_in_body);
  std::string SetCookie(const std::string& token) const;
  json Menu();
  bool DemoAllowed(const httplib::Request& req) const;

  Status StartWorker(Session& session);
  // Sends `end` and lets the windows close; forgets the worker. Takes the
  // session's mutex.
  void EndSession(Session& session, const char* why);
  void Sweep();

  const FrontOptions& options_;
  FrontStore& store_;
  WebFiles web_;
  LoginThrottle throttle_;
  SessionTable sessions_;
  bool loopback_;
  httplib::Server server_;
  std::mutex store_mutex_;

  std::mutex stop_mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
};

bool Front::DemoAllowed(const httplib::Request& req) const {
  // Behind a proxy every request comes from loopback: a forwarded request,
  // or any on a front whose cookies need TLS, comes from elsewhere.
  for (const char* header : {"Forwarded", "X-Forwarded-For", "X-Real-IP", "Via"})
    if (req.has_header(header)) return false;
  return loopback_ && !options_.secure_cookies && IsLoopback(req.remote_addr);
}

std::string Front::SetCookie(const std::string& token) const {
  std::string cookie = std::string(kCookie) + "=" + token + "; HttpOnly; SameSite=Strict; Path=/";
  if (options_.secure_cookies) cookie += "; Secure";
  return cookie;
}

json Front::Menu() {
  std::vector<Program> programs;
  {
    std::lock_guard<std::mutex> lock(store_mutex_);
    programs = store_.Programs();
  }
  json menu = json::array();
  for (const Program& program : programs) {
    const std::string id = Latin1ToUtf8(program.id);
    menu.push_back({{"program", id},
                    {"title", web_.Title(program.screenset, id)},
                    {"screenset", Latin1ToUtf8(program.screenset)}});
  }
  return menu;
}

std::shared_ptr<Session> Front::Authorized(const httplib::Request& req, httplib::Response& res,
                                           const json& body, bool token_in_body) {
  std::shared_ptr<Session> session = sessions_.Find(CookieToken(req));
  if (session == nullptr) {
    ReplyError(res, 401, "Sessão inexistente ou expirada. Entre de novo.");
    return nullptr;
  }
  std::string token = req.get_header_value("X-CSRF-Token");
  if (token.empty() && token_in_body) token = StringMember(body, "csrf");
  if (!TokensEqual(token, session->csrf)) {
    ReplyError(res, 403, "Pedido recusado: falta o código de segurança da sessão.");
    return nullptr;
  }
  session->Touch();
  return session;
}

void Front::SendFile(const std::string& name, httplib::Response& res) {
  std::string content;
  std::string type;
  if (!web_.Page(name, &content, &type)) {
    res.status = 404;
    return;
  }
  res.set_content(content, type);
}

void Front::GetSession(const httplib::Request& req, httplib::Response& res) {
  std::shared_ptr<Session> session = sessions_.Find(CookieToken(req));
  if (session == nullptr) {
    session = sessions_.Make();
    sessions_.Add(session);
    res.set_header("Set-Cookie", SetCookie(session->token));
  }
  session->Touch();
  json body = {{"logged_in", session->logged_in()}, {"csrf", session->csrf}};
  if (session->logged_in()) {
    body["user"] = Latin1ToUtf8(session->user);
    body["menu"] = Menu();
  } else if (DemoAllowed(req)) {
    std::vector<std::string> demo;
    {
      std::lock_guard<std::mutex> lock(store_mutex_);
      demo = store_.DemoUsers();
    }
    json list = json::array();
    for (const std::string& name : demo) list.push_back(Latin1ToUtf8(name));
    body["demo_users"] = list;
  }
  Reply(res, 200, body);
}

Status Front::StartWorker(Session& session) {
  auto worker = std::make_unique<WorkerProcess>();
  Status status = worker->Start(options_.worker_command);
  if (!status.ok()) return status;
  const json hello = {{"type", "hello"},
                      {"connect", options_.connect},
                      {"db", options_.db},
                      {"kind", options_.kind},
                      {"user", Latin1ToUtf8(session.user)},
                      {"level", session.level},
                      {"company", options_.company},
                      {"unit", options_.unit}};
  json reply;
  status = worker->channel().Send(hello);
  if (status.ok()) status = worker->channel().Receive(&reply, kHelloMs);
  if (status.ok() && StringMember(reply, "type") != "ready") {
    status = Status::Error(StringMember(reply, "type") == "failed"
                               ? "the worker failed: " + StringMember(reply, "text")
                               : "the worker answered the greeting with something else");
  }
  if (!status.ok()) {
    worker->Stop(kExitGraceMs);
    return status;
  }
  session.worker = std::move(worker);
  return Status::Ok();
}

void Front::Login(const httplib::Request& req, httplib::Response& res) {
  const json body = Parse(req);
  std::shared_ptr<Session> old = Authorized(req, res, body, false);
  if (old == nullptr) return;
  if (!body.is_object() || !body.contains("user") || !body["user"].is_string() ||
      (body.contains("password") && !body["password"].is_string() && !body["password"].is_null())) {
    ReplyError(res, 400, "Pedido de entrada inválido.");
    return;
  }
  if (old->logged_in()) {
    ReplyError(res, 409, "Já há uma sessão aberta; saia dela primeiro.");
    return;
  }
  std::string name;
  std::string why;
  const bool readable = Utf8ToLatin1(UpperAscii(StringMember(body, "user")), &name, &why);
  const std::string password = StringMember(body, "password");

  User user;
  bool found = false;
  Status looked = Status::Ok();
  if (readable && !name.empty() && name.size() <= 15) {
    std::lock_guard<std::mutex> lock(store_mutex_);
    looked = store_.FindUser(name, &user, &found);
  }
  if (!looked.ok()) {
    Log("cannot read the users: " + looked.message());
    ReplyError(res, 500, "Não foi possível ler os usuários.");
    return;
  }
  bool accepted = false;
  if (!found) {
    VerifyNothing(password);
  } else if (user.hash.empty()) {
    // A demo user: only from the machine itself, on a front that listens
    // on loopback alone.
    accepted = DemoAllowed(req) && password.empty();
  } else {
    accepted = VerifyPassword(user.hash, password);
  }
  if (!accepted) {
    std::this_thread::sleep_for(throttle_.Failed(name, req.remote_addr));
    ReplyError(res, 401, "Usuário ou senha inválidos.");
    return;
  }
  throttle_.Succeeded(name, req.remote_addr);

  // A new session, with new tokens: the one a page had before login might
  // have been planted.
  std::shared_ptr<Session> session = sessions_.Make();
  session->user = user.name;
  session->level = user.level.empty() ? "1" : user.level;
  Status started;
  {
    std::lock_guard<std::mutex> lock(session->mutex);
    started = StartWorker(*session);
  }
  if (!started.ok()) {
    Log("session " + std::to_string(session->number) + ": " + session->user +
        " could not start: " + started.message());
    ReplyError(res, 503, "Não foi possível iniciar a sessão de trabalho.");
    return;
  }
  sessions_.Remove(old->token);
  sessions_.Add(session);
  Log("session " + std::to_string(session->number) + ": " + session->user +
      " started (worker pid " + std::to_string(session->worker->pid()) + ")");
  res.set_header("Set-Cookie", SetCookie(session->token));
  Reply(res, 200,
        {{"ok", true},
         {"user", Latin1ToUtf8(session->user)},
         {"csrf", session->csrf},
         {"menu", Menu()}});
}

void Front::EndSession(Session& session, const char* why) {
  std::lock_guard<std::mutex> lock(session.mutex);
  if (session.worker == nullptr) return;
  Channel& channel = session.worker->channel();
  if (channel.Send(json{{"type", "end"}}).ok()) {
    // Alerts during the end are the worker's own business; it ends with
    // "ended" (a window was running) or by closing the channel.
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(kEndMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      json reply;
      if (left <= 0 || !channel.Receive(&reply, static_cast<int>(left)).ok()) break;
      if (StringMember(reply, "type") == "ended") break;
    }
  }
  session.worker->Stop(kExitGraceMs);
  session.worker.reset();
  Log("session " + std::to_string(session.number) + ": " + session.user + " ended (" + why + ")");
}

void Front::Logout(const httplib::Request& req, httplib::Response& res, bool from_beacon) {
  const json body = Parse(req);
  std::shared_ptr<Session> session = Authorized(req, res, body, from_beacon);
  if (session == nullptr) return;
  sessions_.Remove(session->token);
  EndSession(*session, from_beacon ? "page closed" : "logout");
  res.set_header("Set-Cookie",
                 std::string(kCookie) + "=; Max-Age=0; HttpOnly; SameSite=Strict; Path=/");
  Reply(res, 200, {{"ok", true}});
}

void Front::ToWorker(const httplib::Request& req, httplib::Response& res, const std::string& type) {
  const json body = Parse(req);
  std::shared_ptr<Session> session = Authorized(req, res, body, false);
  if (session == nullptr) return;
  ++session->in_flight;
  struct Done {
    Session& session;
    ~Done() {
      session.Touch();
      --session.in_flight;
    }
  } done{*session};
  if (!session->logged_in()) {
    ReplyError(res, 401, "Entre primeiro.");
    return;
  }
  if (!body.is_object()) {
    ReplyError(res, 400, "O pedido não é um objeto JSON.");
    return;
  }
  json message = {{"type", type}};
  if (type == "open") {
    const std::string program = StringMember(body, "program");
    bool valid = !program.empty() && program.size() <= 8;
    for (char c : program) valid = valid && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (!valid) {
      ReplyError(res, 400, "Programa inválido.");
      return;
    }
    message["program"] = program;
    // The option and key a calling window would hand over, for windows that
    // need one; the worker checks their widths.
    for (const char* member : {"option", "key"}) {
      if (!body.contains(member)) continue;
      if (!body[member].is_string()) {
        ReplyError(res, 400, "Opção ou chave inválida: devem ser textos.");
        return;
      }
      message[member] = body[member];
    }
  } else if (type == "answer") {
    const json& fields = body.contains("fields") ? body["fields"] : json::object();
    bool valid = fields.is_object() && (!body.contains("action") || body["action"].is_string()) &&
                 (!body.contains("event") || body["event"].is_string()) &&
                 (!body.contains("close") || body["close"].is_boolean());
    for (const auto& [name, value] : fields.items()) valid = valid && value.is_string();
    if (!valid) {
      ReplyError(res, 400, "Resposta inválida: campos devem ser textos.");
      return;
    }
    message["action"] = body.contains("action") ? body["action"] : json(" ");
    message["event"] = body.contains("event") ? body["event"] : json("");
    message["fields"] = fields;
    message["close"] = body.contains("close") && body["close"].get<bool>();
  }

  std::lock_guard<std::mutex> lock(session->mutex);
  if (session->worker == nullptr) {
    ReplyError(res, 401, "Sessão encerrada. Entre de novo.");
    return;
  }
  // The worker's reply goes to the browser as it came: parsing and writing it
  // again would cost more than the rest of the front's part of a round trip.
  std::string reply;
  Status status = session->worker->channel().Send(message);
  if (status.ok()) status = session->worker->channel().ReceiveText(&reply, kAnswerMs);
  if (!status.ok()) {
    // The worker died or hung: this session ends, the others go on.
    Log("session " + std::to_string(session->number) + ": " + session->user +
        "'s worker stopped: " + status.message());
    session->worker->Stop(0);
    session->worker.reset();
    sessions_.Remove(session->token);
    Reply(res, 410, {{"type", "dead"}, {"text", kDeadText}});
    return;
  }
  ReplyText(res, 200, reply);
}

void Front::Sweep() {
  const auto idle = std::chrono::seconds(options_.idle_timeout_seconds);
  const auto period = std::min<milliseconds>(milliseconds(1000),
                                             std::chrono::duration_cast<milliseconds>(idle) / 4);
  std::unique_lock<std::mutex> lock(stop_mutex_);
  while (!stopping_) {
    stop_.wait_for(lock, std::max(period, milliseconds(50)));
    if (stopping_) break;
    lock.unlock();
    for (const std::shared_ptr<Session>& session : sessions_.RemoveIdle(idle))
      EndSession(*session, "idle");
    // A worker that died between requests is reaped now; its session hears
    // of it at its next request.
    for (const std::shared_ptr<Session>& session : sessions_.LoggedIn()) {
      std::unique_lock<std::mutex> busy(session->mutex, std::try_to_lock);
      if (busy.owns_lock() && session->worker != nullptr) (void)session->worker->Exited();
    }
    lock.lock();
  }
}

void Front::Routes() {
  server_.set_payload_max_length(kMaxBody);
  server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
  // An answer is small and waited for: no waiting to fill a packet.
  server_.set_tcp_nodelay(true);
  server_.set_keep_alive_max_count(1000);
  server_.set_default_headers({
      {"Content-Security-Policy",
       "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
       "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
       "frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
  });
  server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    SendFile("index.html", res);
  });
  server_.Get(R"(/page/([A-Za-z0-9._-]+))",
              [this](const httplib::Request& req, httplib::Response& res) {
                SendFile(req.matches[1].str(), res);
              });
  server_.Get(R"(/screens/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string content;
    if (!web_.Screenset(req.matches[1].str(), &content)) {
      res.status = 404;
      return;
    }
    res.set_content(content, "application/json; charset=utf-8");
  });
  server_.Get("/api/session", [this](const httplib::Request& req, httplib::Response& res) {
    GetSession(req, res);
  });
  server_.Post("/api/login",
               [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
  server_.Post("/api/logout", [this](const httplib::Request& req, httplib::Response& res) {
    Logout(req, res, false);
  });
  server_.Post("/api/close", [this](const httplib::Request& req, httplib::Response& res) {
    Logout(req, res, true);
  });
  for (const char* type : {"open", "answer", "ack"}) {
    server_.Post(std::string("/api/") + type,
                 [this, type](const httplib::Request& req, httplib::Response& res) {
                   ToWorker(req, res, type);
                 });
  }
}

Status Front::Run() {
  Status status = InitializeCrypto();
  if (!status.ok()) return status;
  // Stop signals go to one thread of their own; every thread started from
  // here on inherits the mask.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Routes();
  int port = options_.port;
  if (port == 0) {
    port = server_.bind_to_any_port(options_.host);
  } else if (!server_.bind_to_port(options_.host, port)) {
    port = -1;
  }
  if (port < 0)
    return Status::Error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
  std::printf("fabrica serve: open http://%s:%d/\n", options_.host.c_str(), port);
  std::fflush(stdout);

  std::thread signals([this, stops] {
    int signal_number = 0;
    sigwait(&stops, &signal_number);
    {
      std::lock_guard<std::mutex> lock(stop_mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    stop_.notify_all();
    server_.stop();
  });
  std::thread sweeper([this] { Sweep(); });
  const bool listened = server_.listen_after_bind();
  {
    std::lock_guard<std::mutex> lock(stop_mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  // The signal thread still waits when the server stopped on its own; every
  // thread blocks the signal, so only that thread's wait takes it.
  kill(getpid(), SIGTERM);
  signals.join();
  sweeper.join();
  for (const std::shared_ptr<Session>& session : sessions_.RemoveAll())
    EndSession(*session, "server stopped");
  return listened ? Status::Ok() : Status::Error("the server stopped listening");
}

}  // namespace

bool IsLoopback(const std::string& address) {
  if (address == "localhost" || address == "::1") return true;
  std::string v4 = address;
  if (v4.rfind("::ffff:", 0) == 0) v4 = v4.substr(7);
  return v4.rfind("127.", 0) == 0;
}

Status RunFront(const FrontOptions& options, FrontStore& store) {
  Front front(options, store);
  return front.Run();
}

}  // namespace fab::serve
