// Start-up time of the editor against a bare Qt window of the same size: the
// time from starting the process to its exit right after the main window's
// first paint (both programs quit there when QUILLET_EXIT_AFTER_FIRST_PAINT=1).
//
// Every run gets a fresh private XDG config/cache/runtime folder, so the
// editor neither reads the user's settings nor meets another running copy.
// The platform plugin is QT_QPA_PLATFORM from the environment, or "offscreen"
// when it is unset and there is no DISPLAY.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#ifndef QUILLET_EDITOR_PATH
#error "QUILLET_EDITOR_PATH must name the editor binary"
#endif
#ifndef QUILLET_BARE_WINDOW_PATH
#error "QUILLET_BARE_WINDOW_PATH must name the bare window binary"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(10);
constexpr int kRuns = 15;

struct RunResult {
  double seconds = 0;
  long maxRssKb = 0;  // the child's peak resident memory
  std::string error;  // empty on success
};

// Names of variables the child gets from us rather than from our environment.
bool isOverridden(const char* entry) {
  static const char* const kNames[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                       "QUILLET_EXIT_AFTER_FIRST_PAINT", "QT_QPA_PLATFORM"};
  for (const char* name : kNames) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(entry, name, n) == 0 && entry[n] == '=') return true;
  }
  return false;
}

std::string platformName() {
  if (const char* p = std::getenv("QT_QPA_PLATFORM"); p && *p) return p;
  if (const char* d = std::getenv("DISPLAY"); d && *d) return "";  // Qt's own default
  return "offscreen";
}

std::string tail(const fs::path& file, std::size_t maxChars = 600) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  if (s.size() > maxChars) s = "..." + s.substr(s.size() - maxChars);
  return s;
}

// Waits for `pid` until `deadline`. Returns its wait status, or nothing on
// timeout; `usage` receives what the child used.
std::optional<int> waitUntil(pid_t pid, Clock::time_point deadline, rusage& usage) {
  int status = 0;
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      pollfd pfd{pidfd, POLLIN, 0};
      const int r = poll(&pfd, 1, static_cast<int>(left.count()) + 1);
      if (r > 0) break;
      if (r < 0 && errno != EINTR) break;
    }
    close(pidfd);
    if (wait4(pid, &status, WNOHANG, &usage) == pid) return status;
    if (Clock::now() >= deadline) return std::nullopt;
    // poll() gave up early for some odd reason: go on polling waitpid below.
  }
#endif
  while (Clock::now() < deadline) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) return status;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return std::nullopt;
}

// Starts `binary` once with a fresh private XDG folder set and times it to its exit.
RunResult runOnce(const char* binary) {
  RunResult result;
  char tmpl[] = "/tmp/quillet-startup-XXXXXX";
  if (!mkdtemp(tmpl)) {
    result.error = std::string("mkdtemp failed: ") + std::strerror(errno);
    return result;
  }
  const fs::path root(tmpl);
  const fs::path config = root / "config", cache = root / "cache", runtime = root / "runtime";
  fs::create_directories(config);
  fs::create_directories(cache);
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  const fs::path log = root / "output.log";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!isOverridden(*e)) env.emplace_back(*e);
  env.push_back("XDG_CONFIG_HOME=" + config.string());
  env.push_back("XDG_CACHE_HOME=" + cache.string());
  env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  env.push_back("QUILLET_EXIT_AFTER_FIRST_PAINT=1");
  if (const std::string platform = platformName(); !platform.empty()) env.push_back("QT_QPA_PLATFORM=" + platform);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string arg0 = binary;
  char* argv[] = {arg0.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  // Its own process group, so a timeout kills whatever it started as well.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);

  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, binary, &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    result.error = std::string("cannot start ") + binary + ": " + std::strerror(rc);
    fs::remove_all(root);
    return result;
  }
  rusage usage{};
  const std::optional<int> status = waitUntil(pid, start + kTimeout, usage);
  const auto end = Clock::now();
  result.seconds = std::chrono::duration<double>(end - start).count();
  result.maxRssKb = usage.ru_maxrss;

  if (!status) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    result.error = std::string(binary) + " did not finish within 10 s (killed). Output: " + tail(log);
  } else if (WIFSIGNALED(*status)) {
    result.error = std::string(binary) + " died of signal " + std::to_string(WTERMSIG(*status)) +
                   ". Output: " + tail(log);
  } else if (WEXITSTATUS(*status) != 0) {
    result.error = std::string(binary) + " exited with status " + std::to_string(WEXITSTATUS(*status)) +
                   ". Output: " + tail(log);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return result;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void setSummary(benchmark::State& state, const std::vector<double>& times, const char* prefix = "") {
  const std::string p = prefix;
  state.counters[p + "median_ms"] = median(times) * 1e3;
  state.counters[p + "min_ms"] = *std::min_element(times.begin(), times.end()) * 1e3;
  state.counters[p + "max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
}

// One binary alone; the reported time is the mean, the median is a counter.
void startupOf(benchmark::State& state, const char* binary) {
  if (RunResult warm = runOnce(binary); !warm.error.empty()) {  // loads the files into the page cache
    state.SkipWithError(warm.error.c_str());
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    RunResult r = runOnce(binary);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    state.SetIterationTime(r.seconds);
    times.push_back(r.seconds);
  }
  setSummary(state, times);
}

void BM_StartupEditor(benchmark::State& state) { startupOf(state, QUILLET_EDITOR_PATH); }
void BM_StartupBareWindow(benchmark::State& state) { startupOf(state, QUILLET_BARE_WINDOW_PATH); }

// Both binaries, alternating run by run so drifts in machine load hit both
// alike; reports both medians and editor / bare. The iteration time is the
// editor's.
void BM_StartupRatio(benchmark::State& state) {
  for (const char* binary : {QUILLET_EDITOR_PATH, QUILLET_BARE_WINDOW_PATH}) {
    if (RunResult warm = runOnce(binary); !warm.error.empty()) {
      state.SkipWithError(warm.error.c_str());
      return;
    }
  }
  std::vector<double> editor, bare, editorRss, bareRss;
  for (auto _ : state) {
    RunResult e = runOnce(QUILLET_EDITOR_PATH);
    if (!e.error.empty()) {
      state.SkipWithError(e.error.c_str());
      return;
    }
    RunResult b = runOnce(QUILLET_BARE_WINDOW_PATH);
    if (!b.error.empty()) {
      state.SkipWithError(b.error.c_str());
      return;
    }
    state.SetIterationTime(e.seconds);
    editor.push_back(e.seconds);
    bare.push_back(b.seconds);
    editorRss.push_back(static_cast<double>(e.maxRssKb));
    bareRss.push_back(static_cast<double>(b.maxRssKb));
  }
  const double me = median(editor), mb = median(bare);
  state.counters["editor_median_ms"] = me * 1e3;
  state.counters["bare_median_ms"] = mb * 1e3;
  state.counters["ratio"] = mb > 0 ? me / mb : 0;
  const double re = median(editorRss), rb = median(bareRss);
  state.counters["editor_rss_kb"] = re;
  state.counters["bare_rss_kb"] = rb;
  state.counters["rss_ratio"] = rb > 0 ? re / rb : 0;
  const std::string platform = platformName();
  const char* display = std::getenv("DISPLAY");
  state.SetLabel("platform=" + (platform.empty() ? "default DISPLAY=" + std::string(display ? display : "") : platform));
}

}  // namespace

BENCHMARK(BM_StartupEditor)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupRatio)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
