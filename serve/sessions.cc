#include "serve/sessions.h"

#include <algorithm>

#include "serve/passwords.h"

namespace fab::serve {
namespace {

constexpr std::size_t kMaxAnonymous = 2000;

}  // namespace

std::shared_ptr<Session> SessionTable::Make() {
  auto session = std::make_shared<Session>();
  session->token = RandomToken();
  session->csrf = RandomToken();
  session->Touch();
  std::lock_guard<std::mutex> lock(mutex_);
  session->number = next_number_++;
  return session;
}

void SessionTable::Add(const std::shared_ptr<Session>& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session->logged_in()) {
    std::vector<std::pair<Session::Clock::rep, std::string>> anonymous;
    for (const auto& [token, s] : sessions_)
      if (!s->logged_in()) anonymous.emplace_back(s->last_used.load(), token);
    if (anonymous.size() >= kMaxAnonymous) {
      std::sort(anonymous.begin(), anonymous.end());
      for (std::size_t i = 0; i + kMaxAnonymous / 2 < anonymous.size(); ++i)
        sessions_.erase(anonymous[i].second);
    }
  }
  sessions_[session->token] = session;
}

std::shared_ptr<Session> SessionTable::Find(const std::string& token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(token);
  return it != sessions_.end() ? it->second : nullptr;
}

std::shared_ptr<Session> SessionTable::Remove(const std::string& token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(token);
  if (it == sessions_.end()) return nullptr;
  std::shared_ptr<Session> session = it->second;
  sessions_.erase(it);
  return session;
}

std::vector<std::shared_ptr<Session>> SessionTable::RemoveIdle(Session::Clock::duration idle) {
  const Session::Clock::time_point now = Session::Clock::now();
  std::vector<std::shared_ptr<Session>> removed;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->second->in_flight == 0 && now - it->second->LastUsed() >= idle) {
      removed.push_back(it->second);
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
  return removed;
}

std::vector<std::shared_ptr<Session>> SessionTable::RemoveAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<Session>> removed;
  for (auto& [token, session] : sessions_) removed.push_back(session);
  sessions_.clear();
  return removed;
}

std::vector<std::shared_ptr<Session>> SessionTable::LoggedIn() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<Session>> list;
  for (auto& [token, session] : sessions_)
    if (session->logged_in()) list.push_back(session);
  return list;
}

}  // namespace fab::serve
