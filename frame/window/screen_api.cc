// The C interface for screens (host_api.h): adapters from the C callbacks to
// the frame's ScreenOperation and ScreenServices.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/db/host_api.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/window.h"

namespace fab {
namespace {

// The field table below hands a kind to C with a plain cast to int32_t, so each of these kinds
// must have the same number on both sides. A kind renumbered on one side stops the build here
// instead of reaching the C screen as another kind.
static_assert(static_cast<int>(FieldKind::kText) == FAB_FIELD_TEXT &&
              static_cast<int>(FieldKind::kDigits) == FAB_FIELD_DIGITS &&
              static_cast<int>(FieldKind::kSignedDigits) == FAB_FIELD_SIGNED_DIGITS &&
              static_cast<int>(FieldKind::kBinary4) == FAB_FIELD_BINARY4 &&
              static_cast<int>(FieldKind::kReturnCode) == FAB_FIELD_RETURN_CODE);

// Only trailing spaces go: "AB  " gives "AB", " A" keeps its leading space, and a blank or empty
// text gives "". The result is a std::string because callers need a terminated c_str(), which a
// view into a record does not have.
std::string Trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// A record's field table as C structs; entries' columns in tables of their own.
class CFieldTable {
 public:
  explicit CFieldTable(RecordFields fields) { top_ = Convert(fields); }
  const std::vector<fab_screen_field>& top() const { return *top_; }

 private:
  // Makes one table for this level and calls itself for the fields of each entry. The tables are
  // held by pointer, so when a nested call makes tables_ grow, only the pointers move and `table`
  // here stays valid.
  std::vector<fab_screen_field>* Convert(RecordFields fields) {
    tables_.push_back(std::make_unique<std::vector<fab_screen_field>>());
    std::vector<fab_screen_field>* table = tables_.back().get();
    for (const RecordField& f : fields) {
      fab_screen_field c{f.name,
                         static_cast<int32_t>(f.offset),
                         static_cast<int32_t>(f.width),
                         static_cast<int32_t>(f.kind),
                         static_cast<int32_t>(f.decimals),
                         static_cast<int32_t>(f.entry_width),
                         static_cast<int32_t>(f.entry_count),
                         nullptr,
                         0};
      if (f.entry_fields != nullptr) {
        // The nested table is complete when Convert returns and gets no more rows, so its data()
        // pointer holds for as long as this CFieldTable lives.
        const std::vector<fab_screen_field>* entry =
            Convert(RecordFields(f.entry_fields, f.entry_field_count));
        c.entry_fields = entry->data();
        c.entry_field_count = static_cast<int32_t>(entry->size());
      }
      table->push_back(c);
    }
    return table;
  }

  std::vector<std::unique_ptr<std::vector<fab_screen_field>>> tables_;
  std::vector<fab_screen_field>* top_ = nullptr;
};

// Turns each run into one call of the C callback. The callback edits a copy of the record, which
// is copied back only when it succeeds; after a failure the record keeps its former bytes except
// for IND-FIM.
class CScreen : public ScreenOperation {
 public:
  CScreen(fab_screen_operation operation, void* context)
      : operation_(operation), context_(context) {}

  void Run(ControleTela& control, const RecordView& record, AreaTelaAux& /*aux*/) override {
    // The call struct only borrows from fields, screenset, related and bytes. They must stay in
    // scope until operation_ returns, and the callback must not keep the pointers after that.
    const CFieldTable fields(record.fields);
    const std::string screenset = Trimmed(control.nome_tela.View());
    std::vector<fab_related_window> related;
    const char* program = "";
    // With no window running on this thread, the callback gets an empty program name and no
    // related windows.
    if (const Window* window = RunningWindow(); window != nullptr) {
      program = window->definition().program;
      for (const RelatedWindow& r : window->definition().related)
        related.push_back(fab_related_window{r.program, r.exists ? 1 : 0});
    }
    std::vector<char> bytes(record.bytes, record.bytes + record.size);
    fab_screen_call call{program,
                         screenset.c_str(),
                         control.modo_tela.bytes[0],
                         bytes.data(),
                         static_cast<int32_t>(bytes.size()),
                         fields.top().data(),
                         static_cast<int32_t>(fields.top().size()),
                         related.data(),
                         static_cast<int32_t>(related.size())};
    // A callback that returns 0 without touching the answer thus gives a blank action, an empty
    // event and no close. The action is set apart because a zero byte is not a blank in a text
    // field.
    fab_screen_answer answer{};
    answer.action = ' ';
    const int32_t rc = operation_(context_, &call, &answer);
    // The scan stops at the end of the array, so an event without a terminator is measured as the
    // full array and not read past it. 18 characters pass and 19 are refused.
    const std::size_t event_length = strnlen(answer.event, sizeof answer.event);
    if (rc != 0 || event_length > 18) {
      Report("fabrica", "the screen failed on " + screenset +
                            (rc != 0 ? " (it returned " + std::to_string(rc) + ")"
                                     : std::string(" (an event longer than 18 characters)")) +
                            "; the window is closed");
      record.Set("IND-FIM", "F");
      return;
    }
    // The copy goes back first, because the action and event of the answer must win over whatever
    // the callback left in those fields of the bytes.
    std::memcpy(record.bytes, bytes.data(), bytes.size());
    record.Set("ACAO-TELA", std::string_view(&answer.action, 1));
    record.Set("EVENTO-TELA", std::string_view(answer.event, event_length));
    // A close of 0 does not clear IND-FIM: the field then keeps what the copied bytes hold, so a
    // callback can also close the window by writing "F" there.
    if (answer.close != 0) record.Set("IND-FIM", "F");
  }

 private:
  fab_screen_operation operation_;
  void* context_;
};

// Hands each service to its C callback. A service whose callback is null shows nothing; it does
// not fall back to the recorder. The trimmed strings are temporaries that end with the call, so a
// callback that needs a text later must copy it.
class CServices : public ScreenServices {
 public:
  explicit CServices(const fab_screen_services& services) : services_(services) {}

  void Busy(bool show, std::string_view number) override {
    if (services_.busy != nullptr)
      services_.busy(services_.context, show ? 1 : 0, Trimmed(number).c_str());
  }
  void Hint(std::string_view number, std::string_view text) override {
    if (services_.hint != nullptr)
      services_.hint(services_.context, Trimmed(number).c_str(), Trimmed(text).c_str());
  }
  void Guide(std::string_view action, std::string_view event, std::string_view program,
             std::string_view user) override {
    if (services_.guide != nullptr)
      services_.guide(services_.context, Trimmed(action).c_str(), Trimmed(event).c_str(),
                      Trimmed(program).c_str(), Trimmed(user).c_str());
  }
  void Alert(std::string_view text) override {
    if (services_.alert != nullptr) services_.alert(services_.context, Trimmed(text).c_str());
  }
  void About(std::string_view version, std::string_view version_date,
             std::string_view program) override {
    if (services_.about != nullptr)
      services_.about(services_.context, Trimmed(version).c_str(), Trimmed(version_date).c_str(),
                      Trimmed(program).c_str());
  }

 private:
  // A copy, so the caller's struct may go away after installing. What `context` points to is not
  // copied and must outlive the use of the callbacks.
  fab_screen_services services_;
};

// The installed adapters live until replaced; the one replaced is kept, as
// a window of another thread may still be in it.
struct Installed {
  // Held over both the push and the setter call, so that with two threads installing at once the
  // active adapter is the last one in its list. Windows do not take it.
  std::mutex mu;
  std::vector<std::unique_ptr<ScreenOperation>> screens;
  std::vector<std::unique_ptr<ScreenServices>> services;
};

// Created on first use and not deleted, so the adapters stay valid even for a window still running
// while the process exits.
Installed& TheInstalled() {
  static Installed* installed = new Installed;
  return *installed;
}

}  // namespace
}  // namespace fab

extern "C" void fab_set_screen(fab_screen_operation operation, void* context) {
  fab::Installed& installed = fab::TheInstalled();
  std::lock_guard<std::mutex> lock(installed.mu);
  // Uninstalling only clears the active pointer; the adapters stay in the list for windows still
  // inside them.
  if (operation == nullptr) {
    fab::SetScreenOperation(nullptr);
    return;
  }
  // The adapter is stored before it is made active. The pointer is to the heap object, so later
  // growth of the vector does not affect it.
  installed.screens.push_back(std::make_unique<fab::CScreen>(operation, context));
  fab::SetScreenOperation(installed.screens.back().get());
}

extern "C" void fab_set_screen_services(const fab_screen_services* services) {
  fab::Installed& installed = fab::TheInstalled();
  std::lock_guard<std::mutex> lock(installed.mu);
  if (services == nullptr) {
    fab::SetScreenServices(nullptr);
    return;
  }
  installed.services.push_back(std::make_unique<fab::CServices>(*services));
  fab::SetScreenServices(installed.services.back().get());
}
