// xmultiplet_bench: measures the suite at scale on synthetic inputs that it
// writes itself, and reports the figures as a table and as JSON. It exits with
// status 1 when a result check fails (a kernel or program that gives wrong
// numbers), 0 otherwise; the speed targets are reported, not enforced.
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_options.h"
#include "bench/kernel_measures.h"
#include "bench/map_cost.h"
#include "driver/idle_threads.h"
#include "bench/program_measures.h"
#include "bench/report.h"
#include "sparse/Sparsa3A.h"
#include "bench/stopwatch.h"
#include "bench/synthetic_problem.h"
#include "bench/triad.h"

namespace fs = std::filesystem;

namespace {

// Iterations a map's intermediate-state solve may take: enough for tol 1e-8 at
// the synthetic problem's narrow intermediate width.
constexpr int kMapIterations = 2000;

std::string makeWorkdir(const BenchOptions& o) {
  if (!o.workdir.empty()) {
    fs::create_directories(o.workdir);
    return fs::absolute(o.workdir).string();
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/xmultiplet-bench.XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory for the inputs");
  return pattern;
}

// Loads a Matrix Market file into compressed rows `reps` times; the median rate
// in file megabytes per second.
double readingRate(const MatrixFile& f, int reps) {
  const double t = medianTime(reps, [&] {
    Sparsa3A m;
    m.inizializza(f.path, 1.0);
    m.rowPtr();
  });
  return f.fileBytes / t / 1e6;
}

// The intermediate part of maps of 1, 10 and 100 incoming energies on one
// pelican command line, and the ratio of the largest to one energy.
void measureMaps(const std::vector<std::string>& pelicanLine, const std::string& what, Report& r) {
  const std::vector<MapCost> costs = measureMapCost(pelicanLine, {1, 10, 100});
  for (const MapCost& c : costs) {
    const std::string n = c.halfway ? "1_halfway" : std::to_string(c.energies);
    const std::string energies = c.halfway ? "the 1 incoming energy halfway" : std::to_string(c.energies) + " incoming energies";
    r.add({"map_" + n + "_seconds", what + ": intermediate states of " + energies, c.seconds, "s"});
    r.add({"map_" + n + "_batches", what + ": batches of " + energies, double(c.batches), ""});
    r.add({"map_" + n + "_fallbacks", what + ": solves fallen back, " + energies, double(c.fallbacks), ""});
  }
  // Against one energy inside the range, the halfway one (the last measured).
  r.add({"map_100_vs_1", what + ": intermediate states, 100 incoming energies / the halfway one",
         costs[2].seconds / costs.back().seconds, "ratio", "<= 3", 3.0, false});
}

// The items of a pelican command line, one per line of `path`.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<std::string> items;
  for (std::string item; std::getline(in, item);) items.push_back(item);
  return items;
}

void run(const BenchOptions& o, const std::string& workdir, Report& r) {
  const std::string programs = fs::read_symlink("/proc/self/exe").parent_path().string();
  const bool tiny = o.size == "tiny" && o.dim < 100000;

  Stopwatch w;
  const SyntheticProblem pb = writeSyntheticProblem(o.dim, workdir);
  r.setting.push_back({"dimension", std::to_string(pb.dim)});
  r.setting.push_back({"Hamiltonian nnz", std::to_string(pb.ground.nnz)});
  char s[64];
  std::snprintf(s, sizeof s, "%.1f", double(pb.ground.nnz) / double(pb.dim));
  r.setting.push_back({"coefficients per row", s});
  std::snprintf(s, sizeof s, "%.2f GB", pb.ground.csrBytes() / 1e9);
  r.setting.push_back({"Hamiltonian in CSR", s});
  std::snprintf(s, sizeof s, "%.1f s", w.seconds());
  r.setting.push_back({"inputs written in", s});
  r.setting.push_back({"OpenMP threads", std::to_string(omp_get_max_threads())});

  // The programs run first, while this process is still small: a child's peak
  // memory starts from what the parent holds when it forks.
  measureOsprey(pb, programs, workdir, r);
  measurePelican(pb, programs, workdir, o.pelicanNit, r);
  {
    const std::string mapDir = workdir + "/map";
    fs::create_directories(mapDir);
    const SyntheticProblem mp = writeSyntheticProblem(o.mapDim, mapDir);
    const double ene = mp.excitedLevel - mp.groundLevel + 0.5;
    std::vector<std::string> line = pelicanItems(mp, ene, ene + 1.0, 1, kMapIterations);
    line.insert(line.begin(), "pelican");
    r.setting.push_back({"map problem dimension", std::to_string(mp.dim)});
    measureMaps(line, "synthetic map", r);
  }

  r.add({"read_symmetric_MBps", "Matrix Market reading, symmetric Hamiltonian", readingRate(pb.ground, 1),
         "MB/s", ">= 150", 150, true});
  r.add({"read_general_MBps", "Matrix Market reading, general dipole matrix", readingRate(pb.dipole[0], 3),
         "MB/s", ">= 150", 150, true});

  Sparsa3A h;
  h.inizializza(pb.ground.path, 1.0);
  Triad triad(tiny ? 2000000 : 40000000);
  measureProduct(h, o.reps, triad, r);
  measureChain(h, tiny ? 3 : 2, r);
  measureGroundSolve(h, 1e-3, r);
}

}  // namespace

int main(int argc, char** argv) {
  // As every program of the suite: idle threads sleep (driver/idle_threads.h).
  sleepIdleThreads(argv);
  try {
    const BenchOptions o = parseBenchOptions(argc, argv);
    if (!o.mapLine.empty()) {
      Report r;
      r.setting.push_back({"pelican command line", o.mapLine});
      measureMaps(readLines(o.mapLine), "map", r);
      r.print();
      r.writeJson(o.json);
      return r.allChecksPass() ? 0 : 1;
    }
    const std::string workdir = makeWorkdir(o);
    Report r;
    r.setting.push_back({"size", o.size});
    r.setting.push_back({"inputs in", workdir});
    try {
      run(o, workdir, r);
    } catch (...) {
      if (o.workdir.empty() && !o.keep) fs::remove_all(workdir);
      throw;
    }
    if (o.workdir.empty() && !o.keep) fs::remove_all(workdir);
    r.print();
    r.writeJson(o.json);
    std::printf("\nfigures written to %s\n", o.json.c_str());
    return r.allChecksPass() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xmultiplet_bench: %s\n", e.what());
    return 1;
  }
}
