#include "osprey/command_line.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>

#include "spectral/energiagriglia.h"

const char* utilizzo =
    "  D+ Dz D-   NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnbase       dene temp e1 e2 np  fileallargamenti \n";

namespace {

std::string itemName(int i, const char* label) {
  return "item " + std::to_string(i) + " (" + label + ")";
}

// A whole decimal integer that fits an int, nothing else in the item.
int parseWholeNumber(const char* s, int i, const char* label) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0') throw CommandLineError(itemName(i, label) + ": \"" + s + "\" is not a whole number");
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
    throw CommandLineError(itemName(i, label) + ": \"" + s + "\" is out of range for a whole number");
  return static_cast<int>(v);
}

// A finite decimal number, nothing else in the item.
double parseFiniteNumber(const char* s, int i, const char* label) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || !std::isfinite(v))
    throw CommandLineError(itemName(i, label) + ": \"" + s + "\" is not a finite number");
  return v;
}

double parseNonNegative(const char* s, int i, const char* label) {
  const double v = parseFiniteNumber(s, i, label);
  if (v < 0.0) throw CommandLineError(itemName(i, label) + ": " + s + " is negative");
  return v;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  if (argc < 5)
    throw CommandLineError("too few items: " + std::to_string(argc - 1) +
                     " given, the ingredient count is item 4");
  CommandLine r;
  r.nh = parseWholeNumber(argv[4], 4, "number of ingredients");
  if (r.nh < 0) throw CommandLineError(itemName(4, "number of ingredients") + ": " + argv[4] + " is negative");
  const long shortFormArgc = 3L * r.nh + 11;
  if (argc != shortFormArgc && argc != shortFormArgc + 3)
    throw CommandLineError("wrong number of items: " + std::to_string(argc - 1) + " given, " +
                     std::to_string(shortFormArgc - 1) + " or " + std::to_string(shortFormArgc + 2) +
                     " expected for " + std::to_string(r.nh) + " ingredients");
  for (int i = 0; i < 3; ++i) r.dipoles[i] = argv[i + 1];
  for (int i = 0; i < r.nh; ++i) {
    r.groundFiles.push_back(argv[5 + 2 * i]);
    r.weights.push_back(parseFiniteNumber(argv[6 + 2 * i], 6 + 2 * i, "weight"));
    r.excitedFiles.push_back(argv[5 + 2 * r.nh + i]);
  }
  const int b = 3 * r.nh + 5;
  r.DENE = parseNonNegative(argv[b], b, "dene");
  r.temp = parseNonNegative(argv[b + 1], b + 1, "temp");
  r.e1 = parseFiniteNumber(argv[b + 2], b + 2, "e1");
  r.e2 = parseFiniteNumber(argv[b + 3], b + 3, "e2");
  r.np = parseWholeNumber(argv[b + 4], b + 4, "np");
  if (r.np < 1) throw CommandLineError(itemName(b + 4, "np") + ": " + argv[b + 4] + " is below 1");
  if (!gridIsFinite(r.np, r.e1, r.e2, 27.2))
    throw CommandLineError("items " + std::to_string(b + 2) + " to " + std::to_string(b + 4) +
                     " (e1, e2, np): the grid's energies in eV overflow a double");
  r.broadeningFile = argv[b + 5];
  r.resultFile = argc == shortFormArgc ? "risultato" : argv[b + 8];
  return r;
}
