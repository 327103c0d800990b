// From a tap on a board's tile on the boards home to the first frame the program puts on the
// screen after it, in the running program: the bundle under an Xvfb of the bench's own, against
// the stand-in server with a large board, signed in through a private bus and keyring. The tap
// comes in through XTEST; the frame is the first DAMAGE notify on the program's window after the
// release, when the X server holds the new pixels. Both extensions are spoken through core xcb.
// With --idle, the open board at rest instead: its UI thread sampled from outside while the
// board's refresh runs.

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct Options {
  std::string bundle = QUORVEL_BUNDLE_PROGRAM;
  std::string peer = QUORVEL_PEER_PROGRAM;
  std::string board = "12x60";
  int taps = 25;
  // The large board's tile, the first board's after the inbox, in a window of 1580 x 980.
  int tileX = 401;
  int tileY = 173;
  bool trace = false;   // every damage of a tap on stderr
  int idleSeconds = 0;  // when set, the open board at rest instead of the taps
};
Options options;

constexpr int kWindowWidth = 1580;
constexpr int kWindowHeight = 980;
// Idle: a stretch this long with less CPU than this and, where asked, no new pixels.
constexpr auto kQuietStretch = std::chrono::milliseconds(300);
constexpr auto kQuietCpu = std::chrono::milliseconds(2);
constexpr auto kIdleLimit = std::chrono::seconds(30);

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = q * double(values.size() - 1);
  const std::size_t below = std::size_t(at);
  const double rest = at - double(below);
  return below + 1 < values.size() ? values[below] * (1 - rest) + values[below + 1] * rest : values[below];
}

// CPU time of every thread of `pid` so far, in nanoseconds (the scheduler's own count).
long long cpuNanoseconds(pid_t pid) {
  long long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long ran = 0;
    if (schedstat >> ran) total += ran;
  }
  return total;
}

// The process in session `sid` named `name`: the program, below the bus and the keyring.
pid_t findInSession(pid_t sid, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid pgrp session ...
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    int ppid = 0, pgrp = 0, session = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &session) != 4) continue;
    if (session == sid && line.substr(open + 1, close - open - 1) == name) return std::stoi(pid);
  }
  return 0;
}

// An X request of an extension, built by hand: xcb fills in the major opcode and the length.
class RawRequest {
public:
  RawRequest(std::size_t words) : _bytes(words * 4, 0) {}
  void put8(std::size_t at, std::uint8_t value) { _bytes[at] = value; }
  void put16(std::size_t at, std::uint16_t value) { std::memcpy(&_bytes[at], &value, 2); }
  void put32(std::size_t at, std::uint32_t value) { std::memcpy(&_bytes[at], &value, 4); }
  unsigned send(xcb_connection_t* connection, xcb_extension_t* extension, std::uint8_t minor, bool reply) {
    // xcb_send_request needs two writable iovecs before the first.
    iovec parts[3];
    parts[2].iov_base = _bytes.data();
    parts[2].iov_len = _bytes.size();
    xcb_protocol_request_t request{1, extension, minor, reply ? std::uint8_t(0) : std::uint8_t(1)};
    return xcb_send_request(connection, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &request);
  }

private:
  std::vector<std::uint8_t> _bytes;
};

xcb_extension_t damageExtension{"DAMAGE", 0};
xcb_extension_t xtestExtension{"XTEST", 0};

// DAMAGE's requests and its one event; ReportRawRectangles sends a notify for every drawing.
constexpr std::uint8_t kDamageQueryVersion = 0, kDamageCreate = 1, kDamageReportRawRectangles = 0;
// XTEST's FakeInput and the core event types it takes.
constexpr std::uint8_t kXTestGetVersion = 0, kXTestFakeInput = 2;
constexpr std::uint8_t kKeyPress = 2, kKeyRelease = 3, kButtonPress = 4, kButtonRelease = 5, kMotionNotify = 6;
constexpr std::uint32_t kKeysymShift = 0xffe1, kKeysymReturn = 0xff0d, kKeysymEscape = 0xff1b;

struct Damage {
  Clock::time_point at;
  int x, y, width, height;
};

// The bench's X client: the program's window, its pixels as they change, and a pointer and a
// keyboard of its own.
class Display {
public:
  bool open(const std::string& name) {
    _connection = xcb_connect(name.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) return false;
    _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
    xcb_prefetch_extension_data(_connection, &damageExtension);
    xcb_prefetch_extension_data(_connection, &xtestExtension);
    const auto* damage = xcb_get_extension_data(_connection, &damageExtension);
    const auto* xtest = xcb_get_extension_data(_connection, &xtestExtension);
    if (!damage || !damage->present || !xtest || !xtest->present) return false;
    _damageEvent = damage->first_event;
    // The server speaks DAMAGE to a client only after it has told its version.
    RawRequest version(3);
    version.put32(4, 1);
    version.put32(8, 1);
    if (!waitReply(version.send(_connection, &damageExtension, kDamageQueryVersion, true))) return false;
    RawRequest xtestVersion(2);
    xtestVersion.put8(4, 2);
    xtestVersion.put16(6, 2);
    if (!waitReply(xtestVersion.send(_connection, &xtestExtension, kXTestGetVersion, true))) return false;
    return loadKeyboard();
  }
  ~Display() {
    if (_connection) xcb_disconnect(_connection);
  }

  // The first top-level window mapped from now on; none after 60 s.
  xcb_window_t waitForMappedWindow() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      xcb_generic_event_t* event = next(deadline);
      if (!event) continue;
      xcb_window_t window = 0;
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (!map->override_redirect) window = map->window;
      }
      free(event);
      if (window) return window;
    }
    return 0;
  }

  // Places the window as a window manager would, and watches its pixels.
  void watch(xcb_window_t window, int width, int height) {
    _window = window;
    const uint32_t geometry[] = {0, 0, uint32_t(width), uint32_t(height)};
    xcb_configure_window(_connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    RawRequest create(4);
    create.put32(4, xcb_generate_id(_connection));
    create.put32(8, window);
    create.put8(12, kDamageReportRawRectangles);
    create.send(_connection, &damageExtension, kDamageCreate, false);
    xcb_flush(_connection);
  }
  void focus() {
    xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_POINTER_ROOT, _window, XCB_CURRENT_TIME);
    xcb_flush(_connection);
  }

  void move(int x, int y) { fake(kMotionNotify, 0, x, y); }
  void press() { fake(kButtonPress, 1); }
  void release() { fake(kButtonRelease, 1); }
  void key(std::uint32_t keysym) {
    const auto code = keycodeOf(keysym);
    const auto shift = keycodeOf(kKeysymShift);
    if (!code || (code->second && !shift)) return;
    if (code->second) fake(kKeyPress, shift->first);
    fake(kKeyPress, code->first);
    fake(kKeyRelease, code->first);
    if (code->second) fake(kKeyRelease, shift->first);
  }
  void type(const std::string& text) {
    for (const char c : text) {
      key(std::uint8_t(c));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The window's next damage until `deadline`; other events are dropped.
  std::optional<Damage> nextDamage(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      xcb_generic_event_t* event = next(deadline);
      if (!event) continue;
      std::optional<Damage> damage;
      if ((event->response_type & 0x7f) == _damageEvent) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(event);
        std::int16_t x, y;
        std::uint16_t width, height;
        std::memcpy(&x, bytes + 16, 2);
        std::memcpy(&y, bytes + 18, 2);
        std::memcpy(&width, bytes + 20, 2);
        std::memcpy(&height, bytes + 22, 2);
        damage = Damage{Clock::now(), x, y, width, height};
      }
      free(event);
      if (damage) return damage;
    }
    return std::nullopt;
  }
  // Damage already delivered, dropped; how many rectangles.
  int drain() {
    int count = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
      if ((event->response_type & 0x7f) == _damageEvent) ++count;
      free(event);
    }
    return count;
  }

private:
  xcb_generic_event_t* next(Clock::time_point deadline) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) return event;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fd{xcb_get_file_descriptor(_connection), POLLIN, 0};
    poll(&fd, 1, int(std::max<long long>(0, std::min<long long>(left, 100))));
    return xcb_poll_for_event(_connection);
  }
  bool waitReply(unsigned sequence) {
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(_connection, sequence, &error);
    free(error);
    free(reply);
    return reply != nullptr;
  }
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
    RawRequest input(9);
    input.put8(4, type);
    input.put8(5, detail);
    input.put32(12, _root);
    input.put16(24, std::uint16_t(x));
    input.put16(26, std::uint16_t(y));
    input.send(_connection, &xtestExtension, kXTestFakeInput, false);
    xcb_flush(_connection);
  }
  bool loadKeyboard() {
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    _minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        _connection, xcb_get_keyboard_mapping(_connection, setup->min_keycode, count), nullptr);
    if (!reply) return false;
    _perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    _keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
    free(reply);
    return true;
  }
  // The keycode that gives `keysym`, and whether it needs Shift.
  std::optional<std::pair<std::uint8_t, bool>> keycodeOf(std::uint32_t keysym) const {
    for (std::size_t i = 0; i < _keysyms.size(); ++i) {
      const std::size_t column = i % _perKeycode;
      if (_keysyms[i] == keysym && column < 2)
        return std::pair{std::uint8_t(_minKeycode + i / _perKeycode), column == 1};
    }
    return std::nullopt;
  }

  xcb_connection_t* _connection = nullptr;
  xcb_window_t _root = 0;
  xcb_window_t _window = 0;
  std::uint8_t _damageEvent = 0;
  std::uint8_t _minKeycode = 0;
  std::size_t _perKeycode = 1;
  std::vector<xcb_keysym_t> _keysyms;
};

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out, bool newSession) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv, envp;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own, so the bus and the keyring end with the program.
  if (newSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.empty() ? environ : envp.data()) != 0)
    pid = 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Xvfb, the stand-in server and the signed-in program, with its window on the boards home.
class Session {
public:
  Session() : _folder(std::filesystem::temp_directory_path() / ("board-tap-bench-" + std::to_string(getpid()))) {}
  ~Session() {
    if (_app > 0) kill(-_app, SIGTERM), waitpid(_app, nullptr, 0);
    if (_peer > 0) kill(_peer, SIGTERM), waitpid(_peer, nullptr, 0);
    if (_peerOut) fclose(_peerOut);
    _display.reset();
    if (_xvfb > 0) kill(_xvfb, SIGTERM), waitpid(_xvfb, nullptr, 0);
    std::filesystem::remove_all(_folder);
  }

  // Empty when all went well, else what did not.
  std::string start() {
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    if (!startXvfb()) return "Xvfb did not start";
    _display.emplace();
    if (!_display->open(_displayName)) return "no X connection with DAMAGE and XTEST";
    std::string address, email, password;
    if (!startPeer(address, email, password)) return "the stand-in server did not start";
    const auto profile = _folder / "profile";
    for (const char* folder : {"config/Sorvane", "home", "data", "run"})
      std::filesystem::create_directories(profile / folder);
    std::filesystem::permissions(profile / "run", std::filesystem::perms::owner_all);
    std::ofstream(profile / "config/Sorvane/Sorvane.ini")
        << "[General]\nauth_server_url=" << address << "\nauth_email=" << email << "\n";
    std::vector<std::string> env{"DISPLAY=" + _displayName,
                                 "QT_QPA_PLATFORM=xcb",
                                 "LANG=C.UTF-8",
                                 "HOME=" + (profile / "home").string(),
                                 "XDG_CONFIG_HOME=" + (profile / "config").string(),
                                 "XDG_DATA_HOME=" + (profile / "data").string(),
                                 "XDG_RUNTIME_DIR=" + (profile / "run").string()};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    const int log = ::open((_folder / "app.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    _app = spawn({"dbus-run-session", "--", QUORVEL_KEYRING_RUNNER, options.bundle}, env, log, true);
    ::close(log);
    if (!_app) return "the program did not start";
    const xcb_window_t window = _display->waitForMappedWindow();
    if (!window) return "no window within 60 s";
    _display->watch(window, kWindowWidth, kWindowHeight);
    for (int i = 0; i < 100 && !_program; ++i) {
      _program = findInSession(_app, "sorvane");
      if (!_program) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!_program) return "no program in the session";
    // The login screen's caret blinks: only the CPU tells that it is ready.
    if (!waitIdle(false)) return "the login screen did not settle";
    _display->focus();
    _display->type(password);
    _display->key(kKeysymReturn);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!waitIdle(true)) return "the boards home did not settle";
    // The board's data is held from here on.
    if (!open().opened) return "the first tap did not open the board";
    if (!back()) return "Escape did not lead back to the home";
    return {};
  }

  struct Tap {
    double milliseconds = 0;  // release to the first damage of the page's frame
    double firstDamage = 0;   // release to the first damage of any kind
    double firstArea = 0;     // of that first damage, as a share of the window
    double cpuToFrame = 0;    // the program's CPU from the release to the page's frame
    double cpu = 0;           // its CPU from the press until it is idle again
    int beforeRelease = 0;    // damage rectangles between press and release
    bool opened = false;      // a frame of the page came
  };

  // A tap on the board's tile: press, the pressed look painted, release; then idle again. The
  // page's frame is the transition's first, which covers the whole window: the first damage of
  // more than half of it.
  Tap open() {
    Tap tap;
    _display->move(options.tileX, options.tileY);
    waitIdle(true);
    _display->drain();
    const long long cpuStart = cpuNanoseconds(_program);
    _display->press();
    // A finger rests some 100 ms; the pressed look is painted meanwhile.
    const auto pressed = Clock::now();
    while (_display->nextDamage(pressed + std::chrono::milliseconds(100))) ++tap.beforeRelease;
    const long long cpuBefore = cpuNanoseconds(_program);
    const auto t0 = Clock::now();
    _display->release();
    const double window = double(kWindowWidth) * kWindowHeight;
    auto note = [&](const Damage& d) {
      if (options.trace)
        std::fprintf(stderr, "%8.2f ms  %4d,%4d %4dx%4d\n", Milliseconds(d.at - t0).count(), d.x, d.y, d.width,
                     d.height);
    };
    const auto deadline = t0 + std::chrono::seconds(10);
    while (const auto damage = _display->nextDamage(deadline)) {
      note(*damage);
      if (!tap.firstDamage) {
        tap.firstDamage = Milliseconds(damage->at - t0).count();
        tap.firstArea = double(damage->width) * damage->height / window;
      }
      if (double(damage->width) * damage->height > window / 2) {
        const long long cpuAfter = cpuNanoseconds(_program);
        tap.milliseconds = Milliseconds(damage->at - t0).count();
        tap.cpuToFrame = double(cpuAfter - cpuBefore) / 1e6;
        tap.opened = true;
        break;
      }
    }
    waitIdle(true, note);
    tap.cpu = double(cpuNanoseconds(_program) - cpuStart) / 1e6;
    // On the monotonic clock, as `perf record -k CLOCK_MONOTONIC` stamps its samples.
    if (options.trace)
      std::fprintf(stderr, "-- release %.6f frame %.6f\n", std::chrono::duration<double>(t0.time_since_epoch()).count(),
                   std::chrono::duration<double>(t0.time_since_epoch()).count() + tap.milliseconds / 1000);
    return tap;
  }
  bool back() {
    _display->drain();
    _display->key(kKeysymEscape);
    const bool painted = _display->nextDamage(Clock::now() + std::chrono::seconds(10)).has_value();
    return painted && waitIdle(true);
  }

  pid_t program() const { return _program; }

  // The program's resident memory now.
  double residentMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(_program) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
  }

private:
  bool startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    _xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                  {}, -1, false);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    _displayName = ":" + number;
    return _xvfb && !number.empty();
  }
  bool startPeer(std::string& address, std::string& email, std::string& password) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    _peer =
        spawn({options.peer, "--seed", "demo", "--board", options.board, "--data", (_folder / "data.json").string()},
              {}, fds[1], false);
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512];
    while (password.empty() && fgets(line, sizeof line, out)) {
      const std::string text(line, strcspn(line, "\n"));
      auto take = [&](const char* key, std::string& into) {
        if (text.rfind(key, 0) == 0) into = text.substr(std::strlen(key));
      };
      take("address: ", address);
      take("email: ", email);
      take("password: ", password);
    }
    // The peer writes nothing more; the pipe stays open so it never meets a closed stdout.
    _peerOut = out;
    return _peer && !password.empty();
  }
  // Until the program used less than kQuietCpu over kQuietStretch, and with `pixels`, painted
  // nothing in it either.
  bool waitIdle(bool pixels, const std::function<void(const Damage&)>& seen = {}) {
    const auto limit = Clock::now() + kIdleLimit;
    while (Clock::now() < limit) {
      const long long before = cpuNanoseconds(_program);
      const auto end = Clock::now() + kQuietStretch;
      bool painted = false;
      while (const auto damage = _display->nextDamage(end)) {
        painted = true;
        if (seen) seen(*damage);
      }
      if (cpuNanoseconds(_program) - before < std::chrono::nanoseconds(kQuietCpu).count() && !(pixels && painted))
        return true;
    }
    return false;
  }

  std::filesystem::path _folder;
  std::string _displayName;
  std::optional<Display> _display;
  pid_t _xvfb = 0, _peer = 0, _app = 0, _program = 0;
  FILE* _peerOut = nullptr;
};

void BM_BoardTapInWindow(benchmark::State& state) {
  Session session;
  if (const std::string failed = session.start(); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  std::vector<double> times, firstDamage, cpuToFrame, cpu, area;
  int pressFrames = 0;
  for (auto _ : state) {
    const Session::Tap tap = session.open();
    if (!tap.opened) {
      state.SkipWithError("a tap did not open the board");
      return;
    }
    state.SetIterationTime(tap.milliseconds / 1000);
    times.push_back(tap.milliseconds);
    firstDamage.push_back(tap.firstDamage);
    cpuToFrame.push_back(tap.cpuToFrame);
    cpu.push_back(tap.cpu);
    area.push_back(tap.firstArea);
    pressFrames += tap.beforeRelease > 0 ? 1 : 0;
    if (!session.back()) {
      state.SkipWithError("Escape did not lead back to the home");
      return;
    }
  }
  // The first tap after the visit that left the board's data held, as a user's second open.
  state.counters["first_tap_ms"] = times.empty() ? 0 : times.front();
  state.counters["median_ms"] = median(times);
  state.counters["min_ms"] = quantile(times, 0);
  state.counters["q1_ms"] = quantile(times, 0.25);
  state.counters["q3_ms"] = quantile(times, 0.75);
  state.counters["max_ms"] = quantile(times, 1);
  // The first pixels of any kind after the release, and their share of the window.
  state.counters["first_damage_ms"] = median(firstDamage);
  state.counters["first_damage_area"] = median(area);
  state.counters["cpu_to_frame_ms"] = median(cpuToFrame);
  // From the press until idle again: the transition's frames and what the page does after them.
  state.counters["cpu_per_tap_ms"] = median(cpu);
  // Taps whose pressed look was painted before the release, as a finger's would be.
  state.counters["pressed_painted"] = pressFrames;
  // Once idle on the home after the last tap.
  state.counters["resident_MB"] = session.residentMegabytes();
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  state.counters["load"] = load;
}

// The UI thread (the program's main thread) sampled from outside every millisecond through its
// /proc files: a busy stretch is a run of samples in which it ran or waited for a core (state R,
// or scheduler time gained), its length the time from its first to its last such sample.
struct IdleFigures {
  double seconds = 0;
  double cpuPerMinute = 0, uiCpuPerMinute = 0;  // seconds of CPU a minute
  double longestBusy = 0, longestBusyCpu = 0;   // ms, and the UI thread's CPU within it
  double mostBusyCpu = 0;                       // the most CPU within one stretch, ms
  int stretchesOver16 = 0;                      // busy stretches of more than 16 ms
  int samples = 0;
};

// The CPU of every thread of `pid`, those that ended included, in seconds (clock ticks).
double processCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
  for (int i = 0; i < 11; ++i) fields >> field;
  fields >> user >> system;
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

IdleFigures sampleIdle(pid_t pid, std::chrono::seconds length) {
  IdleFigures figures;
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  const int statFd = ::open((task + "/stat").c_str(), O_RDONLY);
  const int schedFd = ::open((task + "/schedstat").c_str(), O_RDONLY);
  if (statFd < 0 || schedFd < 0) return figures;
  auto read = [&](char& state, long long& ran) {
    char buffer[512];
    ssize_t n = pread(statFd, buffer, sizeof buffer - 1, 0);
    buffer[std::max<ssize_t>(n, 0)] = 0;
    const char* close = std::strrchr(buffer, ')');
    state = close && close[1] ? close[2] : '?';
    n = pread(schedFd, buffer, sizeof buffer - 1, 0);
    buffer[std::max<ssize_t>(n, 0)] = 0;
    ran = std::atoll(buffer);
  };
  const double cpuStart = processCpuSeconds(pid);
  char state = 0;
  long long ran = 0, ranStart = 0;
  read(state, ranStart);
  long long last = ranStart;
  const auto start = Clock::now(), end = start + length;
  std::optional<Clock::time_point> busySince;
  Clock::time_point busyLast;
  long long busyRanFrom = 0;
  auto closeStretch = [&] {
    if (!busySince) return;
    const double wall = Milliseconds(busyLast - *busySince).count() + 1;  // one sample's width
    const double cpu = double(last - busyRanFrom) / 1e6;
    if (wall > figures.longestBusy) figures.longestBusy = wall, figures.longestBusyCpu = cpu;
    figures.mostBusyCpu = std::max(figures.mostBusyCpu, cpu);
    if (wall > 16) ++figures.stretchesOver16;
    busySince.reset();
  };
  auto next = start;
  while (Clock::now() < end) {
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
    const auto now = Clock::now();
    const long long before = last;
    read(state, ran);
    ++figures.samples;
    const bool busy = state == 'R' || ran > before;
    if (busy) {
      if (!busySince) busySince = now, busyRanFrom = before;
      busyLast = now;
      last = ran;
    } else {
      last = ran;
      closeStretch();
    }
  }
  closeStretch();
  ::close(statFd);
  ::close(schedFd);
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.cpuPerMinute = (processCpuSeconds(pid) - cpuStart) * 60 / figures.seconds;
  figures.uiCpuPerMinute = double(last - ranStart) / 1e9 * 60 / figures.seconds;
  return figures;
}

// The board opened by a tap and left at rest for --idle seconds, its 15 s refresh running.
void BM_BoardIdleInWindow(benchmark::State& state) {
  Session session;
  if (const std::string failed = session.start(); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  IdleFigures figures;
  for (auto _ : state) {
    if (!session.open().opened) {
      state.SkipWithError("the tap did not open the board");
      return;
    }
    // For `perf record -t PID` beside the bench.
    if (options.trace) std::fprintf(stderr, "-- idle pid %d\n", int(session.program()));
    figures = sampleIdle(session.program(), std::chrono::seconds(options.idleSeconds));
    state.SetIterationTime(figures.seconds);
  }
  state.counters["cpu_s_per_min"] = figures.cpuPerMinute;
  state.counters["ui_cpu_s_per_min"] = figures.uiCpuPerMinute;
  state.counters["longest_busy_ms"] = figures.longestBusy;
  state.counters["longest_busy_cpu_ms"] = figures.longestBusyCpu;
  state.counters["most_busy_cpu_ms"] = figures.mostBusyCpu;
  state.counters["busy_over_16ms"] = figures.stretchesOver16;
  state.counters["samples"] = figures.samples;
  state.counters["resident_MB"] = session.residentMegabytes();
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  state.counters["load"] = load;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
      return std::nullopt;
    };
    if (auto v = value("--bundle"))
      options.bundle = *v;
    else if (auto v = value("--peer"))
      options.peer = *v;
    else if (auto v = value("--board"))
      options.board = *v;
    else if (auto v = value("--taps"))
      options.taps = std::stoi(*v);
    else if (arg == "--trace")
      options.trace = true;
    else if (auto v = value("--idle"))
      options.idleSeconds = std::stoi(*v);
    else if (auto v = value("--tile"))
      std::sscanf(v->c_str(), "%d,%d", &options.tileX, &options.tileY);
    else {
      std::fprintf(stderr,
                   "usage: board_tap_bench [benchmark flags] [--bundle=PROGRAM] [--peer=PROGRAM] "
                   "[--board=LISTSxCARDS] [--taps=N] [--idle=SECONDS] [--tile=X,Y] [--trace]\n");
      return 2;
    }
  }
  if (options.idleSeconds > 0) {
    benchmark::RegisterBenchmark("BM_BoardIdleInWindow", BM_BoardIdleInWindow)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  benchmark::RegisterBenchmark("BM_BoardTapInWindow", BM_BoardTapInWindow)
      ->Iterations(options.taps)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
