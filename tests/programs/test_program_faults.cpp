// The six programs under faults from outside: a disk that fills while a result
// is written, signals the moment a temporary file appears and in the middle of a
// run (raised inside the program by a preloaded fchmod, raise_on_fchmod.cpp),
// read-only targets for the superuser and for an ordinary user, pipes, devices,
// folders and files of absurd size given as inputs, and two runs on one result
// file. After each, the folder holds no
// partial or temporary file, an earlier result is as it was, and every refusal
// names what was wrong.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kSmallExample = SMALL_EXAMPLE_DIR;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a folder (not descending) with its content.
using Listing = std::map<std::string, std::string>;
Listing listing(const std::string& folder) {
  Listing l;
  for (const auto& e : fs::directory_iterator(folder))
    l[e.path().filename().string()] = e.is_regular_file() ? readFile(e.path().string()) : std::string("(not a file)");
  return l;
}

// The names of the files that differ between two listings ("" when none does).
std::string changes(const Listing& before, const Listing& after) {
  std::string d;
  for (const auto& [name, text] : after)
    if (!before.count(name)) d += " added " + name;
    else if (before.at(name) != text) d += " changed " + name;
  for (const auto& [name, text] : before)
    if (!after.count(name)) d += " removed " + name;
  return d;
}

// One run of a built program in its folder: standard output dropped, standard
// error read through a pipe; optionally with a limit on the size of every file
// it writes (a full disk: writes beyond it fail, SIGXFSZ ignored) and as another
// user.
struct Launch {
  std::string program;
  std::vector<std::string> items;
  std::string folder;
  rlim_t fileSizeLimit = RLIM_INFINITY;
  uid_t user = 0;                        // 0: the tests' own user
  std::vector<std::string> environment;  // "NAME=value" added to the tests' own
};

struct Outcome {
  int status = -1;  // exit status, -1 when ended by a signal
  int signal = 0;   // the signal that ended it
  std::string err;
  bool started() const { return status != 125 && status != 126; }
};

// Status 125: the child could not be set up; 126: the program could not be run.
class Running {
public:
  explicit Running(const Launch& l) : environment_(l.environment) {
    std::vector<std::string> args{std::string(PROGRAM_DIR) + "/" + l.program};
    args.insert(args.end(), l.items.begin(), l.items.end());
    int errPipe[2];
    if (pipe(errPipe) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(errPipe[1]);
      errFd_ = errPipe[0];
      return;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(errPipe[1], 2) < 0 || chdir(l.folder.c_str()) != 0) _exit(125);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{l.fileSizeLimit, l.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    if (l.user != 0 && (setgid(l.user) != 0 || setuid(l.user) != 0)) _exit(125);
    for (std::string& e : environment_) putenv(e.data());
    execv(argv[0], argv.data());
    _exit(126);
  }
  ~Running() {
    if (errFd_ >= 0) close(errFd_);
  }
  pid_t pid() const { return pid_; }
  // Whether the program has ended; waits up to `seconds` for it.
  bool endsWithin(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid_, &waitStatus_, WNOHANG) == pid_) return reaped_ = true;
      usleep(20000);
    }
    return false;
  }
  // Waits for the end; the error stream is read to its end first (it is short).
  Outcome wait() {
    Outcome o;
    char buffer[4096];
    for (ssize_t n; (n = read(errFd_, buffer, sizeof buffer)) > 0;) o.err.append(buffer, std::size_t(n));
    if (!reaped_ && waitpid(pid_, &waitStatus_, 0) != pid_) return o;
    reaped_ = true;
    if (WIFEXITED(waitStatus_)) o.status = WEXITSTATUS(waitStatus_);
    if (WIFSIGNALED(waitStatus_)) o.signal = WTERMSIG(waitStatus_);
    return o;
  }

private:
  std::vector<std::string> environment_;
  pid_t pid_ = -1;
  int errFd_ = -1;
  int waitStatus_ = 0;
  bool reaped_ = false;
};

Outcome run(const Launch& l) { return Running(l).wait(); }

// `l` with a signal raised inside it at its n-th fchmod: the moment its n-th
// temporary file (pelican's first is a probe of its folder) has been made.
Launch withSignalAtTemporaryFile(Launch l, int signal, int n = 1) {
  l.environment = {"LD_PRELOAD=" RAISE_ON_FCHMOD_LIBRARY,
                   "XMULTIPLET_RAISE_ON_FCHMOD=" + std::to_string(signal) + ":" + std::to_string(n),
                   // a sanitizer build's runtime would otherwise insist on coming first
                   "ASAN_OPTIONS=verify_asan_link_order=0"};
  return l;
}

// The energies (file units) of the pelican-like files of an example folder.
const char* const kRixsEnergies[2] = {"5.000000e-01", "5.100000e-01"};

// A folder with the toy L edge's inputs (examples/small), where osprey and
// pelican run, an osprey-like result "spectrum.dat" (300 energies) for
// absorption_table, and pelican-like files in "rixs" (4 channels, 2 incoming
// energies, 100 offsets) for rixs_maps.
struct ExampleFolder {
  TempDir root{"program_faults_"};
  std::string folder = root / "run";
  ExampleFolder() {
    fs::create_directory(folder);
    for (const auto& e : fs::directory_iterator(kSmallExample)) fs::copy_file(e.path(), folder + "/" + e.path().filename().string());
    std::ofstream spectrum(*this / "spectrum.dat");
    for (int i = 0; i < 300; ++i) spectrum << 850.0 + 0.05 * i << " " << 1.0 / (1 + i % 17) << " 0.5 " << 0.01 * i << "\n";
    fs::create_directory(*this / "rixs");
    for (const char* pair : {"0_0", "0_1", "2_0", "2_1"})
      for (const char* energy : kRixsEnergies) {
        std::ofstream map(*this / ("rixs/fluorescence_" + std::string(pair) + "_" + energy));
        for (int m = 0; m < 100; ++m) map << 0.01 - 0.002 * m << " " << 1.0 / (1 + (m - 40) * (m - 40)) << "\n";
      }
  }
  std::string operator/(const std::string& name) const { return folder + "/" + name; }
};

// osprey on the toy example, long form, result "risultato"; `weight` the field's.
Launch osprey(const ExampleFolder& f, const std::string& weight = "1.0", int points = 701) {
  return {"osprey",
          {"dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat", "2", "base_atomico.mtx", "1.0", "base_campo.mtx", weight,
           "exci_atomico.mtx", "exci_campo.mtx", "0.05", "0.001", "14.5", "15.2", std::to_string(points),
           "allargamenti.txt", "-", "-", "risultato"},
          f.folder};
}

// pelican on the toy example: emission back to the ground configuration (the
// emission dipoles are the absorption ones), `npi` incoming energies.
Launch pelican(const ExampleFolder& f, int npi) {
  return {"pelican",
          {"dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat", "dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat", "2",
           "base_atomico.mtx", "1.0", "base_campo.mtx", "1.0", "exci_atomico.mtx", "exci_campo.mtx", "base_atomico.mtx",
           "base_campo.mtx", "0.05", "0.001", "14.6", "15.1", std::to_string(npi), "-0.2", "0.01", "200",
           "allargamenti.txt", "allargamenti.txt", "300", "1e-8"},
          f.folder};
}

// A light ion for heron (a few seconds) whose configuration files also serve marlin.
const char* kIon = "element = \"Sc\"\nactive = [\"3p\", \"3d\"]\n[initial]\nconfiguration = \"[Ne] 3s2 3p6\"\n"
                   "[final]\nconfiguration = \"[Ne] 3s2 3p5 3d1\"\n";

Launch heron(const ExampleFolder& f) { return {"heron", {"ion.toml", "ion"}, f.folder}; }
// marlin in heron's folder, where its dipole files land.
Launch marlin(const ExampleFolder& f) { return {"marlin", {"initial.json", "final.json"}, f / "ion"}; }

// absorption_table on the folder's "spectrum.dat", table "table.dat".
Launch absorptionTable(const ExampleFolder& f) {
  return {"absorption_table", {"--circular", "spectrum.dat", "--gaussian", "0.3", "table.dat"}, f.folder};
}
// rixs_maps on the folder's "rixs", maps "map_<channel>.dat".
Launch rixsMaps(const ExampleFolder& f) { return {"rixs_maps", {"--resolution", "0.2", "rixs", "map"}, f.folder}; }

// The example folder with an earlier result of each program in place: heron's
// folder "ion", marlin's three dipole files, osprey's "risultato",
// absorption_table's "table.dat", rixs_maps' five maps.
struct FolderWithResults : ExampleFolder {
  FolderWithResults() {
    std::ofstream(*this / "ion.toml") << kIon;
    EXPECT_EQ(run(heron(*this)).status, 0);
    EXPECT_EQ(run(marlin(*this)).status, 0);
    std::ofstream(*this / "risultato") << "an earlier result\n";
    EXPECT_EQ(run(absorptionTable(*this)).status, 0);
    EXPECT_EQ(run(rixsMaps(*this)).status, 0);
  }
};

// Whether `name` is a fluorescence file's own name, "fluorescence_<a>_<b>_<energy>"
// (a temporary file beside it has ".XXXXXX" after the energy).
bool isFluorescenceName(const std::string& name) {
  int a, b, used = 0;
  if (std::sscanf(name.c_str(), "fluorescence_%d_%d_%n", &a, &b, &used) != 2 || used == 0) return false;
  const char* energy = name.c_str() + used;
  char* end = nullptr;
  std::strtod(energy, &end);
  return end != energy && *end == '\0';
}

}  // namespace

// Writes beyond a limit fail as on a full disk: each program ends with status 1
// and names the file it could not write; the folder is as it was.
TEST(ProgramFaults, FullDiskLeavesTheEarlierResultsWhole) {
  FolderWithResults f;
  const Listing before = listing(f.folder);
  const Listing heronBefore = listing(f / "ion");
  struct Case {
    Launch launch;
    rlim_t limit;       // bytes, less than one of its results
    std::string named;  // a file the message must name
  };
  const Case cases[] = {
      {heron(f), 2048, "ion/"},
      {marlin(f), 64, "dipoli"},
      {osprey(f), 2048, "risultato"},
      {pelican(f, 2), 2048, "fluorescence_"},
      {absorptionTable(f), 2048, "table.dat"},
      {rixsMaps(f), 2048, "map_"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.launch.program);
    c.launch.fileSizeLimit = c.limit;
    const Outcome o = run(c.launch);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_EQ(changes(before, listing(f.folder)), "");
    EXPECT_EQ(changes(heronBefore, listing(f / "ion")), "");
  }
}

// SIGTERM, SIGINT or SIGHUP landing the moment a program's first temporary file
// has been made ends it by that signal with nothing of it left in the folder.
TEST(ProgramFaults, SignalAsTheFirstTemporaryFileAppearsLeavesNothing) {
  FolderWithResults f;
  const Listing before = listing(f.folder), heronBefore = listing(f / "ion");
  const Launch cases[] = {
      withSignalAtTemporaryFile(heron(f), SIGTERM),      withSignalAtTemporaryFile(marlin(f), SIGINT),
      withSignalAtTemporaryFile(osprey(f), SIGHUP),      withSignalAtTemporaryFile(pelican(f, 2), SIGTERM),
      withSignalAtTemporaryFile(pelican(f, 2), SIGHUP, 2),
      withSignalAtTemporaryFile(absorptionTable(f), SIGTERM), withSignalAtTemporaryFile(rixsMaps(f), SIGHUP),
      withSignalAtTemporaryFile(rixsMaps(f), SIGINT, 3),
  };
  for (const Launch& c : cases) {
    SCOPED_TRACE(c.program + " " + c.environment[1]);
    const Outcome o = run(c);
    EXPECT_NE(o.signal, 0) << "status " << o.status << ": " << o.err;
    EXPECT_EQ(o.signal, std::stoi(c.environment[1].substr(c.environment[1].find('=') + 1)));
    EXPECT_EQ(changes(before, listing(f.folder)), "");
    EXPECT_EQ(changes(heronBefore, listing(f / "ion")), "");
  }
}

// SIGINT in the middle of pelican's files (at the twelfth temporary file): the
// files already written stay whole, no temporary file is left.
TEST(ProgramFaults, SignalInTheMiddleOfARunLeavesOnlyWholeFiles) {
  ExampleFolder f;
  const Listing inputs = listing(f.folder);
  const Outcome o = run(withSignalAtTemporaryFile(pelican(f, 40), SIGINT, 12));
  EXPECT_EQ(o.signal, SIGINT) << "status " << o.status << ": " << o.err;
  int written = 0;
  for (const auto& [name, text] : listing(f.folder)) {
    if (inputs.count(name)) {
      EXPECT_EQ(text, inputs.at(name));
      continue;
    }
    ASSERT_TRUE(isFluorescenceName(name)) << "left behind: " << name;
    std::istringstream lines(text);
    double offset, intensity;
    int n = 0;
    while (lines >> offset >> intensity) ++n;
    EXPECT_TRUE(lines.eof()) << name << " is not whole";
    EXPECT_EQ(n, 200) << name;
    ++written;
  }
  EXPECT_EQ(written, 10);  // the folder's probe and ten files before the twelfth
}

// Gives the tree at `path` to `user` (and its group of the same number).
void chownTree(const std::string& path, uid_t user) {
  ASSERT_EQ(lchown(path.c_str(), user, user), 0) << path;
  if (fs::is_directory(fs::symlink_status(path)))
    for (const auto& e : fs::directory_iterator(path)) chownTree(e.path().string(), user);
}

// A 0444 result file of each program is refused to the superuser and to an
// ordinary user owning the folder alike, naming it; it keeps its content and
// the folder is as it was, and the message says it is read-only.
TEST(ProgramFaults, ReadOnlyResultIsRefusedToEveryUser) {
  if (geteuid() != 0) GTEST_SKIP() << "running as both users needs the superuser";
  FolderWithResults f;
  ASSERT_EQ(run(pelican(f, 2)).status, 0);
  std::string fluorescence;
  for (const auto& [name, text] : listing(f.folder))
    if (isFluorescenceName(name)) fluorescence = name;
  ASSERT_FALSE(fluorescence.empty());
  ASSERT_EQ(chmod(f.root.path().c_str(), 0755), 0);
  struct Case {
    Launch launch;
    std::string target;  // in the folder
  };
  const Case cases[] = {{heron(f), "ion/final.json"},       {marlin(f), "ion/dipoliZ.dat"},
                        {osprey(f), "risultato"},           {pelican(f, 2), fluorescence},
                        {absorptionTable(f), "table.dat"},  {rixsMaps(f), "map_minus_z.dat"}};
  for (const uid_t user : {uid_t(0), uid_t(65534)}) {
    if (user != 0) chownTree(f.folder, user);
    for (Case c : cases) {
      SCOPED_TRACE(c.launch.program + " as user " + std::to_string(user));
      const std::string target = f / c.target;
      const std::string kept = readFile(target);
      const Listing before = listing(f.folder), ionBefore = listing(f / "ion");
      ASSERT_EQ(chmod(target.c_str(), 0444), 0);
      c.launch.user = user;
      const Outcome o = run(c.launch);
      ASSERT_EQ(chmod(target.c_str(), 0644), 0);
      if (!o.started()) GTEST_SKIP() << "the programs cannot be run by user " << user;
      EXPECT_EQ(o.status, 1) << o.err;
      EXPECT_NE(o.err.find(fs::path(c.target).filename().string()), std::string::npos) << o.err;
      EXPECT_NE(o.err.find("read-only"), std::string::npos) << o.err;
      EXPECT_EQ(readFile(target), kept);
      EXPECT_EQ(changes(before, listing(f.folder)), "");
      EXPECT_EQ(changes(ionBefore, listing(f / "ion")), "");
    }
  }
}

// A special file given where each program reads a file, a pipe with no writer,
// a device with no end (a link to /dev/zero) or a folder, is refused by its type
// at once, named, instead of blocking the program or being read without end.
TEST(ProgramFaults, SpecialFilesGivenAsInputsAreRefusedAtOnce) {
  FolderWithResults f;
  struct Case {
    Launch launch;
    std::string input;  // in the folder
  };
  const Case cases[] = {
      {heron(f), "ion.toml"},
      {marlin(f), "ion/final.json"},
      {osprey(f), "allargamenti.txt"},
      {pelican(f, 2), "allargamenti.txt"},
      {absorptionTable(f), "spectrum.dat"},
      {rixsMaps(f), "rixs/fluorescence_2_1_" + std::string(kRixsEnergies[1])},
  };
  const std::pair<std::string, std::function<int(const std::string&)>> kinds[] = {
      {"is a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
      {"is a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
      {"is a folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); }},
  };
  for (const Case& c : cases)
    for (const auto& [reason, make] : kinds) {
      SCOPED_TRACE(c.launch.program + ": " + reason);
      const std::string path = f / c.input;
      const std::string kept = readFile(path);
      fs::remove(path);
      ASSERT_EQ(make(path), 0);
      Running r(c.launch);
      if (!r.endsWithin(60)) {
        kill(r.pid(), SIGKILL);
        ADD_FAILURE() << "blocked on the special file";
      }
      const Outcome o = r.wait();
      EXPECT_EQ(o.status, 1) << o.err;
      EXPECT_NE(o.err.find(fs::path(c.input).filename().string()), std::string::npos) << o.err;
      EXPECT_NE(o.err.find(reason), std::string::npos) << o.err;
      fs::remove(path);
      std::ofstream(path) << kept;
    }
}

// An input of absurd size, a sparse file of 1 TiB of zero bytes (no line end),
// is refused at once by each program, named, in bounded memory and time.
TEST(ProgramFaults, AbsurdlyLargeInputsAreRefusedAtOnce) {
  FolderWithResults f;
  struct Case {
    Launch launch;
    std::string input;  // in the folder
  };
  const Case cases[] = {
      {heron(f), "ion.toml"},
      {marlin(f), "ion/final.json"},
      {osprey(f), "allargamenti.txt"},
      {osprey(f), "base_campo.mtx"},
      {pelican(f, 2), "allargamenti.txt"},
      {absorptionTable(f), "spectrum.dat"},
      {rixsMaps(f), "rixs/fluorescence_0_1_" + std::string(kRixsEnergies[0])},
  };
  const Listing before = listing(f.folder), ionBefore = listing(f / "ion");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch.program + ": " + c.input);
    const std::string path = f / c.input;
    const std::string kept = readFile(path);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 40), 0);
    Running r(c.launch);
    if (!r.endsWithin(120)) {
      kill(r.pid(), SIGKILL);
      ADD_FAILURE() << "still reading after two minutes";
    }
    const Outcome o = r.wait();
    std::ofstream(path, std::ios::trunc) << kept;
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(fs::path(c.input).filename().string()), std::string::npos) << o.err;
    EXPECT_EQ(changes(before, listing(f.folder)), "");
    EXPECT_EQ(changes(ionBefore, listing(f / "ion")), "");
  }
}

// Two runs of absorption_table and of rixs_maps with different inputs on one
// result at the same time: each result ends whole, from one run.
TEST(ProgramFaults, TwoRunsOfTheTablesOnOneResultLeaveOneWholeResult) {
  ExampleFolder f;
  const Launch launches[2][2] = {
      {absorptionTable(f), {"absorption_table", {"--circular", "spectrum.dat", "--shift", "1", "table.dat"}, f.folder}},
      {rixsMaps(f), {"rixs_maps", {"--shift", "1", "rixs", "map"}, f.folder}}};
  const std::vector<std::string> results[2] = {
      {"table.dat"}, {"map_plus_xy.dat", "map_plus_z.dat", "map_minus_xy.dat", "map_minus_z.dat", "map_sum.dat"}};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(launches[p][0].program);
    std::vector<std::string> alone[2];
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(run(launches[p][k]).status, 0);
      for (const std::string& name : results[p]) alone[k].push_back(readFile(f / name));
    }
    ASSERT_NE(alone[0], alone[1]);
    const std::size_t files = listing(f.folder).size();
    for (int round = 0; round < 3; ++round) {
      Running a(launches[p][0]), b(launches[p][1]);
      EXPECT_EQ(a.wait().status, 0);
      EXPECT_EQ(b.wait().status, 0);
      for (std::size_t n = 0; n < results[p].size(); ++n) {
        const std::string result = readFile(f / results[p][n]);
        EXPECT_TRUE(result == alone[0][n] || result == alone[1][n]) << results[p][n] << ": a mixed or partial result";
      }
      EXPECT_EQ(listing(f.folder).size(), files);
    }
  }
}

// Two osprey runs with different inputs on one result file at the same time: the
// file ends as the whole result of one of them, with no temporary file left.
TEST(ProgramFaults, TwoRunsOnOneResultFileLeaveOneWholeResult) {
  ExampleFolder f;
  std::string alone[2];
  const char* weights[2] = {"1.0", "0.5"};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(run(osprey(f, weights[k], 1001)).status, 0);
    alone[k] = readFile(f / "risultato");
  }
  ASSERT_NE(alone[0], alone[1]);
  const Listing before = listing(f.folder);
  for (int round = 0; round < 2; ++round) {
    Running a(osprey(f, weights[0], 1001)), b(osprey(f, weights[1], 1001));
    EXPECT_EQ(a.wait().status, 0);
    EXPECT_EQ(b.wait().status, 0);
    const std::string result = readFile(f / "risultato");
    EXPECT_TRUE(result == alone[0] || result == alone[1]) << "round " << round << ": a mixed or partial result";
    EXPECT_EQ(listing(f.folder).size(), before.size());
  }
}
