#include "pelican/command_line.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "spectral/energiagriglia.h"

const char* utilizzo =
    "  D+ Dz D-        D+ Dz D-      NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnexci     \n"
    "                               mat1base2  .... matnbase2     \n"
    "  dene temp   ei1 ei2      npi    e1 e2 np  fileallargamentiexc    fileallargamentibase2     maxit tol\n";

namespace {

std::string itemName(int item, const std::string& name) {
  return "item " + std::to_string(item) + " (" + name + ")";
}

// The whole item as a decimal int, as "%d" reads it; anything else is refused.
int parseWholeNumber(const char* const* argv, int item, const std::string& name) {
  const char* s = argv[item];
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0') throw CommandLineError(itemName(item, name) + " is not a whole number: \"" + s + "\"");
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
    throw CommandLineError(itemName(item, name) + " is out of range for a whole number: \"" + s + "\"");
  return static_cast<int>(v);
}

// The whole item as a finite double, as "%le" reads it; anything else is refused.
double parseFiniteNumber(const char* const* argv, int item, const std::string& name) {
  const char* s = argv[item];
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || !std::isfinite(v))
    throw CommandLineError(itemName(item, name) + " is not a finite number: \"" + s + "\"");
  return v;
}

void require(bool ok, int item, const std::string& name, const char* rule, const char* const* argv) {
  if (!ok)
    throw CommandLineError(itemName(item, name) + " must be " + rule + ", got \"" + argv[item] + "\"");
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  const int given = argc - 1;  // items after the program name
  if (argc < 8)
    throw CommandLineError("too few items: " + std::to_string(given) +
                     " given, item 7 (nh) is needed to know how many");
  CommandLine r;
  r.nh = parseWholeNumber(argv, 7, "nh");
  require(r.nh >= 0, 7, "nh", ">= 0", argv);
  const long N = r.nh;
  const long requiredArgc = 4 * N + 20;
  if (argc < requiredArgc)
    throw CommandLineError("too few items: " + std::to_string(given) + " given, 4*nh+19 = " +
                     std::to_string(requiredArgc - 1) + " needed for nh = " + std::to_string(N));

  for (int i = 0; i < 3; ++i) r.absorptionDipoles[i] = argv[1 + i];
  for (int i = 0; i < 3; ++i) r.emissionDipoles[i] = argv[4 + i];
  for (int i = 0; i < N; ++i) {
    r.groundIngredients.push_back(argv[8 + 2 * i]);
    r.weights.push_back(parseFiniteNumber(argv, 9 + 2 * i, "weight " + std::to_string(i)));
    r.intermediateIngredients.push_back(argv[8 + 2 * N + i]);
    r.finalIngredients.push_back(argv[8 + 3 * N + i]);
  }
  const int b = static_cast<int>(4 * N);
  r.DENE = parseFiniteNumber(argv, b + 8, "dene");
  require(r.DENE >= 0, b + 8, "dene", ">= 0", argv);
  r.temp = parseFiniteNumber(argv, b + 9, "temp");
  require(r.temp >= 0, b + 9, "temp", ">= 0", argv);
  r.ei1 = parseFiniteNumber(argv, b + 10, "ei1");
  r.ei2 = parseFiniteNumber(argv, b + 11, "ei2");
  r.npi = parseWholeNumber(argv, b + 12, "npi");
  require(r.npi >= 1, b + 12, "npi", ">= 1", argv);
  r.e1 = parseFiniteNumber(argv, b + 13, "e1");
  r.e2 = parseFiniteNumber(argv, b + 14, "e2");
  r.np = parseWholeNumber(argv, b + 15, "np");
  require(r.np >= 1, b + 15, "np", ">= 1", argv);
  // The emitted energies are the incoming ones plus the offsets.
  const double largest = std::max(std::fabs(r.ei1), std::fabs(r.ei2)) + std::max(std::fabs(r.e1), std::fabs(r.e2));
  if (!gridIsFinite(r.npi, r.ei1, r.ei2) || !gridIsFinite(r.np, r.e1, r.e2) || !std::isfinite(largest))
    throw CommandLineError("items " + std::to_string(b + 10) + " to " + std::to_string(b + 15) +
                     " (ei1, ei2, npi, e1, e2, np): the grids' energies overflow a double");
  r.intermediateBroadeningFile = argv[b + 16];
  r.finalBroadeningFile = argv[b + 17];
  r.nit = parseWholeNumber(argv, b + 18, "maxit");
  require(r.nit >= 1, b + 18, "maxit", ">= 1", argv);
  r.tole = parseFiniteNumber(argv, b + 19, "tol");
  // A tolerance of 1 or more is met by the zero vector: every spectrum would be 0.
  require(r.tole > 0 && r.tole < 1, b + 19, "tol", "> 0 and < 1", argv);
  return r;
}
