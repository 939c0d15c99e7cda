/*
 * Keeps sessions by token, plus a per-address list and a total count of those before login, which
 * must change together. Make only builds a session; AddAnonymous or Add puts it in the table.
 * Remove, which RemoveIdle also uses, takes it out of both maps through Forget.
 */
#include "serve/sessions.h"

#include <algorithm>

#include "serve/passwords.h"

namespace fab::serve {

std::shared_ptr<Session> SessionTable::Make(const std::string& address) {
  auto session = std::make_shared<Session>();
  session->token = RandomToken();
  session->csrf = RandomToken();
  session->address = address;
  session->number = next_number_++;
  return session;
}

bool SessionTable::AddAnonymous(const std::shared_ptr<Session>& session, std::size_t per_address,
                                std::size_t total) {
  std::list<std::string>& mine = anonymous_[session->address];
  if (mine.size() >= per_address) {
    // at() throws for an unknown token, so a token listed here must also be in sessions_.
    auto oldest = std::find_if(mine.begin(), mine.end(), [this](const std::string& token) {
      return !sessions_.at(token)->logging_in;
    });
    if (oldest != mine.end()) {
      sessions_.erase(*oldest);
      mine.erase(oldest);
      --anonymous_count_;
    }
  }
  // Both limits are tested after the eviction: with per_address 3 and three tokens, one goes and
  // the new one fits, unless all three are logging in. The eviction also frees a place in the
  // total.
  if (mine.size() >= per_address || anonymous_count_ >= total) {
    // The lookup above created an empty list for a new address; it must not stay behind after a
    // refusal.
    if (mine.empty()) anonymous_.erase(session->address);
    return false;
  }
  mine.push_back(session->token);
  ++anonymous_count_;
  sessions_[session->token] = session;
  return true;
}

void SessionTable::Add(const std::shared_ptr<Session>& session) {
  sessions_[session->token] = session;
}

std::shared_ptr<Session> SessionTable::Find(const std::string& token) const {
  auto it = sessions_.find(token);
  return it != sessions_.end() ? it->second : nullptr;
}

// The early return relies on `user` staying empty while a session is listed in anonymous_. Setting
// it before Remove would leave the token and the count behind.
void SessionTable::Forget(const Session& session) {
  if (session.logged_in()) return;
  auto it = anonymous_.find(session.address);
  if (it == anonymous_.end()) return;
  auto& tokens = it->second;
  auto at = std::find(tokens.begin(), tokens.end(), session.token);
  if (at == tokens.end()) return;
  tokens.erase(at);
  --anonymous_count_;
  if (tokens.empty()) anonymous_.erase(it);
}

std::shared_ptr<Session> SessionTable::Remove(const std::string& token) {
  auto it = sessions_.find(token);
  if (it == sessions_.end()) return nullptr;
  // This copy keeps the session alive for Forget and the caller once the map entry is gone.
  std::shared_ptr<Session> session = it->second;
  sessions_.erase(it);
  Forget(*session);
  return session;
}

std::vector<std::shared_ptr<Session>> SessionTable::RemoveIdle(Session::Clock::duration idle) {
  const Session::Clock::time_point now = Session::Clock::now();
  // Tokens are collected first because Remove erases from sessions_, which would invalidate the
  // iterator of a running loop.
  std::vector<std::string> tokens;
  for (const auto& [token, session] : sessions_)
    if (!session->busy && !session->logging_in && now - session->last_used >= idle)
      tokens.push_back(token);
  std::vector<std::shared_ptr<Session>> removed;
  removed.reserve(tokens.size());
  for (const std::string& token : tokens) removed.push_back(Remove(token));
  return removed;
}

std::vector<std::shared_ptr<Session>> SessionTable::RemoveAll() {
  std::vector<std::shared_ptr<Session>> removed;
  removed.reserve(sessions_.size());
  for (auto& [token, session] : sessions_) removed.push_back(session);
  sessions_.clear();
  anonymous_.clear();
  anonymous_count_ = 0;
  return removed;
}

std::vector<std::shared_ptr<Session>> SessionTable::LoggedIn() const {
  std::vector<std::shared_ptr<Session>> list;
  for (const auto& [token, session] : sessions_)
    if (session->logged_in()) list.push_back(session);
  return list;
}

}  // namespace fab::serve
