#include "platform/posix_console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

// Whether a write may wait for a reader: a pipe, a socket or a terminal.
bool reader_may_wait(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(fd) == 1;
}

}  // namespace

PosixConsole::PosixConsole(int in_fd, int out_fd, int err_fd) : in_(in_fd), err_fd_(err_fd) {
  out_.fd = out_fd;
  out_.data = buf_;
  out_.waits = reader_may_wait(out_fd);
  interrupt::track(&out_);
}

PosixConsole::~PosixConsole() {
  flush();
  interrupt::Block block;
  interrupt::untrack(&out_);
}

IoStatus PosixConsole::next_line(std::string_view& line) {
  if (ended_) return IoStatus::eof;
  flush();  // the user must see the question before we wait for the answer
  const IoStatus st = in_.next_line(line);
  goes_on_ = in_.line_goes_on();
  // A console that can't be read will not be read again: it has ended.
  if (st != IoStatus::ok) ended_ = true;
  return st;
}

void PosixConsole::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kFlushAt) flush_lines();
    const std::size_t n = std::min(bytes.size(), kFlushAt - used_);
    std::memcpy(buf_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    // A line, most times: the handler may write it from now on.
    for (std::size_t end = used_; end > used_ - n; --end) {
      if (buf_[end - 1] != '\n') continue;
      out_.committed.store(end, std::memory_order_release);
      break;
    }
  }
  if (used_ == kFlushAt) flush_lines();
}

void PosixConsole::flush() {
  if (used_ > 0) write_out(used_);
}

// A full buffer goes out up to its last line end: the line begun there
// waits for its end, so that a signal never finds half of it on the screen.
void PosixConsole::flush_lines() {
  const std::size_t lines = out_.committed.load(std::memory_order_relaxed);
  write_out(lines > 0 ? lines : used_);  // or a line longer than the buffer
}

void PosixConsole::report(std::string_view line) {
  std::string whole(line);
  whole.push_back('\n');
  interrupt::cut_back(err_fd_, whole.data(), interrupt::write_all(err_fd_, whole.data(), whole.size()));
}

// Writes out the first n bytes buffered, keeps the rest, and keeps why the
// first write that failed did. The handler writes on from what is counted
// as written. A reader that may wait (a pipe, a socket, a terminal) is
// given whole lines in pieces a pipe takes whole or not at all.
void PosixConsole::write_out(std::size_t n) {
  const int fd = out_.fd;
  bool waited = false;
  for (std::size_t done; (done = out_.written.load(std::memory_order_relaxed)) < n;) {
    const std::size_t piece = out_.waits ? interrupt::whole_lines_piece(buf_ + done, n - done) : n - done;
    const ssize_t k = interrupt::write_counted(out_, buf_ + done, piece);
    int err = k == 0 ? ENOSPC : errno;
    if (k > 0 || err == EINTR) {
      waited = false;
      continue;
    }
    if (err == EAGAIN || err == EWOULDBLOCK) {
      // A descriptor left non-blocking by another program, waited for as a
      // blocking one would be; one that reports room and takes nothing is
      // not spun on.
      if (waited) {
        const timespec t{0, 10000000};
        ::nanosleep(&t, nullptr);
      }
      pollfd ready{fd, POLLOUT, 0};
      waited = true;
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      err = errno;
    }
    // Nobody to tell on the console itself; the caller may stop the run.
    interrupt::cut_back(fd, buf_, done);
    if (error_ == 0) error_ = err;
    break;
  }
  interrupt::Block block;
  std::memmove(buf_, buf_ + n, used_ - n);
  used_ -= n;
  out_.committed.store(0, std::memory_order_relaxed);
  out_.written.store(0, std::memory_order_relaxed);
}

}  // namespace qx::platform
