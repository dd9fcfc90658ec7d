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

std::string nomeItem(int i, const char* quale) {
  return "item " + std::to_string(i) + " (" + quale + ")";
}

// A whole decimal integer that fits an int, nothing else in the item.
int intero(const char* s, int i, const char* quale) {
  errno = 0;
  char* fine = nullptr;
  const long v = std::strtol(s, &fine, 10);
  if (fine == s || *fine != '\0') throw ErroreRiga(nomeItem(i, quale) + ": \"" + s + "\" is not a whole number");
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
    throw ErroreRiga(nomeItem(i, quale) + ": \"" + s + "\" is out of range for a whole number");
  return static_cast<int>(v);
}

// A finite decimal number, nothing else in the item.
double reale(const char* s, int i, const char* quale) {
  char* fine = nullptr;
  const double v = std::strtod(s, &fine);
  if (fine == s || *fine != '\0' || !std::isfinite(v))
    throw ErroreRiga(nomeItem(i, quale) + ": \"" + s + "\" is not a finite number");
  return v;
}

double nonNegativo(const char* s, int i, const char* quale) {
  const double v = reale(s, i, quale);
  if (v < 0.0) throw ErroreRiga(nomeItem(i, quale) + ": " + s + " is negative");
  return v;
}

}  // namespace

RigaComando leggiRigaComando(int argc, const char* const* argv) {
  if (argc < 5)
    throw ErroreRiga("too few items: " + std::to_string(argc - 1) +
                     " given, the ingredient count is item 4");
  RigaComando r;
  r.nh = intero(argv[4], 4, "number of ingredients");
  if (r.nh < 0) throw ErroreRiga(nomeItem(4, "number of ingredients") + ": " + argv[4] + " is negative");
  const long corto = 3L * r.nh + 11;
  if (argc != corto && argc != corto + 3)
    throw ErroreRiga("wrong number of items: " + std::to_string(argc - 1) + " given, " +
                     std::to_string(corto - 1) + " or " + std::to_string(corto + 2) +
                     " expected for " + std::to_string(r.nh) + " ingredients");
  for (int i = 0; i < 3; ++i) r.dipoli[i] = argv[i + 1];
  for (int i = 0; i < r.nh; ++i) {
    r.basi.push_back(argv[5 + 2 * i]);
    r.pesi.push_back(reale(argv[6 + 2 * i], 6 + 2 * i, "weight"));
    r.eccitati.push_back(argv[5 + 2 * r.nh + i]);
  }
  const int b = 3 * r.nh + 5;
  r.DENE = nonNegativo(argv[b], b, "dene");
  r.temp = nonNegativo(argv[b + 1], b + 1, "temp");
  r.e1 = reale(argv[b + 2], b + 2, "e1");
  r.e2 = reale(argv[b + 3], b + 3, "e2");
  r.np = intero(argv[b + 4], b + 4, "np");
  if (r.np < 1) throw ErroreRiga(nomeItem(b + 4, "np") + ": " + argv[b + 4] + " is below 1");
  if (!grigliaFinita(r.np, r.e1, r.e2, 27.2))
    throw ErroreRiga("items " + std::to_string(b + 2) + " to " + std::to_string(b + 4) +
                     " (e1, e2, np): the grid's energies in eV overflow a double");
  r.fileallargamenti = argv[b + 5];
  r.risultato = argc == corto ? "risultato" : argv[b + 8];
  return r;
}
