// Reading and evaluating broadening tables.
#include "spectral/Linear_Interpolation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "io/bounded_line.h"
#include "io/input_error.h"
#include "io/input_file.h"
#include "io/number_parsing.h"

namespace {

// Splits a line into blank- or tab-separated words.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while ((p = line.find_first_not_of(" \t\r\v\f", p)) != std::string::npos) {
    std::size_t q = line.find_first_of(" \t\r\v\f", p);
    if (q == std::string::npos) q = line.size();
    out.push_back(line.substr(p, q - p));
    p = q;
  }
  return out;
}

// True when `w` is one whole finite number; its value goes to v (see
// parseNumber for values too small for a double).
bool parseWord(const std::string& w, double& v) {
  const char* b = w.data();
  const char* e = b + w.size();
  if (b < e && *b == '+') ++b;
  return parseNumber(b, e, v) == e && std::isfinite(v);
}

}  // namespace

template <class X, class Y>
void Linear_Interpolation<X, Y>::read_file(const std::string& path, int ncol, int col) {
  if (col < 1 || col >= ncol) throw std::invalid_argument("Linear_Interpolation::read_file: column out of range");
  // A pipe, device or folder is refused by its type before it is opened (a pipe
  // with no writer would block the open for ever).
  const std::string reason = notRegularFileReason(path);
  if (!reason.empty()) throw InputError("cannot open broadening table \"" + path + "\": " + reason);
  std::ifstream in(path);
  if (!in) throw InputError("cannot open broadening table \"" + path + "\"");
  std::vector<X> xs;
  std::vector<Y> fs;
  auto fail = [&](long line, const std::string& what) {
    throw InputError("broadening table \"" + path + "\", line " + std::to_string(line) + ": " + what);
  };
  std::string line;
  long n = 0;
  bool tooLong = false;
  while (nextBoundedLine(in, line, tooLong)) {
    ++n;
    if (tooLong) fail(n, "line longer than 16 MiB");
    std::vector<std::string> w = splitWords(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (long(w.size()) < ncol) fail(n, "expected at least " + std::to_string(ncol) + " numbers");
    double e, g;
    if (!parseWord(w[0], e)) fail(n, "energy \"" + w[0] + "\" is not a number");
    if (!parseWord(w[col], g)) fail(n, "width \"" + w[col] + "\" is not a number");
    if (!xs.empty() && !(e > double(xs.back()))) fail(n, "energies must increase strictly from row to row");
    if (!(g > 0.0)) fail(n, "the width must be > 0");
    // Interpolation divides by the step between rows: a step or a slope that no
    // double holds would give a wrong width or a NaN, so the row is refused.
    if (!xs.empty()) {
      const double step = e - double(xs.back());
      if (!std::isfinite(step)) fail(n, "the step from the previous energy is too large for a number");
      if (!std::isfinite((g - double(fs.back())) / step))
        fail(n, "the width changes too steeply from the previous row for a number");
    }
    xs.push_back(X(e));
    fs.push_back(Y(g));
  }
  if (in.bad()) throw InputError("cannot read broadening table \"" + path + "\"");
  if (xs.empty()) throw InputError("broadening table \"" + path + "\" has no rows");
  x = std::move(xs);
  f = std::move(fs);
  DIM = long(x.size());
}

template <class X, class Y>
Y Linear_Interpolation<X, Y>::operator()(X at) const {
  if (DIM == 0) throw std::logic_error("Linear_Interpolation: the table is empty");
  if (!(at > x.front())) return f.front();
  if (!(at < x.back())) return f.back();
  const std::size_t k = std::size_t(std::upper_bound(x.begin(), x.end(), at) - x.begin());  // x[k-1] <= at < x[k]
  const X t = (at - x[k - 1]) / (x[k] - x[k - 1]);
  return f[k - 1] + Y(t) * (f[k] - f[k - 1]);
}

template class Linear_Interpolation<double, double>;
