/*
 * Sends the showings of the window services to the installed screen, or to a process-wide recorder
 * while none is installed. Screen() reads the atomic pointer at each call, so a newly installed
 * screen gets the next showing. The recorder is a ShownList, whose service methods go through
 * Keep, where fields are trimmed and old showings dropped. ShownOnScreen and ClearShownOnScreen
 * work on the recorder whichever screen is installed.
 */
#include "frame/window/screen_services.h"

#include <atomic>

namespace fab {
namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

ShownList& TheRecorder() {
  static ShownList* recorder = new ShownList;
  return *recorder;
}

std::atomic<ScreenServices*> installed{nullptr};

}  // namespace

void ShownList::Busy(bool show, std::string_view number) {
  Keep("SYBUSY", {show ? "S" : "N", number});
}

void ShownList::Hint(std::string_view number, std::string_view text) {
  Keep("SYHINT", {number, text});
}

void ShownList::Guide(std::string_view action, std::string_view event, std::string_view program,
                      std::string_view user) {
  Keep("SYGUIDE", {action, event, program, user});
}

void ShownList::Alert(std::string_view text) {
  Keep("SYALERT", {text});
}

void ShownList::About(std::string_view version, std::string_view version_date,
                      std::string_view program) {
  Keep("SYABOUT", {version, version_date, program});
}

std::vector<Shown> ShownList::Kept() const {
  std::lock_guard<std::mutex> lock(mu_);
  return {kept_.begin(), kept_.end()};
}

// Copying and clearing under one lock means that a showing added by another thread is either in
// this result or in the next, not lost between the two.
std::vector<Shown> ShownList::Take() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Shown> taken(kept_.begin(), kept_.end());
  kept_.clear();
  return taken;
}

void ShownList::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  kept_.clear();
}

void ShownList::Keep(const char* service, std::initializer_list<std::string_view> fields) {
  Shown shown{service, {}};
  for (std::string_view field : fields) shown.fields.push_back(Trimmed(field));
  std::lock_guard<std::mutex> lock(mu_);
  kept_.push_back(std::move(shown));
  // One is added at a time, so dropping one is enough: with a limit of 256, the 257th showing
  // pushes out the first.
  if (kept_.size() > limit_) kept_.pop_front();
}

ScreenServices& Screen() {
  ScreenServices* screen = installed.load(std::memory_order_acquire);
  return screen != nullptr ? *screen : TheRecorder();
}

void SetScreenServices(ScreenServices* screen) {
  installed.store(screen, std::memory_order_release);
}

std::vector<Shown> ShownOnScreen() {
  return TheRecorder().Kept();
}

void ClearShownOnScreen() {
  TheRecorder().Clear();
}

}  // namespace fab
