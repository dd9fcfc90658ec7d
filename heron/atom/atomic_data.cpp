// Element symbols and noble-gas cores.
#include "heron/atom/atomic_data.h"

#include "io/input_error.h"

#include <array>

namespace {

// The position in this table is the nuclear charge less one: "H" at 0 is Z = 1 and "Fe" at 25 is Z
// = 26. Both lookups below rely on this, so no entry may be moved, dropped or inserted.
const std::array<const char*, 118> kSymbols = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db",
    "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

}  // namespace

int atomicNumber(const std::string& symbol) {
  // The comparison is exact and case-sensitive: "fe" and an empty string both run through the
  // whole table and end in the throw.
  for (std::size_t i = 0; i < kSymbols.size(); ++i)
    if (symbol == kSymbols[i]) return static_cast<int>(i) + 1;
  throw InputError("unknown chemical element \"" + symbol + "\"");
}

std::string elementSymbol(int Z) {
  // Checked before indexing because operator[] does no range check; Z = 0 would read position -1.
  if (Z < 1 || Z > static_cast<int>(kSymbols.size()))
    throw InputError("no chemical element has nuclear charge " + std::to_string(Z));
  return kSymbols[Z - 1];
}

std::vector<Subshell> closedCore(const std::string& core) {
  // Entries are {n, l, occupation}, each filled to 2(2l+1), so the five cores hold 2, 10, 18, 36
  // and 54 electrons.
  const std::vector<Subshell> he = {{1, 0, 2}};
  const std::vector<Subshell> ne = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}};
  const std::vector<Subshell> ar = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}, {3, 0, 2}, {3, 1, 6}};
  const std::vector<Subshell> kr = {{1, 0, 2}, {2, 0, 2}, {2, 1, 6}, {3, 0, 2},
                                    {3, 1, 6}, {3, 2, 10}, {4, 0, 2}, {4, 1, 6}};
  // 4f is not part of this core, so a configuration with 4f electrons must write that subshell
  // itself.
  const std::vector<Subshell> xe = {{1, 0, 2},  {2, 0, 2}, {2, 1, 6}, {3, 0, 2},
                                    {3, 1, 6},  {3, 2, 10}, {4, 0, 2}, {4, 1, 6},
                                    {4, 2, 10}, {5, 0, 2}, {5, 1, 6}};
  if (core == "[He]") return he;
  if (core == "[Ne]") return ne;
  if (core == "[Ar]") return ar;
  if (core == "[Kr]") return kr;
  if (core == "[Xe]") return xe;
  throw InputError("unknown closed core \"" + core + "\" (expected [He], [Ne], [Ar], [Kr] or [Xe])");
}
