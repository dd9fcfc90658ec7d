// Helpers of the pelican tests: a fresh temporary directory, Matrix Market and
// broadening-table writers, and a runner for the built program (found through
// PROGRAM_DIR, which the test build defines). The writers do not check that a
// file could be written: a test sees that through the program's refusal. Costs
// are those of the files written and of the run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

namespace fs = std::filesystem;

// A new empty directory under the system's temporary directory, removed at the end.
struct RunFolder : TempDir {
  fs::path dir;
  RunFolder() : TempDir("pelican-"), dir(path()) {}
};

// Writes M as "real general" coordinate file: its nonzero elements and full shape.
inline void writeMatrix(const std::string& path, const Eigen::MatrixXd& M) {
  std::ofstream f(path);
  f << "%%MatrixMarket matrix coordinate real general\n";
  std::ostringstream lines;
  lines.precision(17);
  long n = 0;
  for (long j = 0; j < M.cols(); ++j)
    for (long i = 0; i < M.rows(); ++i)
      if (M(i, j) != 0.0) {
        lines << i + 1 << " " << j + 1 << " " << M(i, j) << "\n";
        ++n;
      }
  f << M.rows() << " " << M.cols() << " " << n << "\n" << lines.str();
}

// A broadening table: one (energy, width) row per pair.
using WidthTable = std::vector<std::pair<double, double>>;

inline void writeWidthTable(const std::string& path, const WidthTable& t) {
  std::ofstream f(path);
  f.precision(17);
  f << "# energy width\n";
  for (const auto& r : t) f << r.first << " " << r.second << "\n";
}

// The width of table t at x: linear inside, constant outside.
inline double widthAt(const WidthTable& t, double x) {
  if (x <= t.front().first) return t.front().second;
  if (x >= t.back().first) return t.back().second;
  size_t i = 1;
  while (t[i].first < x) ++i;
  const double u = (x - t[i - 1].first) / (t[i].first - t[i - 1].first);
  return (1 - u) * t[i - 1].second + u * t[i].second;
}

inline std::string readFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs the built pelican in directory `dir` with the given items; `environment` is
// prefixed to the command (variable settings such as "OMP_WAIT_POLICY=passive").
inline RunResult pelican(const fs::path& dir, const std::vector<std::string>& items, const std::string& environment = "") {
  std::string cmd = "cd '" + dir.string() + "' && " + environment + " '" + std::string(PROGRAM_DIR) + "/pelican'";
  for (const std::string& a : items) cmd += " '" + a + "'";
  const std::string out = (dir / ".stdout").string(), err = (dir / ".stderr").string();
  cmd += " >'" + out + "' 2>'" + err + "'";
  const int w = std::system(cmd.c_str());
  RunResult e;
  e.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  e.out = readFile(out);
  e.err = readFile(err);
  fs::remove(out);
  fs::remove(err);
  return e;
}

// Names of the regular files in dir, sorted.
inline std::vector<std::string> fileIn(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace test_support
