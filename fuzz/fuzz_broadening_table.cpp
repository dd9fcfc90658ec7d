// Broadening tables under arbitrary bytes, read as osprey and pelican read them
// (two columns, the half width in the second).
//
// Properties checked for every input:
// - a refusal is an InputError naming the table ("broadening table \"<path>\""
//   with its line, "... has no rows", or "cannot open/read broadening table"),
//   and it leaves the table read before it as it was;
// - an accepted table has rows with x strictly increasing, widths positive and
//   finite, neighbouring steps and slopes finite;
// - the table passes through its rows and between them stays within its
//   neighbours' widths (to rounding), finite everywhere (outside included);
// - the table written back with 17 digits reads back to the same rows, bit for bit.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "fuzz_support.h"
#include "io/input_error.h"
#include "spectral/Linear_Interpolation.h"

namespace {

using Table = Linear_Interpolation<double, double>;

void checkRefusal(const std::string& message, const std::string& path) {
  const std::string named = "broadening table \"" + path + "\"";
  fuzz::require(fuzz::startsWith(message, named + ", line ") || message == named + " has no rows" ||
                    fuzz::startsWith(message, "cannot open " + named) || fuzz::startsWith(message, "cannot read " + named),
                "refusal does not name the table: " + message);
}

void checkTable(const Table& t) {
  fuzz::require(t.DIM >= 1 && std::size_t(t.DIM) == t.x.size() && t.x.size() == t.f.size(), "row count inconsistent");
  for (long i = 0; i < t.DIM; ++i) {
    fuzz::require(std::isfinite(t.x[i]) && std::isfinite(t.f[i]) && t.f[i] > 0.0, "row not finite or width not positive");
    fuzz::require(t(t.x[i]) == t.f[i], "table does not pass through its row");
    if (i == 0) continue;
    const double step = t.x[i] - t.x[i - 1];
    fuzz::require(step > 0.0 && std::isfinite(step), "step between rows not positive and finite");
    fuzz::require(std::isfinite((t.f[i] - t.f[i - 1]) / step), "slope between rows not finite");
    const double middle = t.x[i - 1] + 0.5 * step;
    const double w = t(middle);
    const double slack = 4 * std::numeric_limits<double>::epsilon();  // the rounding of one interpolation
    fuzz::require(w >= std::min(t.f[i - 1], t.f[i]) * (1 - slack) && w <= std::max(t.f[i - 1], t.f[i]) * (1 + slack),
                  "width between rows outside its neighbours'");
  }
  const double huge = std::numeric_limits<double>::max();
  fuzz::require(t(-huge) == t.f.front() && t(huge) == t.f.back(), "width outside the table is not the end row's");
}

void checkWrittenBack(const Table& t) {
  const std::string copy = fuzz::scratchFolder() + "/table.txt";
  {
    std::ofstream out(copy);
    out.precision(17);
    out << "# energy half-width\n";
    for (long i = 0; i < t.DIM; ++i) out << t.x[i] << '\t' << t.f[i] << '\n';
  }
  Table back;
  back.read_file(copy, 2, 1);
  fuzz::require(back.x == t.x && back.f == t.f, "table written back reads to other rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::InputFile file("table.txt");
  const std::string& path = file.hold(data, size);
  Table t;
  t.x = {1.0, 2.0};
  t.f = {0.5, 0.25};
  t.DIM = 2;
  try {
    t.read_file(path, 2, 1);
  } catch (const InputError& e) {
    checkRefusal(e.what(), path);
    fuzz::require(t.DIM == 2 && t.x == std::vector<double>{1.0, 2.0} && t.f == std::vector<double>{0.5, 0.25},
                  "refused table changed the one read before");
    return 0;
  }
  checkTable(t);
  checkWrittenBack(t);
  return 0;
}
