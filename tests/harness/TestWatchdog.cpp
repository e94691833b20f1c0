#include "harness/TestWatchdog.h"

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_host {
namespace {

using Clock = std::chrono::steady_clock;

// What the watchdog thread reads. Never freed: the thread is detached and may still be waiting while
// the program exits and GoogleTest deletes its listeners.
struct WatchState {
  std::mutex mutex;
  std::condition_variable wake;
  std::string what;  // the phase being watched, e.g. "test Suite.Name"
  Clock::time_point deadline;
  std::chrono::milliseconds limit{0};
  unsigned long long generation = 0;
  bool armed = false;
};
WatchState* watch = nullptr;

// Straight to the file descriptor: a hung thread may hold stdio's lock on stderr.
void Write(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string Seconds(std::chrono::milliseconds ms) {
  std::ostringstream s;
  s << static_cast<double>(ms.count()) / 1000.0;
  return s.str();
}

// A /proc file's text with its NULs as spaces and without the final line break.
std::string ProcText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text)
    if (c == '\0') c = ' ';
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The state letter and the parent of a process or thread from its stat line ("pid (comm) S ppid ...").
bool ReadStat(const std::string& path, char& stateLetter, pid_t& parent) {
  const std::string stat = ProcText(path);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  int ppid = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &stateLetter, &ppid) != 2) return false;
  parent = ppid;
  return true;
}

std::vector<std::string> NumericEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (e->d_name[0] >= '0' && e->d_name[0] <= '9') names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

// Every process below `root` (children, grandchildren ...), parents before their children.
std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const std::string& name : NumericEntries("/proc")) {
    char letter = 0;
    pid_t parent = 0;
    if (ReadStat("/proc/" + name + "/stat", letter, parent)) children.emplace(parent, std::stoi(name));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> queue{root};
  while (!queue.empty()) {
    const pid_t p = queue.back();
    queue.pop_back();
    const auto [first, last] = children.equal_range(p);
    for (auto it = first; it != last; ++it) {
      found.push_back(it->second);
      queue.push_back(it->second);
    }
  }
  return found;
}

// Runs `args` with stdin from /dev/null and stdout and stderr into a scratch file (not a pipe: gdb
// stops this very process, whose watchdog thread could then not drain a pipe), and returns what it
// printed. A program that outlives `timeout` is killed.
std::string RunCaptured(const std::vector<std::string>& args, std::chrono::seconds timeout) {
  char path[] = "/tmp/test-watchdog-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return "";
  ::unlink(path);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // posix_spawn neither runs fork handlers nor takes the allocator's locks, which a hung thread may hold.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string out;
  if (rc == 0) {
    const Clock::time_point end = Clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        out = "(" + args[0] + " took longer than " + std::to_string(timeout.count()) + " s and was stopped)\n";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char buffer[8192];
    ssize_t n = 0;
    std::string printed;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<size_t>(n));
    out = printed + out;
  }
  ::close(fd);
  return out;
}

// gdb's view of every thread of `pid`; false when gdb is missing or could not attach.
bool GdbStacks(pid_t pid) {
  const std::string out = RunCaptured({"gdb", "-nx", "-batch", "-iex", "set debuginfod enabled off", "-ex",
                                       "set pagination off", "-ex", "info threads", "-ex",
                                       "thread apply all bt", "-p", std::to_string(pid)},
                                      std::chrono::seconds(90));
  Write(out);
  return out.find("\n#0 ") != std::string::npos;
}

// The in-process way: each thread, signalled in turn, unwinds itself into these frames.
constexpr int kMaxFrames = 64;
void* signalledFrames[kMaxFrames];
std::atomic<int> signalledCount{-1};

std::atomic<uintptr_t> signalledAt{0};  // where the thread was when the signal came

void OnStackRequest(int, siginfo_t*, void* context) {
  const int saved = errno;
  uintptr_t at = 0;
#if defined(__x86_64__)
  at = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  at = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
#endif
  signalledAt.store(at, std::memory_order_relaxed);
  const int n = ::backtrace(signalledFrames, kMaxFrames);
  signalledCount.store(n, std::memory_order_release);
  errno = saved;
}

int StackSignal() { return SIGRTMIN + 6; }

void InstallStackSignal() {
  struct sigaction action {};
  action.sa_sigaction = OnStackRequest;
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(StackSignal(), &action, nullptr);
  // The first backtrace() loads the unwinder, which must not happen inside a signal handler.
  void* warmUp[2];
  ::backtrace(warmUp, 2);
}

struct ThreadStack {
  pid_t tid = 0;
  std::string name;
  std::vector<void*> frames;
  bool answered = false;
};

struct Place {
  std::string module;
  uintptr_t offset = 0;
  std::string symbol;  // the dynamic symbol dladdr knows, when addr2line knows nothing
  std::vector<std::pair<std::string, std::string>> calls;  // function and source line, innermost inlined call first
};

std::string MainProgramPath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

uintptr_t MainProgramBase() {
  uintptr_t base = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        *static_cast<uintptr_t*>(data) = info->dlpi_addr;
        return 1;  // the first object is the program itself
      },
      &base);
  return base;
}

// Function and source line of each frame: addr2line once per module.
std::vector<std::vector<Place>> Symbolise(const std::vector<ThreadStack>& threads) {
  const std::string mainPath = MainProgramPath();
  const uintptr_t mainBase = MainProgramBase();
  std::vector<std::vector<Place>> places(threads.size());
  std::map<std::string, std::vector<Place*>> byModule;
  for (size_t t = 0; t < threads.size(); ++t) {
    places[t].resize(threads[t].frames.size());
    for (size_t f = 0; f < threads[t].frames.size(); ++f) {
      Place& p = places[t][f];
      // A return address points past its call; one byte back lies on the calling line.
      const uintptr_t address = reinterpret_cast<uintptr_t>(threads[t].frames[f]) - (f > 0 ? 1 : 0);
      Dl_info info{};
      if (::dladdr(threads[t].frames[f], &info) == 0 || info.dli_fbase == nullptr) continue;
      const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
      p.module = (base == mainBase || info.dli_fname == nullptr || info.dli_fname[0] == '\0') ? mainPath
                                                                                              : info.dli_fname;
      p.offset = address - base;
      if (info.dli_sname != nullptr) p.symbol = info.dli_sname;
      byModule[p.module].push_back(&p);
    }
  }
  for (auto& [module, list] : byModule) {
    std::vector<std::string> args{"addr2line", "-a", "-i", "-C", "-f", "-e", module};
    for (const Place* p : list) {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(p->offset));
      args.emplace_back(hex);
    }
    // Each address comes as a line "0x..." and then a function and its line per inlined call, innermost first.
    std::istringstream out(RunCaptured(args, std::chrono::seconds(60)));
    std::string text;
    size_t next = 0;
    Place* current = nullptr;
    while (std::getline(out, text)) {
      if (text.rfind("0x", 0) == 0) {
        current = next < list.size() ? list[next++] : nullptr;
        continue;
      }
      std::string line;
      if (current == nullptr || !std::getline(out, line)) break;
      current->calls.emplace_back(text, line);
    }
  }
  return places;
}

void SignalStacks() {
  const pid_t self = ::getpid();
  const pid_t me = static_cast<pid_t>(::syscall(SYS_gettid));
  std::vector<ThreadStack> threads;
  for (const std::string& name : NumericEntries("/proc/self/task")) {
    ThreadStack t;
    t.tid = std::stoi(name);
    t.name = ProcText("/proc/self/task/" + name + "/comm");
    if (t.tid == me) {
      void* frames[kMaxFrames];
      const int n = ::backtrace(frames, kMaxFrames);
      t.frames.assign(frames, frames + n);
      t.answered = true;
    } else {
      signalledCount.store(-1, std::memory_order_release);
      if (::syscall(SYS_tgkill, self, t.tid, StackSignal()) == 0) {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(2);
        while (signalledCount.load(std::memory_order_acquire) < 0 && Clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const int n = signalledCount.load(std::memory_order_acquire);
      if (n >= 0) {
        // The handler's own frames and the signal return come first; the thread's start where it was.
        const uintptr_t at = signalledAt.load(std::memory_order_relaxed);
        int skip = 0;
        while (skip < n && reinterpret_cast<uintptr_t>(signalledFrames[skip]) != at) ++skip;
        if (skip == n) skip = 0;
        t.frames.assign(signalledFrames + skip, signalledFrames + n);
        t.answered = true;
      }
    }
    threads.push_back(std::move(t));
  }
  const std::vector<std::vector<Place>> places = Symbolise(threads);
  for (size_t t = 0; t < threads.size(); ++t) {
    std::ostringstream s;
    s << "\nThread " << threads[t].tid << " \"" << threads[t].name << "\""
      << (threads[t].tid == me ? " (the watchdog)" : "") << ":\n";
    if (!threads[t].answered) s << "  (did not answer the stack signal: it blocks signals)\n";
    for (size_t f = 0; f < places[t].size(); ++f) {
      const Place& p = places[t][f];
      char where[64];
      std::snprintf(where, sizeof where, "+0x%llx", static_cast<unsigned long long>(p.offset));
      const std::string module = " (" + (p.module.empty() ? std::string("?") : p.module) + where + ")";
      if (p.calls.empty() || p.calls.front().first == "??") {
        s << "  #" << f << " " << (p.symbol.empty() ? "??" : p.symbol) << module << "\n";
        continue;
      }
      for (size_t i = 0; i < p.calls.size(); ++i) {
        const auto& [function, line] = p.calls[i];
        s << "  #" << f << " " << function;
        if (line.rfind("??", 0) != 0) s << " at " << line;
        s << (i + 1 < p.calls.size() ? " (inlined)\n" : module + "\n");
      }
    }
    Write(s.str());
  }
}

// Without gdb another process's stacks cannot be read; its threads' names, states and kernel wait
// channels still tell a wait from a busy loop.
void ProcThreads(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  for (const std::string& tid : NumericEntries(folder)) {
    char letter = '?';
    pid_t parent = 0;
    ReadStat(folder + "/" + tid + "/stat", letter, parent);
    Write("  thread " + tid + " \"" + ProcText(folder + "/" + tid + "/comm") + "\" state " + letter +
          " waiting in " + ProcText(folder + "/" + tid + "/wchan") + "\n");
  }
}

// The programs the test started end with it, but only once it has aborted: killed now, a test waiting for
// one would go on, and might even end the process on its own before the abort. They are stopped at once
// and killed by a helper as soon as this process is gone.
void KillAfterThisProcess(const std::vector<pid_t>& pids) {
  if (pids.empty()) return;
  for (const pid_t pid : pids) ::kill(pid, SIGSTOP);
  std::vector<std::string> args{"/bin/sh", "-c",
                                "while kill -0 \"$0\" 2>/dev/null; do sleep 0.05; done; kill -9 \"$@\" 2>/dev/null",
                                std::to_string(::getpid())};
  for (const pid_t pid : pids) args.push_back(std::to_string(pid));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t helper = 0;
  if (::posix_spawn(&helper, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    for (const pid_t pid : pids) ::kill(pid, SIGKILL);  // no helper: better now than never
  posix_spawn_file_actions_destroy(&actions);
}

[[noreturn]] void Fire(const std::string& what, std::chrono::milliseconds limit) {
  // What the test printed so far goes to the log first, unless the hung thread holds stdout.
  if (::ftrylockfile(stdout) == 0) {
    ::fflush_unlocked(stdout);
    ::funlockfile(stdout);
  }
  Write("\n[ WATCHDOG ] " + what + " has run for more than " + Seconds(limit) +
        " s (GAME_TEST_WATCHDOG_SECONDS); the stacks of every thread follow\n");
  TestWatchdog::DumpAllStacks();
  Write("[ WATCHDOG ] " + what + " stopped after " + Seconds(limit) + " s\n");
  KillAfterThisProcess(Descendants(::getpid()));
  std::abort();
}

void Watch(WatchState* s) {
  std::unique_lock<std::mutex> lock(s->mutex);
  for (;;) {
    if (!s->armed) {
      s->wake.wait(lock);
      continue;
    }
    const unsigned long long generation = s->generation;
    if (s->wake.wait_until(lock, s->deadline, [&] { return s->generation != generation; })) continue;
    const std::string what = s->what;
    const std::chrono::milliseconds limit = s->limit;
    lock.unlock();
    Fire(what, limit);
  }
}

}  // namespace

std::chrono::milliseconds TestWatchdog::LimitFromEnvironment() {
  constexpr std::chrono::milliseconds byDefault(240'000);
  const char* text = std::getenv("GAME_TEST_WATCHDOG_SECONDS");
  if (text == nullptr || *text == '\0') return byDefault;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds == seconds)) {
    Write(std::string("[ WATCHDOG ] GAME_TEST_WATCHDOG_SECONDS='") + text + "' is not a number of seconds; using " +
          Seconds(byDefault) + "\n");
    return byDefault;
  }
  if (seconds <= 0) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<long long>(std::min(seconds, 1e9) * 1000.0 + 0.5));
}

TestWatchdog::TestWatchdog(std::chrono::milliseconds limit) : limit_(limit) {}

void TestWatchdog::OnTestProgramStart(const ::testing::UnitTest&) {
  if (limit_.count() <= 0 || watch != nullptr) return;
  InstallStackSignal();
  watch = new WatchState;
  watch->limit = limit_;
  std::thread thread(Watch, watch);
  pthread_setname_np(thread.native_handle(), "test-watchdog");
  thread.detach();
  Arm("the start of the test program");
}

void TestWatchdog::OnTestSuiteStart(const ::testing::TestSuite& suite) {
  Arm(std::string("the set-up of test suite ") + suite.name());
}

void TestWatchdog::OnTestStart(const ::testing::TestInfo& test) {
  Arm(std::string("test ") + test.test_suite_name() + "." + test.name());
}

void TestWatchdog::OnTestEnd(const ::testing::TestInfo& test) {
  Arm(std::string("the tear-down after test ") + test.test_suite_name() + "." + test.name());
}

void TestWatchdog::OnTestProgramEnd(const ::testing::UnitTest&) { Arm("the exit of the test program"); }

void TestWatchdog::Arm(const std::string& what) {
  if (watch == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(watch->mutex);
    watch->what = what;
    watch->deadline = Clock::now() + watch->limit;
    watch->armed = true;
    ++watch->generation;
  }
  watch->wake.notify_one();
}

void TestWatchdog::DumpAllStacks() {
  const char* chosen = std::getenv("GAME_TEST_WATCHDOG_STACKS");
  const bool tryGdb = chosen == nullptr || std::strcmp(chosen, "signal") != 0;
  Write("[ WATCHDOG ] threads of the test program (pid " + std::to_string(::getpid()) + "):\n");
#ifdef PR_SET_PTRACER
  // Where Yama restricts ptrace to ancestors, gdb (our child) needs leave to attach to its parent.
  ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
#endif
  if (!tryGdb || !GdbStacks(::getpid())) {
    if (tryGdb) Write("[ WATCHDOG ] gdb gave no stacks; each thread unwinds itself instead\n");
    SignalStacks();
  }
  // Listed now that the gdb above has ended, so the list holds only what the test itself started.
  for (const pid_t child : Descendants(::getpid())) {
    const std::string id = std::to_string(child);
    Write("\n[ WATCHDOG ] threads of process " + id + " started by the test: " + ProcText("/proc/" + id + "/cmdline") +
          "\n");
    if (!tryGdb || !GdbStacks(child)) ProcThreads(child);
  }
}

}  // namespace testing_host
