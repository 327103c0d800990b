// Preloaded into a program under callgrind: ends it at its first window map, so the count covers
// the start and nothing after it.
#include <unistd.h>
#include <xcb/xcb.h>

xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window) {
  (void)connection;
  (void)window;
  _exit(0);
}
