// Element symbols and noble-gas cores.
#include "heron/atom/atomic_data.h"

#include "io/input_error.h"

#include <gtest/gtest.h>

TEST(AtomicData, SymbolsAndNuclearCharges) {
  const std::pair<const char*, int> known[] = {{"H", 1}, {"Sc", 21}, {"Ni", 28}, {"Gd", 64}, {"U", 92}, {"Og", 118}};
  for (const auto& [symbol, Z] : known) EXPECT_EQ(atomicNumber(symbol), Z) << symbol;
  for (int Z = 1; Z <= 118; ++Z) EXPECT_EQ(atomicNumber(elementSymbol(Z)), Z);
  for (const char* bad : {"ni", "NI", "Xx", ""}) EXPECT_THROW(atomicNumber(bad), InputError) << bad;
  EXPECT_THROW(elementSymbol(0), InputError);
  EXPECT_THROW(elementSymbol(119), InputError);
}

// Each core is the closed-shell ground configuration of its noble gas: full
// subshells only, as many electrons as the gas's nuclear charge.
TEST(AtomicData, NobleGasCores) {
  const std::pair<const char*, int> cores[] = {{"[He]", 2}, {"[Ne]", 10}, {"[Ar]", 18}, {"[Kr]", 36}, {"[Xe]", 54}};
  for (const auto& [name, electrons] : cores) {
    double total = 0.0;
    for (const Subshell& s : closedCore(name)) {
      EXPECT_EQ(s.occupation, 2 * (2 * s.l + 1)) << name;
      total += s.occupation;
    }
    EXPECT_EQ(total, electrons) << name;
  }
  EXPECT_THROW(closedCore("[Rn]"), InputError);
  EXPECT_THROW(closedCore("Ar"), InputError);
}
