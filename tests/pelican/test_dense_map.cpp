// pelican's maps against an independent dense Kramers-Heisenberg computation, file
// by file: several thermally populated states, a degenerate ground doublet at
// temp = 0, and single-point grids.
#include <gtest/gtest.h>

#include "support/kramers_heisenberg.h"

using namespace test_support;

namespace {

struct Case {
  const char* name;
  bool doublet;  // ground Hamiltonian made of two equal blocks: every level twice
  double temp, DENE;
  int npi, np;
  int minAccepted;  // the thermal cut must keep at least these states
};

// The random problem of a case with its grids and thermal settings.
MapProblem caseMap(const Case& c) {
  MapProblem m = randomMap(24, 40, 30, c.doublet, 1234);
  m.temp = c.temp;
  m.DENE = c.DENE;
  m.ei1 = -0.4;
  m.ei2 = 0.8;
  m.npi = c.npi;
  m.e1 = -1.5;
  m.e2 = 0.3;
  m.np = c.np;
  return m;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DenseMap : public ::testing::TestWithParam<Case> {};

TEST_P(DenseMap, FilesMatchTheKramersHeisenbergSum) {
  const Case& c = GetParam();
  RunFolder dir;
  const MapProblem m = caseMap(c);
  int accepted = 0;
  const auto expectedFiles = denseMap(m, &accepted);
  ASSERT_GE(accepted, c.minAccepted) << "the random problem no longer has several accepted states";

  const RunResult e = pelican(dir.dir, writeMap(dir, m));
  ASSERT_EQ(e.status, 0) << e.err;

  compareMap(dir, expectedFiles, c.np);
  EXPECT_EQ(expectedFiles.size(), 4u * c.npi);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DenseMap,
    ::testing::Values(Case{"thermal", false, 0.05, 1.5, 3, 9, 2},
                      Case{"doublet_at_zero_temperature", true, 0.0, 0.5, 2, 7, 2},
                      Case{"single_points", false, 0.05, 1.5, 1, 1, 2}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
