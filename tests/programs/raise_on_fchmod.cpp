// A stand-in for the C library's fchmod, preloaded (LD_PRELOAD) into a program
// under test so that a signal lands at an exact point of its run. Every result
// file's temporary file is given its permissions with fchmod right after it is
// made. When XMULTIPLET_RAISE_ON_FCHMOD is "SIGNAL" or "SIGNAL:N", the N-th
// fchmod of the process (the first by default) raises SIGNAL before doing the
// same system call as the C library's.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

extern "C" int fchmod(int fd, mode_t mode) {
  static int calls = 0;
  ++calls;
  if (const char* setting = std::getenv("XMULTIPLET_RAISE_ON_FCHMOD")) {
    int sig = 0, nth = 1;
    if (std::sscanf(setting, "%d:%d", &sig, &nth) >= 1 && calls == nth) std::raise(sig);
  }
  return int(syscall(SYS_fchmod, fd, mode));
}
