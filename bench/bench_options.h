// parseBenchOptions: the command line of the benchmark.
//
//   xmultiplet_bench [--size tiny|small|full] [--dim N] [--reps R] [--pelican-nit K]
//                    [--map-dim M] [--workdir DIR] [--json FILE] [--keep]
//   xmultiplet_bench --map-line FILE [--json FILE]
//
// Computes: the options; --size picks the dimension (tiny 3000, small 200000,
//   full 2000000, the default) and --dim sets it directly; --reps is the number
//   of timed products (the chains and triads use fewer); --map-dim the dimension
//   of the smaller problem on which the cost of maps of 1, 10 and 100 incoming
//   energies is measured (tiny: the same 3000, small 20000, full 50000). With
//   --map-line only that cost is measured, on the pelican command line in FILE
//   (its items one per line, item 0 the program, paths as seen from the current
//   folder). The inputs go to a
//   fresh temporary directory (or DIR), removed at the end unless --keep;
//   figures go to FILE, bench-results.json by default.
// Requires: argv as main receives it.
// Returns: the options, defaults for those not given.
// Throws: std::runtime_error with the usage text on a bad or incomplete item.
// Cost: O(argc).
#pragma once

#include <string>

struct BenchOptions {
  std::string size = "full";
  long dim = 2000000;
  int reps = 10;
  int pelicanNit = 100;
  long mapDim = 50000;
  std::string mapLine;  // a file with a pelican command line: measure its maps only
  std::string workdir;  // empty: a fresh temporary directory
  std::string json = "bench-results.json";
  bool keep = false;
};

// Parses argv; throws std::runtime_error with the usage text on a bad item.
BenchOptions parseBenchOptions(int argc, char** argv);
