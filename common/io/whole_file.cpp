#include "io/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include "io/input_error.h"

namespace fs = std::filesystem;

namespace {

// The path finally written: symbolic links followed, also a dangling one (whose
// file is then made), the rest left as the caller wrote it.
std::string followLinks(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path linkTarget = fs::read_symlink(p, ec);
    if (ec) break;
    p = linkTarget.is_absolute() ? linkTarget : p.parent_path() / linkTarget;
  }
  return p.string();
}

// Permissions of a new file: 0666 less the process's umask.
mode_t newFileMode() {
  const mode_t m = umask(0);
  umask(m);
  return 0666 & ~m;
}

// Makes a temporary file with the given permissions from `name`, a template
// "<target>.XXXXXX" whose last six characters mkostemp replaces in place; returns
// its descriptor, or -1 (no file then exists).
int makeTempFile(std::string& name, mode_t mode) {
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (fchmod(fd, mode) != 0) {
    ::close(fd);
    unlink(name.c_str());
    return -1;
  }
  return fd;
}

std::string tempTemplate(const std::string& target) { return target + ".XXXXXX"; }

// True when the mode and owner of an existing file let this process replace
// it. The mode decides, not access(), which never refuses the superuser: a file
// with no write bit at all (0444) is refused to everyone; otherwise the write
// bit of the class the process falls in (owner, group, others) must be set, the
// superuser passing any set bit; access() then adds what the mode cannot show
// (supplementary groups, access control lists, read-only mounts).
bool modeAllowsWriting(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return false;
  const uid_t euid = geteuid();
  if (euid != 0) {
    const mode_t bit = st.st_uid == euid ? S_IWUSR : st.st_gid == getegid() ? S_IWGRP : 0;
    if (bit != 0 && (st.st_mode & bit) == 0) return false;
  }
  return access(path.c_str(), W_OK) == 0;
}

// The temporary files of the writers alive now, for removal when the process
// is interrupted. Slots hold the names' own storage (the writers' strings);
// reading and clearing a slot is safe inside a signal handler.
constexpr int kSlots = 256;
std::atomic<const char*> liveTempFiles[kSlots];

void removeAllTempFiles() {
  for (auto& slot : liveTempFiles)
    if (const char* name = slot.load()) unlink(name);
}

extern "C" void removeTempFilesOnSignal(int sig) {
  removeAllTempFiles();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered with its usual effect once this handler returns
}

std::terminate_handler previousTerminate = nullptr;

// std::terminate ends the process without unwinding the stack: for an exception
// that nothing catches, or one thrown while another unwinds (a container that
// frees itself may need memory when there is none left). The temporary files
// go first. Running out of memory is then said plainly, with exit status 1;
// anything else goes on to the handler that was there before (by default the
// exception named on standard error, then abort).
[[noreturn]] void terminateWithoutTempFiles() {
  removeAllTempFiles();
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "%s: out of memory: the inputs of this run are too large for this machine\n",
                   program_invocation_short_name);
      std::_Exit(1);
    } catch (...) {
    }
  }
  if (previousTerminate) previousTerminate();
  std::abort();
}

// On the first writer: SIGINT, SIGTERM and SIGHUP remove the temporary files
// before the process ends, where the program has not set its own handling, and
// so does std::terminate.
void installCleanupHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    previousTerminate = std::set_terminate(terminateWithoutTempFiles);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction oldAction {};
      if (sigaction(sig, nullptr, &oldAction) != 0 || oldAction.sa_handler != SIG_DFL) continue;
      struct sigaction newAction {};
      newAction.sa_handler = removeTempFilesOnSignal;
      sigemptyset(&newAction.sa_mask);
      sigaction(sig, &newAction, nullptr);
    }
  });
}

// The slot now holding `name`, or -1 when all are taken (the file is then
// not removed on an interruption).
int claimSlot(const char* name) {
  for (int k = 0; k < kSlots; ++k) {
    const char* freeSlot = nullptr;
    if (liveTempFiles[k].compare_exchange_strong(freeSlot, name)) return k;
  }
  return -1;
}

void releaseSlot(int& slot) {
  if (slot >= 0) liveTempFiles[slot].store(nullptr);
  slot = -1;
}

}  // namespace

WholeFile::WholeFile(const std::string& path, const std::string& kind)
    : path_(path), kind_(kind), target_(followLinks(path)) {
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw InputError("cannot create " + kind_ + " \"" + path_ + "\": it is a folder");
  // A file its owner has made read-only is not replaced behind their back.
  if (exists && !modeAllowsWriting(target_, st))
    throw InputError("cannot create " + kind_ + " \"" + path_ + "\": it is read-only");
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    installCleanupHandlers();
    // The name is registered for removal before the file can exist: a signal
    // landing while mkostemp makes it finds it already listed. The string's
    // storage is fixed from here (mkostemp writes the name into it in place).
    tempPath_ = tempTemplate(target_);
    slot_ = claimSlot(tempPath_.c_str());
    fd_ = makeTempFile(tempPath_, exists ? (st.st_mode & 07777) : newFileMode());
    if (fd_ < 0) {
      releaseSlot(slot_);
      tempPath_.clear();
    }
  }
  if (fd_ < 0) throw InputError("cannot create " + kind_ + " \"" + path_ + "\"");
}

WholeFile::~WholeFile() { discard(); }

void WholeFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  releaseSlot(slot_);
  tempPath_.clear();
}

void WholeFile::failWrite() {
  discard();
  throw InputError("cannot write " + kind_ + " \"" + path_ + "\" completely");
}

void WholeFile::write(const char* data, std::size_t n) {
  if (fd_ < 0) failWrite();
  while (n > 0) {
    const ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) failWrite();
    data += w;
    n -= std::size_t(w);
  }
}

void WholeFile::makeExecutable() {
  if (tempPath_.empty()) return;  // a special file written in place keeps its mode
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) failWrite();
  const mode_t readBits = st.st_mode & 0444;
  if (fchmod(fd_, (st.st_mode & 07777) | (readBits >> 2)) != 0) failWrite();
}

void WholeFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) failWrite();
}

void WholeFile::commit() {
  close();
  if (!tempPath_.empty() && std::rename(tempPath_.c_str(), target_.c_str()) != 0) failWrite();
  releaseSlot(slot_);
  tempPath_.clear();
}

bool isWritable(const std::string& path) {
  const std::string target = followLinks(path);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || !modeAllowsWriting(target, st)) return false;
    if (!S_ISREG(st.st_mode)) return true;
  }
  // The probe is listed for removal as a writer's temporary file is, so that a
  // signal landing while it exists does not leave it behind.
  installCleanupHandlers();
  std::string name = tempTemplate(target);
  int slot = claimSlot(name.c_str());
  const int fd = makeTempFile(name, 0600);
  if (fd >= 0) {
    ::close(fd);
    unlink(name.c_str());
  }
  releaseSlot(slot);
  return fd >= 0;
}

bool mayReplace(const std::string& path) {
  const std::string target = followLinks(path);
  struct stat st;
  return stat(target.c_str(), &st) == 0 && modeAllowsWriting(target, st);
}
