// Loaded into the real program with LD_PRELOAD: the reads of one file stop
// at a given byte with EIO, as a bad sector or a failing network share
// stops them. QX_CUT_FILE names the file, QX_CUT_AT the byte; the read that
// reaches the byte returns what lies before it, every later one fails. The
// file QX_CUT_SEEN is created once a read has failed: the test knows that
// the program's reads came this way (a runtime that defines read itself
// in the program, as a static sanitizer runtime does, wins over this one).
//
// With QX_SLOW_AFTER, one write to standard output is slow (half a second)
// and QX_CUT_SEEN is created as it begins: the first, once so many bytes
// have gone out, that leaves a line unfinished, or else the first once ten
// times as many have.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);

struct Cut {
  bool armed = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t at = 0;
};

const Cut& cut() {
  static const Cut c = [] {
    Cut r;
    const char* file = getenv("QX_CUT_FILE");
    const char* at = getenv("QX_CUT_AT");
    struct stat st;
    if (file == nullptr || at == nullptr || stat(file, &st) != 0) return r;
    r.armed = true;
    r.dev = st.st_dev;
    r.ino = st.st_ino;
    r.at = static_cast<off_t>(atoll(at));
    return r;
  }();
  return c;
}

void mark_seen() {
  const char* seen = getenv("QX_CUT_SEEN");
  const int m = seen != nullptr ? open(seen, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
  if (m >= 0) close(m);
}

ssize_t cut_read(int fd, void* buf, size_t n) {
  static const ReadFn real = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "read"));
  const Cut& c = cut();
  struct stat st;
  if (c.armed && fstat(fd, &st) == 0 && st.st_dev == c.dev && st.st_ino == c.ino) {
    const off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos >= c.at) {
      mark_seen();
      errno = EIO;
      return -1;
    }
    if (pos >= 0 && static_cast<size_t>(c.at - pos) < n) n = static_cast<size_t>(c.at - pos);
  }
  return real(fd, buf, n);
}

using WriteFn = ssize_t (*)(int, const void*, size_t);

ssize_t slow_write(int fd, const void* buf, size_t n) {
  static const WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  static const char* after = getenv("QX_SLOW_AFTER");
  static size_t out = 0;
  static bool slowed = false;
  if (fd == 1 && after != nullptr && !slowed && n > 0) {
    const auto from = static_cast<size_t>(atoll(after));
    if ((out >= from && static_cast<const char*>(buf)[n - 1] != '\n') || out >= 10 * from) {
      slowed = true;
      mark_seen();
      const timespec t{0, 500000000};
      nanosleep(&t, nullptr);
    }
  }
  const ssize_t k = real(fd, buf, n);
  if (fd == 1 && k > 0) out += static_cast<size_t>(k);
  return k;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t n) { return cut_read(fd, buf, n); }

ssize_t write(int fd, const void* buf, size_t n) { return slow_write(fd, buf, n); }

ssize_t __read_chk(int fd, void* buf, size_t n, size_t) { return cut_read(fd, buf, n); }

}
