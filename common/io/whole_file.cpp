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
std::string seguiCollegamenti(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int salti = 0; salti < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++salti) {
    const fs::path dove = fs::read_symlink(p, ec);
    if (ec) break;
    p = dove.is_absolute() ? dove : p.parent_path() / dove;
  }
  return p.string();
}

// Permissions of a new file: 0666 less the process's umask.
mode_t permessiNuovo() {
  const mode_t m = umask(0);
  umask(m);
  return 0666 & ~m;
}

// Makes "<bersaglio>.XXXXXX" with the given permissions; returns its descriptor
// (or -1) and its name in `nome`.
int creaTemporaneo(const std::string& bersaglio, mode_t permessi, std::string& nome) {
  std::vector<char> modello(bersaglio.begin(), bersaglio.end());
  for (char c : std::string(".XXXXXX")) modello.push_back(c);
  modello.push_back('\0');
  const int fd = mkostemp(modello.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  nome = modello.data();
  if (fchmod(fd, permessi) != 0) {
    close(fd);
    unlink(nome.c_str());
    return -1;
  }
  return fd;
}

// The temporary files of the writers alive now, for removal when the process
// is interrupted. Slots hold the names' own storage (the writers' strings);
// reading and clearing a slot is safe inside a signal handler.
constexpr int kPosti = 256;
std::atomic<const char*> temporaneiVivi[kPosti];

void rimuoviTuttiITemporanei() {
  for (auto& posto : temporaneiVivi)
    if (const char* nome = posto.load()) unlink(nome);
}

extern "C" void rimuoviTemporanei(int segnale) {
  rimuoviTuttiITemporanei();
  std::signal(segnale, SIG_DFL);
  std::raise(segnale);  // delivered with its usual effect once this handler returns
}

std::terminate_handler terminazionePrecedente = nullptr;

// std::terminate ends the process without unwinding the stack: for an exception
// that nothing catches, or one thrown while another unwinds (a container that
// frees itself may need memory when there is none left). The temporary files
// go first. Running out of memory is then said plainly, with exit status 1;
// anything else goes on to the handler that was there before (by default the
// exception named on standard error, then abort).
[[noreturn]] void terminaSenzaTemporanei() {
  rimuoviTuttiITemporanei();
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
  if (terminazionePrecedente) terminazionePrecedente();
  std::abort();
}

// On the first writer: SIGINT, SIGTERM and SIGHUP remove the temporary files
// before the process ends, where the program has not set its own handling, and
// so does std::terminate.
void sorvegliaSegnali() {
  static std::once_flag fatto;
  std::call_once(fatto, [] {
    terminazionePrecedente = std::set_terminate(terminaSenzaTemporanei);
    for (int segnale : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction vecchia {};
      if (sigaction(segnale, nullptr, &vecchia) != 0 || vecchia.sa_handler != SIG_DFL) continue;
      struct sigaction nuova {};
      nuova.sa_handler = rimuoviTemporanei;
      sigemptyset(&nuova.sa_mask);
      sigaction(segnale, &nuova, nullptr);
    }
  });
}

// The slot now holding `nome`, or -1 when all are taken (the file is then
// not removed on an interruption).
int registra(const char* nome) {
  for (int k = 0; k < kPosti; ++k) {
    const char* vuoto = nullptr;
    if (temporaneiVivi[k].compare_exchange_strong(vuoto, nome)) return k;
  }
  return -1;
}

void rilascia(int& posto) {
  if (posto >= 0) temporaneiVivi[posto].store(nullptr);
  posto = -1;
}

}  // namespace

FileIntero::FileIntero(const std::string& path, const std::string& cosa)
    : path_(path), cosa_(cosa), bersaglio_(seguiCollegamenti(path)) {
  struct stat st;
  const bool esiste = stat(bersaglio_.c_str(), &st) == 0;
  if (esiste && S_ISDIR(st.st_mode)) throw InputError("cannot create " + cosa_ + " \"" + path_ + "\": it is a folder");
  // A file its owner has made read-only is not replaced behind their back.
  if (esiste && access(bersaglio_.c_str(), W_OK) != 0) throw InputError("cannot create " + cosa_ + " \"" + path_ + "\"");
  if (esiste && !S_ISREG(st.st_mode)) {
    fd_ = open(bersaglio_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    sorvegliaSegnali();
    fd_ = creaTemporaneo(bersaglio_, esiste ? (st.st_mode & 07777) : permessiNuovo(), temporaneo_);
    if (fd_ >= 0) posto_ = registra(temporaneo_.c_str());
  }
  if (fd_ < 0) throw InputError("cannot create " + cosa_ + " \"" + path_ + "\"");
}

FileIntero::~FileIntero() { scarta(); }

void FileIntero::scarta() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporaneo_.empty()) unlink(temporaneo_.c_str());
  rilascia(posto_);
  temporaneo_.clear();
}

void FileIntero::fallito() {
  scarta();
  throw InputError("cannot write " + cosa_ + " \"" + path_ + "\" completely");
}

void FileIntero::scrivi(const char* dati, std::size_t n) {
  if (fd_ < 0) fallito();
  while (n > 0) {
    const ssize_t w = write(fd_, dati, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) fallito();
    dati += w;
    n -= std::size_t(w);
  }
}

void FileIntero::rendiEseguibile() {
  if (temporaneo_.empty()) return;  // a special file written in place keeps its mode
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) fallito();
  const mode_t lettura = st.st_mode & 0444;
  if (fchmod(fd_, (st.st_mode & 07777) | (lettura >> 2)) != 0) fallito();
}

void FileIntero::chiudi() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fallito();
}

void FileIntero::conferma() {
  chiudi();
  if (!temporaneo_.empty() && std::rename(temporaneo_.c_str(), bersaglio_.c_str()) != 0) fallito();
  rilascia(posto_);
  temporaneo_.clear();
}

bool scrivibile(const std::string& path) {
  const std::string bersaglio = seguiCollegamenti(path);
  struct stat st;
  if (stat(bersaglio.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(bersaglio.c_str(), W_OK) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;
  }
  std::string nome;
  const int fd = creaTemporaneo(bersaglio, 0600, nome);
  if (fd < 0) return false;
  close(fd);
  unlink(nome.c_str());
  return true;
}
