// What the window services SYBUSY, SYHINT, SYGUIDE, SYALERT and SYABOUT show
// on the screen. The screen layer implements ScreenServices and installs
// itself with SetScreenServices; until then the recorder below keeps every
// showing, so tests and the `fabrica` command can read what was shown.
#ifndef FABRICA_FRAME_WINDOW_SCREEN_SERVICES_H_
#define FABRICA_FRAME_WINDOW_SCREEN_SERVICES_H_

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fab {

class ScreenServices {
 public:
  virtual ~ScreenServices() = default;

  // The wait indicator; `number` is the message number some windows pass
  // ("2286" while a query runs), empty when none was passed.
  virtual void Busy(bool show, std::string_view number) = 0;
  // A hint line with its number.
  virtual void Hint(std::string_view number, std::string_view text) = 0;
  // Help for the event a window was in.
  virtual void Guide(std::string_view action, std::string_view event, std::string_view program,
                     std::string_view user) = 0;
  // A message box; returns once the person has seen it.
  virtual void Alert(std::string_view text) = 0;
  // The about box of a program.
  virtual void About(std::string_view version, std::string_view version_date,
                     std::string_view program) = 0;
};

// One showing, as the recorder keeps it: the service's id and its fields
// with trailing spaces removed.
struct Shown {
  std::string service;
  std::vector<std::string> fields;

  bool operator==(const Shown&) const = default;
};

// A screen that keeps every showing, in order, for whoever hands them on:
// the recorder that stands in until a screen is installed, or a screen
// layer that sends them with its next screen. Only the last `limit` are kept, so a window that
// loops on a service cannot grow it without bound. A subclass may show some services itself (a
// message box) and keep the rest.
class ShownList : public ScreenServices {
 public:
  explicit ShownList(std::size_t limit = 256) : limit_(limit) {}

  void Busy(bool show, std::string_view number) override;
  void Hint(std::string_view number, std::string_view text) override;
  void Guide(std::string_view action, std::string_view event, std::string_view program,
             std::string_view user) override;
  void Alert(std::string_view text) override;
  void About(std::string_view version, std::string_view version_date,
             std::string_view program) override;

  std::vector<Shown> Kept() const;
  // What was kept, which is then forgotten.
  std::vector<Shown> Take();
  void Clear();

 private:
  void Keep(const char* service, std::initializer_list<std::string_view> fields);

  const std::size_t limit_;
  mutable std::mutex mu_;
  std::deque<Shown> kept_;
};

// The screen the services show on: the installed one, else the recorder.
ScreenServices& Screen();
// Installs a screen (null: back to the recorder). The caller keeps it alive.
void SetScreenServices(ScreenServices* screen);

// What the recorder kept (the last 256 showings), oldest first.
std::vector<Shown> ShownOnScreen();
void ClearShownOnScreen();

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_SCREEN_SERVICES_H_
