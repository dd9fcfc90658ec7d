// WholeFile: a file appears whole or not at all, links are followed, special
// files are written in place, and a failure removes nothing but its own
// temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <new>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/whole_file.h"
#include "io/input_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int countFiles(const TempDir& c) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(c.path())) ++n;
  return n;
}

}  // namespace

TEST(WholeFile, TargetKeepsItsOldContentUntilConfirmed) {
  TempDir c("fileintero");
  const std::string p = c / "risultato";
  std::ofstream(p) << "old";
  chmod(p.c_str(), 0640);
  {
    WholeFile f(p, "result file");
    f.write("new ");
    EXPECT_EQ(readFile(p), "old");
    f.write(std::string("content"));
    f.commit();
  }
  EXPECT_EQ(readFile(p), "new content");
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's permissions carry over
  EXPECT_EQ(countFiles(c), 1);

  {
    WholeFile f(p, "result file");
    f.write("half");
  }  // an error before commit: no temporary file, old content
  EXPECT_EQ(readFile(p), "new content");
  EXPECT_EQ(countFiles(c), 1);

  {
    WholeFile f(c / "nuovo", "result file");
  }
  EXPECT_FALSE(fs::exists(c / "nuovo"));
}

TEST(WholeFile, LinkIsFollowedAndKept) {
  TempDir c("fileintero");
  fs::create_directory(c / "altrove");
  std::ofstream(c / "altrove/vero") << "old";
  fs::create_symlink(c / "altrove/vero", c / "collegamento");
  WholeFile f(c / "collegamento", "result file");
  f.write("new");
  f.commit();
  EXPECT_TRUE(fs::is_symlink(c / "collegamento"));
  EXPECT_EQ(readFile(c / "altrove/vero"), "new");
  EXPECT_EQ(countFiles(c), 2);
}

TEST(WholeFile, SpecialFileIsWrittenInPlaceAndNeverRemoved) {
  struct stat before;
  ASSERT_EQ(stat("/dev/null", &before), 0);
  {
    WholeFile f("/dev/null", "result file");
    f.write("discarded");
    f.makeExecutable();  // a script sent to /dev/null: the device keeps its mode
    f.commit();
  }
  {
    WholeFile f("/dev/null", "result file");
    f.write("discarded");
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_mode, before.st_mode);
  EXPECT_TRUE(isWritable("/dev/null"));
}

TEST(WholeFile, FolderOrMissingFolderIsRefusedByName) {
  TempDir c("fileintero");
  fs::create_directory(c / "cartella");
  for (const std::string& p : {c / "cartella", c / "manca/file"}) {
    EXPECT_FALSE(isWritable(p)) << p;
    try {
      WholeFile f(p, "result file");
      ADD_FAILURE() << p;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("cannot create result file \"" + p + "\"", 0), 0u) << e.what();
    }
  }
  EXPECT_TRUE(isWritable(c / "nuovo"));
  EXPECT_EQ(countFiles(c), 1);
}

// A full device: the write fails, is reported by name, and the device stays.
TEST(WholeFile, WriteFailureIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WholeFile f("/dev/full", "result file");
  EXPECT_THROW(
      {
        f.write(std::string(1 << 16, 'x'));
        f.commit();
      },
      InputError);
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// A process stopped by SIGTERM or SIGINT while writing leaves neither the
// temporary files nor a target; the signal still ends it as usual.
TEST(WholeFile, InterruptedProcessLeavesNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir c("fileintero");
    std::ofstream(c / "vecchio") << "old";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WholeFile a(c / "nuovo", "output file"), b(c / "vecchio", "output file");
      a.write("half");
      b.write("half");
      raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(countFiles(c), 1) << "signal " << sig;
    EXPECT_EQ(readFile(c / "vecchio"), "old");
  }
}

// Memory running out where nothing can catch it (in practice, a container that
// frees itself during unwinding; here, std::terminate called while the exception
// is handled) still removes the temporary files, says so and exits with status 1.
TEST(WholeFile, TerminateRemovesTemporaryFilesAndReportsMemory) {
  TempDir c("fileintero");
  std::ofstream(c / "vecchio") << "old";
  int errPipe[2];
  ASSERT_EQ(pipe(errPipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(errPipe[1], 2);
    WholeFile a(c / "nuovo", "output file"), b(c / "vecchio", "output file");
    a.write("half");
    try {
      throw std::bad_alloc();
    } catch (...) {
      std::terminate();
    }
    _exit(0);
  }
  close(errPipe[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) message.append(buf, std::size_t(n));
  close(errPipe[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(message.find(": out of memory: "), std::string::npos) << message;
  EXPECT_EQ(countFiles(c), 1);
  EXPECT_EQ(readFile(c / "vecchio"), "old");
}
