// FileIntero: a file appears whole or not at all, links are followed, special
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

std::string leggi(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int quantiFile(const CartellaTemporanea& c) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(c.percorso())) ++n;
  return n;
}

}  // namespace

TEST(FileIntero, TargetKeepsItsOldContentUntilConfirmed) {
  CartellaTemporanea c("fileintero");
  const std::string p = c / "risultato";
  std::ofstream(p) << "old";
  chmod(p.c_str(), 0640);
  {
    FileIntero f(p, "result file");
    f.scrivi("new ");
    EXPECT_EQ(leggi(p), "old");
    f.scrivi(std::string("content"));
    f.conferma();
  }
  EXPECT_EQ(leggi(p), "new content");
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's permissions carry over
  EXPECT_EQ(quantiFile(c), 1);

  {
    FileIntero f(p, "result file");
    f.scrivi("half");
  }  // an error before conferma: no temporary file, old content
  EXPECT_EQ(leggi(p), "new content");
  EXPECT_EQ(quantiFile(c), 1);

  {
    FileIntero f(c / "nuovo", "result file");
  }
  EXPECT_FALSE(fs::exists(c / "nuovo"));
}

TEST(FileIntero, LinkIsFollowedAndKept) {
  CartellaTemporanea c("fileintero");
  fs::create_directory(c / "altrove");
  std::ofstream(c / "altrove/vero") << "old";
  fs::create_symlink(c / "altrove/vero", c / "collegamento");
  FileIntero f(c / "collegamento", "result file");
  f.scrivi("new");
  f.conferma();
  EXPECT_TRUE(fs::is_symlink(c / "collegamento"));
  EXPECT_EQ(leggi(c / "altrove/vero"), "new");
  EXPECT_EQ(quantiFile(c), 2);
}

TEST(FileIntero, SpecialFileIsWrittenInPlaceAndNeverRemoved) {
  struct stat prima;
  ASSERT_EQ(stat("/dev/null", &prima), 0);
  {
    FileIntero f("/dev/null", "result file");
    f.scrivi("discarded");
    f.rendiEseguibile();  // a script sent to /dev/null: the device keeps its mode
    f.conferma();
  }
  {
    FileIntero f("/dev/null", "result file");
    f.scrivi("discarded");
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_mode, prima.st_mode);
  EXPECT_TRUE(scrivibile("/dev/null"));
}

TEST(FileIntero, FolderOrMissingFolderIsRefusedByName) {
  CartellaTemporanea c("fileintero");
  fs::create_directory(c / "cartella");
  for (const std::string& p : {c / "cartella", c / "manca/file"}) {
    EXPECT_FALSE(scrivibile(p)) << p;
    try {
      FileIntero f(p, "result file");
      ADD_FAILURE() << p;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("cannot create result file \"" + p + "\"", 0), 0u) << e.what();
    }
  }
  EXPECT_TRUE(scrivibile(c / "nuovo"));
  EXPECT_EQ(quantiFile(c), 1);
}

// A full device: the write fails, is reported by name, and the device stays.
TEST(FileIntero, WriteFailureIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileIntero f("/dev/full", "result file");
  EXPECT_THROW(
      {
        f.scrivi(std::string(1 << 16, 'x'));
        f.conferma();
      },
      InputError);
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// A process stopped by SIGTERM or SIGINT while writing leaves neither the
// temporary files nor a target; the signal still ends it as usual.
TEST(FileIntero, InterruptedProcessLeavesNoTemporaryFile) {
  for (int segnale : {SIGTERM, SIGINT}) {
    CartellaTemporanea c("fileintero");
    std::ofstream(c / "vecchio") << "old";
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
      FileIntero a(c / "nuovo", "output file"), b(c / "vecchio", "output file");
      a.scrivi("half");
      b.scrivi("half");
      raise(segnale);
      _exit(0);
    }
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << "signal " << segnale;
    EXPECT_EQ(quantiFile(c), 1) << "signal " << segnale;
    EXPECT_EQ(leggi(c / "vecchio"), "old");
  }
}

// Memory running out where nothing can catch it (in practice, a container that
// frees itself during unwinding; here, std::terminate called while the exception
// is handled) still removes the temporary files, says so and exits with status 1.
TEST(FileIntero, TerminateRemovesTemporaryFilesAndReportsMemory) {
  CartellaTemporanea c("fileintero");
  std::ofstream(c / "vecchio") << "old";
  int errore[2];
  ASSERT_EQ(pipe(errore), 0);
  const pid_t figlio = fork();
  ASSERT_GE(figlio, 0);
  if (figlio == 0) {
    dup2(errore[1], 2);
    FileIntero a(c / "nuovo", "output file"), b(c / "vecchio", "output file");
    a.scrivi("half");
    try {
      throw std::bad_alloc();
    } catch (...) {
      std::terminate();
    }
    _exit(0);
  }
  close(errore[1]);
  std::string messaggio;
  char buf[256];
  for (ssize_t n; (n = read(errore[0], buf, sizeof buf)) > 0;) messaggio.append(buf, std::size_t(n));
  close(errore[0]);
  int stato = 0;
  ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 1) << stato;
  EXPECT_NE(messaggio.find(": out of memory: "), std::string::npos) << messaggio;
  EXPECT_EQ(quantiFile(c), 1);
  EXPECT_EQ(leggi(c / "vecchio"), "old");
}
