/*
 * Parses the benchmark's options, each but --keep followed by a value. Sizes that depend on other
 * options are settled only after the whole line is read, so the order of the options does not
 * matter.
 */
#include "bench/bench_options.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const char* usage =
    "usage: xmultiplet_bench [--size tiny|small|full] [--dim N] [--reps R] [--pelican-nit K]\n"
    "                        [--map-dim M] [--workdir DIR] [--json FILE] [--keep]\n"
    "       xmultiplet_bench --map-line FILE [--json FILE]";

// The whole text must be a number: "12x" stops at the x and is refused, as is "0".
long positive(const std::string& item, const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1)
    throw std::runtime_error(item + " needs a positive whole number, got \"" + text + "\"\n" + usage);
  return v;
}

}  // namespace

BenchOptions parseBenchOptions(int argc, char** argv) {
  BenchOptions o;
  // Needed because a dimension typed by the user may equal the default and could not be told from
  // it.
  bool dimGiven = false, mapDimGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep") {
      o.keep = true;
      continue;
    }
    // An unknown option in last place also ends here, hence the wording for both cases.
    if (i + 1 >= argc) throw std::runtime_error("unknown or incomplete option \"" + a + "\"\n" + usage);
    const std::string v = argv[++i];
    if (a == "--size") {
      if (v != "tiny" && v != "small" && v != "full")
        throw std::runtime_error("--size must be tiny, small or full, got \"" + v + "\"\n" + usage);
      o.size = v;
    } else if (a == "--dim") {
      o.dim = positive(a, v);
      dimGiven = true;
    } else if (a == "--reps") {
      o.reps = int(positive(a, v));
    } else if (a == "--pelican-nit") {
      o.pelicanNit = int(positive(a, v));
    } else if (a == "--map-dim") {
      o.mapDim = positive(a, v);
      mapDimGiven = true;
    } else if (a == "--map-line") {
      o.mapLine = v;
    } else if (a == "--workdir") {
      o.workdir = v;
    } else if (a == "--json") {
      o.json = v;
    } else {
      throw std::runtime_error("unknown option \"" + a + "\"\n" + usage);
    }
  }
  // The map dimension comes second because tiny copies the final dim: "--size tiny --dim 5000"
  // gives 5000 for both, while small keeps 20000 for maps.
  if (!dimGiven) o.dim = o.size == "tiny" ? 3000 : o.size == "small" ? 200000 : 2000000;
  if (!mapDimGiven) o.mapDim = o.size == "tiny" ? o.dim : o.size == "small" ? 20000 : 50000;
  return o;
}
