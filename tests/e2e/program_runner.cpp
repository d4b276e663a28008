#include "program_runner.hpp"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "case_runner.hpp"
#include "testkit/test_session.hpp"

namespace qx::e2e {

namespace fs = std::filesystem;

namespace {

// The test's environment with options.env in place of the same names; built
// before the fork, since runs may be started from several threads at once.
std::vector<std::string> environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const bool replaced = std::any_of(options.env.begin(), options.env.end(), [&](const std::string& o) {
      return entry.substr(0, entry.find('=') + 1) == o.substr(0, o.find('=') + 1);
    });
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), options.env.begin(), options.env.end());
  return env;
}

constexpr const char* kTime = "/usr/bin/time";

// The last number in the report of /usr/bin/time -f %M, or -1.
long peak_from(const fs::path& report) {
  const std::string text = slurp(report);
  const auto end = text.find_last_of("0123456789");
  if (end == std::string::npos) return -1;
  const auto begin = text.find_last_not_of("0123456789", end);
  return std::stol(text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1));
}

// The console file as the program writes it. Each look reads only the bytes
// new since the last: a look that read the file from its start would chase
// the program to the end of a long run.
class ConsoleWatch {
 public:
  explicit ConsoleWatch(const fs::path& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ConsoleWatch() {
    if (fd_ >= 0) close(fd_);
  }
  ConsoleWatch(const ConsoleWatch&) = delete;
  ConsoleWatch& operator=(const ConsoleWatch&) = delete;

  bool shows(std::string_view what) {
    char buf[1 << 16];
    for (ssize_t n; (n = pread(fd_, buf, sizeof buf, seen_)) > 0;) {
      seen_ += n;
      window_.append(buf, static_cast<std::size_t>(n));
      if (window_.find(what) != std::string::npos) return true;
      window_.erase(0, window_.size() - std::min(window_.size(), what.size()));  // a match across two looks
    }
    return false;
  }

 private:
  int fd_;
  off_t seen_ = 0;
  std::string window_;
};

// The child's side: the program as a shell starts it, whatever this test
// runner inherited, with the console, limits and user asked for.
[[noreturn]] void start(const fs::path& folder, const RunOptions& options, int in_fd, int out_fd,
                        char* const* argv, char* const* envp) {
  if (chdir(folder.c_str()) != 0) _exit(120);
  if (options.file_size_limit >= 0) {
    const rlimit lim{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  const rlimit no_core{0, 0};  // a signal that dumps core leaves none behind
  setrlimit(RLIMIT_CORE, &no_core);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int stdin_fd = options.input_file.empty() ? in_fd : open(options.input_file.c_str(), O_RDONLY);
  if (stdin_fd < 0) _exit(123);
  dup2(stdin_fd, 0);
  dup2(out_fd, 1);
  dup2(out_fd, 2);
  if (!options.standard_output.empty()) {
    const int fd = open(options.standard_output.c_str(), O_WRONLY);
    if (fd < 0 || dup2(fd, 1) != 1) _exit(123);
  }
  if (options.as_user && (setgroups(0, nullptr) != 0 || setgid(options.gid) != 0 || setuid(options.uid) != 0))
    _exit(123);
  if (options.open_files_limit >= 0) {
    // What the test runner holds open would count against the limit.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const rlimit lim{static_cast<rlim_t>(options.open_files_limit), static_cast<rlim_t>(options.open_files_limit)};
    setrlimit(RLIMIT_NOFILE, &lim);
  }
  execve(argv[0], argv, envp);
  _exit(122);
}

// Whether a thread of the process waits in the system call call on a
// descriptor that is_it takes.
bool waits_in(pid_t pid, long call, const std::function<bool(unsigned long)>& is_it) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    long c = -1;
    unsigned long fd = 0;
    std::ifstream f(task.path() / "syscall");
    if ((f >> c >> std::hex >> fd) && c == call && is_it(fd)) return true;
  }
  return false;
}

bool waits_in_read(pid_t pid, const fs::path& path) {
  return waits_in(pid, SYS_read, [&](unsigned long fd) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec) == path;
  });
}

// The screen's two ends, the runner's and the program's, as the options
// ask; the runner's is -1 for a file. A terminal passes line ends through
// unchanged and stops at Ctrl-S.
bool open_screen(RunOptions::Screen screen, const fs::path& file, int ends[2]) {
  using Screen = RunOptions::Screen;
  ends[0] = -1;
  if (screen == Screen::file) {
    ends[1] = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return ends[1] >= 0;
  }
  if (screen == Screen::pipe) return pipe2(ends, O_CLOEXEC) == 0;
  if (screen == Screen::socket) return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0;
  char name[128];
  ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0 || ptsname_r(ends[0], name, sizeof name) != 0)
    return false;
  ends[1] = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (ends[1] < 0 || tcgetattr(ends[1], &t) != 0) return false;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return tcsetattr(ends[1], TCSANOW, &t) == 0;
}

}  // namespace

bool holds_bytes(const fs::path& path, std::uintmax_t bytes) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return !ec && size >= bytes;
}

ProgramRun run_program(const fs::path& folder, const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  testkit::ScratchDir outside;
  const fs::path out_path = outside.path() / "console.txt";
  std::vector<std::string> env = environment(options);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path peak_path = outside.path() / "peak.txt";
  // The runner's own copy, made to start the program, would count in the
  // program's peak: a small process of its own measures it.
  const bool timed = options.measure_memory && access(kTime, X_OK) == 0;
  std::vector<std::string> launched = timed ? std::vector<std::string>{kTime, "-f", "%M", "-o", peak_path.string()}
                                            : options.launcher;
  launched.emplace_back(QX_BINARY);
  std::vector<char*> argv;
  for (std::string& a : launched) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Close-on-exec: a run started from another thread must not hold this
  // run's input or console open.
  int in[2];
  int console[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || !open_screen(options.screen, out_path, console)) return {};
  if (options.nonblocking_input) fcntl(in[0], F_SETFL, O_NONBLOCK);
  if (console[0] >= 0) fcntl(console[0], F_SETFL, O_NONBLOCK);
  const pid_t pid = fork();
  if (pid == 0) start(folder, options, in[0], console[1], argv.data(), envp.data());
  close(in[0]);
  close(console[1]);
  ConsoleWatch watch(out_path);
  // Whether the moment for the signal has come.
  auto due = [&] {
    if (options.console_stalls) return waits_in(pid, SYS_write, [](unsigned long fd) { return fd == 1; });
    if (options.interrupt_when && options.interrupt_when()) return true;
    const fs::path& reading = options.interrupt_when_reading;
    if (!reading.empty() && waits_in_read(pid, reading)) return true;
    return !options.interrupt_at.empty() && watch.shows(options.interrupt_at);
  };
  // The typed answers are short: the pipe takes them at once.
  auto type = [&in](const std::string& s) {
    if (!s.empty()) [[maybe_unused]] const ssize_t n = write(in[1], s.data(), s.size());
  };
  type(options.typed);
  std::size_t late = 0;
  bool open = true;
  auto done_typing = [&] {
    if (open && late == options.typed_late.size() && !options.keep_typing) {
      close(in[1]);
      open = false;
    }
  };
  done_typing();

  ProgramRun r;
  int wstatus = 0;
  rusage usage{};
  bool sent = options.interrupt_at.empty() && !options.interrupt_when && options.interrupt_when_reading.empty() &&
              !options.console_stalls;
  Clock::time_point send_at = Clock::time_point::max();
  Clock::time_point sent_at{};
  // What the screen's reader takes at each turn: all there is, but for one
  // that stalls (till its terminal is stopped, when it reads what is there).
  std::size_t reads = options.console_stalls ? options.console_reads : std::size_t{1} << 16;
  Clock::time_point type_at = Clock::now();
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (wait4(pid, &wstatus, WNOHANG, &usage) == 0) {
    const auto now = Clock::now();
    if (late < options.typed_late.size() && now >= type_at) {
      type(options.typed_late[late++]);
      type_at = now + std::chrono::milliseconds(20);
      done_typing();
    }
    if (console[0] >= 0 && reads > 0) {
      const std::size_t at = r.console.size();
      r.console.resize(at + reads);
      const ssize_t n = read(console[0], r.console.data() + at, reads);
      r.console.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      if (options.reader_leaves_after > 0 && r.console.size() >= options.reader_leaves_after) {
        close(console[0]);
        console[0] = -1;
      }
    }
    if (!sent && send_at == Clock::time_point::max() && due()) {
      send_at = now + std::chrono::milliseconds(options.interrupt_delay_ms);
      if (options.terminal_stopped) {
        [[maybe_unused]] const ssize_t n = write(console[0], "\x13", 1);
        reads = std::size_t{1} << 16;
      }
    }
    if (!sent && now >= send_at) {
      if (options.before_interrupt) options.before_interrupt();
      sent_at = Clock::now();
      kill(pid, options.interrupt_signal);
      if (options.second_signal != 0) {
        const auto second_at = Clock::now() + std::chrono::microseconds(options.second_signal_delay_us);
        while (Clock::now() < second_at) {
        }
        kill(pid, options.second_signal);
      }
      sent = true;
    }
    if (now > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &usage);
      ADD_FAILURE() << "the program did not end within 60 seconds";
      break;
    }
    std::this_thread::sleep_for(sent || !options.interrupt_when ? std::chrono::microseconds(5000)
                                                                 : std::chrono::microseconds(50));
  }
  if (open) close(in[1]);
  if (sent_at != Clock::time_point{})
    r.ms_after_signal = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent_at).count();
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (options.screen != RunOptions::Screen::file) {
    if (console[0] >= 0) {
      fcntl(console[0], F_SETFL, 0);
      char buf[4096];
      for (ssize_t n; (n = read(console[0], buf, sizeof buf)) > 0;) r.console.append(buf, static_cast<std::size_t>(n));
      close(console[0]);
    }
  } else {
    r.console = slurp(out_path);
    if (options.settle_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(options.settle_ms));
      r.late_console = slurp(out_path).substr(r.console.size());
    }
  }
  r.peak_kib = timed ? peak_from(peak_path) : usage.ru_maxrss;
  return r;
}

}  // namespace qx::e2e
