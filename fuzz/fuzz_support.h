// What the fuzz harnesses share: a file that holds the current input, a scratch
// folder for files written back, and the check that ends the run on a broken
// property (libFuzzer reports an abort as a finding and keeps the input).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// Ends the process with `what` on the error stream when `holds` is false.
inline void require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

inline bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A memory-backed regular file (memfd), named through /proc/self/fd, whose
// content is replaced by each input: readers that take a path read it as they
// would read a file on disk, without a disk write per input.
class InputFile {
public:
  explicit InputFile(const char* name) : fd_(memfd_create(name, 0)) {
    require(fd_ >= 0, "memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Replaces the content by the n bytes at data; returns the path.
  const std::string& hold(const std::uint8_t* data, std::size_t n) {
    require(ftruncate(fd_, 0) == 0, "ftruncate failed");
    std::size_t done = 0;
    while (done < n) {
      const ssize_t w = pwrite(fd_, data + done, n - done, off_t(done));
      require(w > 0, "pwrite failed");
      done += std::size_t(w);
    }
    return path_;
  }
  const std::string& path() const { return path_; }

private:
  int fd_;
  std::string path_;
};

// A folder made once per process under $TMPDIR (or /tmp) for files a harness
// writes and reads back; files in it are replaced by each input, and it is
// removed when the process exits normally.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/xmultiplet-fuzz-XXXXXX";
    require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    return pattern;
  }();
  static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }) == 0;
  (void)removedAtExit;
  return folder;
}

}  // namespace fuzz
