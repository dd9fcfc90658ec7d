// WholeFile under faults: a signal landing the moment a temporary file (or the
// probe file of isWritable) appears, and a read-only target that also the
// superuser may not replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/input_error.h"
#include "io/whole_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// When set, the next fchmod (WholeFile sets the permissions of its temporary
// file with it right after making the file) raises this signal first: the
// signal then lands on a file that exists and has just been made.
volatile sig_atomic_t signalOnNextFchmod = 0;

int countFiles(const TempDir& c) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(c.path())) ++n;
  return n;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// This test program's own fchmod stands in for the C library's, so that a
// signal can be sent at an exact point; it does the same system call.
extern "C" int fchmod(int fd, mode_t mode) {
  if (const int sig = signalOnNextFchmod) {
    signalOnNextFchmod = 0;
    raise(sig);
  }
  return int(syscall(SYS_fchmod, fd, mode));
}

// For a writer's temporary file and for the probe file of isWritable, in a
// process where no writer was made before.
TEST(WholeFileFaults, SignalAsTheTemporaryFileAppearsLeavesNothing) {
  for (const bool probe : {false, true})
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      TempDir c("fileintero");
      std::ofstream(c / "vecchio") << "old";
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        signalOnNextFchmod = sig;
        if (probe) {
          isWritable(c / "vecchio");
        } else {
          WholeFile f(c / "vecchio", "output file");
          f.write("half");
        }
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
      EXPECT_EQ(countFiles(c), 1) << "signal " << sig << (probe ? ", probe" : ", writer");
      EXPECT_EQ(readFile(c / "vecchio"), "old");
    }
}

TEST(WholeFileFaults, ReadOnlyTargetIsRefusedAlsoToTheSuperuser) {
  TempDir c("fileintero");
  const std::string p = c / "risultato";
  std::ofstream(p) << "old";
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  EXPECT_FALSE(isWritable(p));
  EXPECT_FALSE(mayReplace(p));
  try {
    WholeFile f(p, "result file");
    f.write("new");
    f.commit();
    ADD_FAILURE() << "a 0444 target was replaced";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot create result file \"" + p + "\": it is read-only");
  }
  EXPECT_EQ(readFile(p), "old");
  EXPECT_EQ(countFiles(c), 1);

  // A link to it is refused alike; a writable file is accepted.
  fs::create_symlink(p, c / "collegamento");
  EXPECT_FALSE(isWritable(c / "collegamento"));
  ASSERT_EQ(chmod(p.c_str(), 0644), 0);
  EXPECT_TRUE(isWritable(p));
  EXPECT_TRUE(mayReplace(c / "collegamento"));
}
