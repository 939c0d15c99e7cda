// The worker process of one `fabrica serve` session. It owns the session's
// database connection and module storage, and runs the session's windows on
// its own thread: a window blocks in its screen operation while the worker
// sends the screen to the front and waits for the person's answer.
//
// The messages (JSON over the channel, one object each, "type" naming it)
// are read and checked in serve/protocol.h. A message that is not
// understood, or not expected while the worker waits for something else,
// gets an "error" reply and the worker keeps waiting. "end" and the front
// going away close every open window through its closing sequence (so locks
// are released and settings saved); then the worker ends. A database
// connection found lost (frame/db/odbc.h, ConnectionDead: the driver saw the
// server end it) ends the session too: the worker answers "dead" with the
// reason, closes its windows as far as it can without the database and
// ends.
#ifndef FABRICA_SERVE_SESSION_WORKER_H_
#define FABRICA_SERVE_SESSION_WORKER_H_

#include <string>

#include "serve/channel.h"

namespace fab::serve {

// Serves the session on `channel` until it ends. Installs its screen
// operation and window services for that time, so one session at a time
// per process. An answer sets only the fields the window's screenset in
// `web_dir`/screens lets it set (serve/screenset_inputs.h). Returns the
// process's exit status: 0 when the session ended, 1 when "hello" failed, 2
// when the database connection was lost.
int RunSessionWorker(Channel& channel, const std::string& web_dir);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_SESSION_WORKER_H_
