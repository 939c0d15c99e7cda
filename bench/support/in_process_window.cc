/*
 * Times one window played from a prepared script, without a server process. The constructor opens
 * the connection and looks up the window's path, which every run then reuses. A run scripts the
 * load, the moves and the close, calls the window under that script, and folds the outcome into
 * the success flag.
 */
#include "bench/support/in_process_window.h"

#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "frame/window/scripted_screen.h"
#include "session/window_start.h"

namespace fab::bench {
namespace {

constexpr const char* kWindow = "PGMS\\INQ\\INQP7030";
constexpr const char* kLocation = "ALM-04";

}  // namespace

// Moves 0 to 8 give "1" to "9", and move 9 starts again at "1".
std::string PagePosition(int move) {
  return std::to_string(move % 9 + 1);
}

InProcessWindow::InProcessWindow(const BenchDatabase& db, const char* user) : user_(user) {
  host::ConnectionOptions options;
  options.connection_string = db.connection_string;
  options.create_default = false;
  // The lookup needs the open connection, so it is skipped when opening fails.
  ok_ = connection_.Open(options).ok() &&
        host::LookUpWindow(connection_, "INQP7030", user_, &path_).ok();
}

double InProcessWindow::Run(int moves) {
  std::vector<ScreenStep> script;
  script.reserve(static_cast<std::size_t>(moves) + 2);
  script.push_back(
      Returns(kWindow, "C", "CARREGA-GRUPO", {{"LOCALIZACAO", kLocation}, {"POS-PAGINA", "0"}}));
  for (int i = 0; i < moves; ++i)
    script.push_back(Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", PagePosition(i)}}));
  script.push_back(Closes(kWindow));
  ScriptedScreen screen(std::move(script));
  host::MenuCaller caller;
  caller.user = user_;
  WindowParams::Values values = host::MenuContext(connection_, path_, caller);
  // Script and parameters are ready before the clock starts, keeping their cost out of the result.
  const auto start = std::chrono::steady_clock::now();
  {
    InstalledScreen installed(screen);
    host::CallWindow(path_, &values);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Once false, the flag stays false, whatever later runs do.
  ok_ = ok_ && screen.failures().empty() && screen.Finished();
  return seconds;
}

}  // namespace fab::bench
