// From starting the process to its first mapped window, for the bundle and for a bare Qt Widgets
// window, each run under the same Xvfb one after the other, with its peak memory at that moment and
// its resident memory once it has settled.

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double milliseconds = 0;
  double peakKilobytes = 0;
  // Resident at the first quiet stretch after the window, and whether TLS was loaded by then.
  double firstQuietKilobytes = 0;
  bool firstQuietTls = false;
  // Resident once all the start's work is done, its deferred work included (see settle).
  double settledKilobytes = 0;
  double settledMilliseconds = 0;
  // Whether the TLS library was loaded by then: the bundle's settled figure includes its update check.
  bool tlsLoaded = false;
};

// A program has settled when it used less than kQuietCpu of CPU over kQuietStretch (a blinking
// caret is all the login screen does then), a stretch that ends no earlier than the program's own
// deferred work; it is given kSettleLimit after its first window.
constexpr auto kQuietStretch = std::chrono::milliseconds(500);
constexpr auto kQuietCpu = std::chrono::milliseconds(3);
constexpr auto kSettleLimit = std::chrono::seconds(30);
// The bundle's update check starts 2 s after its first frame: its stretch ends 5 s after the window.
constexpr auto kBundleWork = std::chrono::seconds(5);

// A virtual screen of the bench's own, watched for top-level windows being mapped.
class Screen {
public:
  Screen() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1440x900x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnp(&_xvfb, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display = ":" + number;
    // A session bus of its own, as a desktop has; without one the D-Bus library would start one
    // per program for the display.
    if (FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r")) {
      char line[512];
      if (fgets(line, sizeof line, daemon)) bus = std::string(line, strcspn(line, "\n"));
      if (fgets(line, sizeof line, daemon)) _busPid = std::atoi(line);
      pclose(daemon);
    }
    _connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(_connection);
  }
  ~Screen() {
    if (_busPid > 0) kill(_busPid, SIGTERM);
    if (_connection) xcb_disconnect(_connection);
    if (_xvfb > 0) kill(_xvfb, SIGTERM), waitpid(_xvfb, nullptr, 0);
  }
  bool ready() const { return !bus.empty() && _connection && !xcb_connection_has_error(_connection); }

  // Starts the program and waits for its first mapped window; none after 60 s.
  std::optional<Sample> firstWindow(const std::string& program, std::chrono::milliseconds deferredWork = {}) {
    drain();
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile / "config");
    std::filesystem::create_directories(profile / "home");
    std::vector<std::string> env{"DISPLAY=" + display,
                                 "QT_QPA_PLATFORM=xcb",
                                 "HOME=" + (profile / "home").string(),
                                 "XDG_CONFIG_HOME=" + (profile / "config").string(),
                                 "LANG=C.UTF-8",
                                 "DBUS_SESSION_BUS_ADDRESS=" + bus};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return std::nullopt;
    std::optional<Sample> sample;
    const auto deadline = start + std::chrono::seconds(60);
    while (!sample && std::chrono::steady_clock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(_connection);
      if (!event) {
        pollfd fd{xcb_get_file_descriptor(_connection), POLLIN, 0};
        poll(&fd, 1, 1000);
        continue;
      }
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto mapped = std::chrono::steady_clock::now();
        sample =
            Sample{std::chrono::duration<double, std::milli>(mapped - start).count(), statusKilobytes(child, "VmHWM:")};
      }
      free(event);
    }
    if (sample) settle(child, start, deferredWork, *sample);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(profile);
    return sample;
  }

  std::string display;
  std::string bus;

private:
  void drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) free(event);
  }
  static double statusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size());
    }
    return 0;
  }
  static bool mapsLibrary(pid_t pid, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
      if (line.find(name) != std::string::npos) return true;
    }
    return false;
  }
  // CPU time of every thread of `pid` so far, in nanoseconds (the scheduler's own count).
  static long long cpuNanoseconds(pid_t pid) {
    long long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream schedstat(task.path() / "schedstat");
      long long ran = 0;
      if (schedstat >> ran) total += ran;
    }
    return total;
  }
  // Takes the resident memory at the first quiet stretch after the window, and again at the first
  // one that ends after `deferredWork`.
  static void settle(pid_t pid, std::chrono::steady_clock::time_point start, std::chrono::milliseconds deferredWork,
                     Sample& sample) {
    const auto window = std::chrono::steady_clock::now();
    long long before = cpuNanoseconds(pid);
    while (std::chrono::steady_clock::now() < window + kSettleLimit) {
      std::this_thread::sleep_for(kQuietStretch);
      const long long now = cpuNanoseconds(pid);
      const bool quiet = now - before < std::chrono::nanoseconds(kQuietCpu).count();
      before = now;
      if (!quiet) continue;
      if (!sample.firstQuietKilobytes) {
        sample.firstQuietKilobytes = statusKilobytes(pid, "VmRSS:");
        sample.firstQuietTls = mapsLibrary(pid, "/libssl.so");
      }
      if (std::chrono::steady_clock::now() < window + deferredWork) continue;
      sample.settledKilobytes = statusKilobytes(pid, "VmRSS:");
      sample.tlsLoaded = mapsLibrary(pid, "/libssl.so");
      sample.settledMilliseconds =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      return;
    }
  }

  pid_t _xvfb = 0;
  pid_t _busPid = 0;
  xcb_connection_t* _connection = nullptr;
};

Screen& screen() {
  static Screen instance;
  return instance;
}

// The bars: the bundle within these multiples of the bare window's time to its first mapped window
// and of its memory, at that moment and once settled, each the median over the interleaved iterations.
constexpr double kTimeBar = 1.6;
constexpr double kMemoryBar = 1.5;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One iteration: the bare window, the floor, then the bundle, so a load that changes during the
// run weighs on all three alike. The bundle's ratios are held to the bars; the floor's show what
// the host, the engine and app.so's libraries cost before any screen is built, so a change of the
// bundle's layout shows apart from a change of what app.so builds.
void BM_FirstMappedWindow(benchmark::State& state) {
  if (!screen().ready()) {
    state.SkipWithError("Xvfb or the session bus did not start");
    return;
  }
  std::vector<double> bare, floor, bundle, bareMemory, bundleMemory, floorRatio, timeRatio, memoryRatio;
  std::vector<double> bareSettled, floorSettled, bundleSettled, bundleSettledAt, settledRatio;
  std::vector<double> bundleFirstQuiet, firstQuietRatio;
  int tlsLoaded = 0, firstQuietTls = 0;
  for (auto _ : state) {
    const auto yardstick = screen().firstWindow(QUORVEL_BARE_WINDOW);
    const auto least = screen().firstWindow(QUORVEL_FLOOR_PROGRAM);
    const auto program = screen().firstWindow(QUORVEL_BUNDLE_PROGRAM, kBundleWork);
    if (!yardstick || !least || !program) {
      state.SkipWithError("no window within 60 s");
      return;
    }
    if (!yardstick->settledKilobytes || !least->settledKilobytes || !program->settledKilobytes) {
      state.SkipWithError("no quiet stretch within 30 s of the window");
      return;
    }
    state.SetIterationTime(program->milliseconds / 1000.0);
    bare.push_back(yardstick->milliseconds);
    floor.push_back(least->milliseconds);
    bundle.push_back(program->milliseconds);
    bareMemory.push_back(yardstick->peakKilobytes / 1024);
    bundleMemory.push_back(program->peakKilobytes / 1024);
    floorRatio.push_back(least->milliseconds / yardstick->milliseconds);
    timeRatio.push_back(program->milliseconds / yardstick->milliseconds);
    memoryRatio.push_back(program->peakKilobytes / yardstick->peakKilobytes);
    bareSettled.push_back(yardstick->settledKilobytes / 1024);
    floorSettled.push_back(least->settledKilobytes / 1024);
    bundleSettled.push_back(program->settledKilobytes / 1024);
    bundleSettledAt.push_back(program->settledMilliseconds);
    settledRatio.push_back(program->settledKilobytes / yardstick->settledKilobytes);
    tlsLoaded += program->tlsLoaded ? 1 : 0;
    bundleFirstQuiet.push_back(program->firstQuietKilobytes / 1024);
    firstQuietRatio.push_back(program->firstQuietKilobytes / yardstick->settledKilobytes);
    firstQuietTls += program->firstQuietTls ? 1 : 0;
  }
  state.counters["bare_ms"] = median(bare);
  state.counters["floor_ms"] = median(floor);
  state.counters["bundle_ms"] = median(bundle);
  state.counters["bare_MB"] = median(bareMemory);
  state.counters["bundle_MB"] = median(bundleMemory);
  state.counters["floor_ratio"] = median(floorRatio);
  state.counters["bare_settled_MB"] = median(bareSettled);
  state.counters["floor_settled_MB"] = median(floorSettled);
  state.counters["bundle_settled_MB"] = median(bundleSettled);
  // From the start to the end of the quiet stretch: at least the stretch itself after the window.
  state.counters["bundle_settled_ms"] = median(bundleSettledAt);
  // In how many iterations the settled bundle had loaded TLS for its update check.
  state.counters["bundle_tls_runs"] = tlsLoaded;
  // The bundle at its first quiet stretch, before its update check in the iterations where
  // first_quiet_tls_runs does not count it: what the start costs without the check's TLS.
  state.counters["bundle_first_quiet_MB"] = median(bundleFirstQuiet);
  state.counters["first_quiet_ratio"] = median(firstQuietRatio);
  state.counters["first_quiet_tls_runs"] = firstQuietTls;
  const double time = median(timeRatio), memory = median(memoryRatio), settled = median(settledRatio);
  state.counters["time_ratio"] = time;
  state.counters["memory_ratio"] = memory;
  state.counters["settled_ratio"] = settled;
  // 1 when the bar is met, 0 when it is missed.
  state.counters["time_met"] = time <= kTimeBar ? 1 : 0;
  state.counters["memory_met"] = memory <= kMemoryBar ? 1 : 0;
  state.counters["settled_met"] = settled <= kMemoryBar ? 1 : 0;
}
BENCHMARK(BM_FirstMappedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
