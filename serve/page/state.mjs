// The page's one shared state: the session, the open windows and the post in
// flight. Every module that needs them reads and changes this one object.
export const state = {
  csrf: '',
  user: '',
  menu: [],
  windows: [],  // open windows, index = depth - 1
  screensets: new Map(),
  busy: false,
  pending: null,     // one action waiting for the post in flight
  chain: null,       // {win, steps}: events that follow the one in flight
  origin: null,      // {win, field, entry, advance}: what raised the events in flight
  advance: null,     // {win, field}: Enter on a changed field, being raised
  busyShown: false,  // SYBUSY "S" not yet followed by "N"
  dead: false,
  alertOpen: false,  // an alert waits to be closed before its ack
};

// The window on top, or undefined.
export function topWindow() { return state.windows[state.windows.length - 1]; }
