/*
 * Hands callers one screen to show messages on and, while none is installed, records what would
 * have been shown. Screen() picks the target at each call: the pointer last stored by
 * SetScreenServices, or else the process-wide recorder. ShownOnScreen and ClearShownOnScreen work
 * on the recorder alone, so what goes to an installed screen does not appear there.
 */
#include "frame/screen_services.h"

#include <atomic>
#include <deque>
#include <initializer_list>
#include <mutex>

namespace fab {
namespace {

// Leading spaces stay; text of spaces alone comes out empty.
std::string Trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

class Recorder : public ScreenServices {
 public:
  void Busy(bool show, std::string_view number) override {
    Keep("SYBUSY", {show ? "S" : "N", number});
  }
  void Hint(std::string_view number, std::string_view text) override {
    Keep("SYHINT", {number, text});
  }
  void Guide(std::string_view action, std::string_view event, std::string_view program,
             std::string_view user) override {
    Keep("SYGUIDE", {action, event, program, user});
  }
  void Alert(std::string_view text) override { Keep("SYALERT", {text}); }
  void About(std::string_view version, std::string_view version_date,
             std::string_view program) override {
    Keep("SYABOUT", {version, version_date, program});
  }

  std::vector<Shown> Kept() {
    std::lock_guard<std::mutex> lock(mu_);
    return {kept_.begin(), kept_.end()};
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    kept_.clear();
  }

 private:
  void Keep(const char* service, std::initializer_list<std::string_view> fields) {
    Shown shown{service, {}};
    for (std::string_view field : fields) shown.fields.push_back(Trimmed(field));
    // The fields are copied and trimmed before locking, so the mutex covers only the deque.
    std::lock_guard<std::mutex> lock(mu_);
    kept_.push_back(std::move(shown));
    // The 257th entry pushes out the oldest.
    if (kept_.size() > 256) kept_.pop_front();
  }

  std::mutex mu_;
  std::deque<Shown> kept_;
};

Recorder& TheRecorder() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static Recorder* recorder = new Recorder;
  return *recorder;
}

std::atomic<ScreenServices*> installed{nullptr};

}  // namespace

ScreenServices& Screen() {
  ScreenServices* screen = installed.load(std::memory_order_acquire);
  return screen != nullptr ? *screen : TheRecorder();
}

// Null brings the recorder back. The screen is not owned here and must outlive its use.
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
