// The [spectrum] keys as heron passes them on: per-edge widths into the
// broadening table (energies less the shift, in file units), the shift, the
// Gaussian and the spectrometer resolution into run.sh, the absorption range and
// points onto osprey's command line, the map's incoming range
// and step and its loss range onto pelican's command line, the polarisations
// onto osprey's runs; and the default map over the main edge only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "spectral/Linear_Interpolation.h"
#include "support/temp_dir.h"

namespace {

const char* kIon = R"toml(element = "Ni"
active = ["2p", "3d"]
[initial]
configuration = "[Ar] 3d8"
[final]
configuration = "[Ar] 2p5 3d9"
[final.parameters]
"edge" = 860.0
"zeta(2p)" = 11.5
)toml";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the ion with `spectrum` as its [spectrum] table; returns run.sh.
std::string runScript(const TempDir& dir, const std::string& spectrum) {
  std::ofstream(dir / "ion.toml") << kIon << "[spectrum]\n" << spectrum;
  const std::string command =
      "cd '" + dir.path() + "' && '" + std::string(PROGRAM_DIR) + "/heron' ion.toml out > out.txt 2> err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir / "err.txt");
  return readFile(dir / "out/run.sh");
}

// The words of the line of run.sh that runs `program`.
std::vector<std::string> commandWords(const std::string& script, const std::string& program) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("\"$BIN/" + program + "\"", 0) == 0) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      return w;
    }
  return {};
}

TEST(SpectrumKeys, ReachTheBroadeningTableAndTheCommandLines) {
  const TempDir dir("keys_");
  const std::string script = runScript(dir, R"toml(broadening = [[852.0, 0.2], [870.0, 0.6]]
shift = -2.0
gaussian = 0.35
range = [848.0, 878.0]
points = 600
polarisations = ["linear"]
rixs_incoming = [851.0, 855.0]
rixs_step = 0.25
rixs_loss = [-0.5, 9.5]
rixs_resolution = 0.08
)toml");
  Linear_Interpolation<double, double> table;
  table.read_file(dir / "out/broadening.txt", 2, 1);
  ASSERT_EQ(table.DIM, 2);
  EXPECT_NEAR(table.x[0], 854.0 / 27.2, 1e-14);
  EXPECT_NEAR(table.x[1], 872.0 / 27.2, 1e-14);
  EXPECT_NEAR(table.f[0], 0.2 / 27.2, 1e-16);
  EXPECT_NEAR(table.f[1], 0.6 / 27.2, 1e-16);
  EXPECT_NE(script.find("\nSHIFT=-2 "), std::string::npos);
  EXPECT_NE(script.find("\nGAUSSIAN=0.35 "), std::string::npos);
  EXPECT_NE(script.find("\nRIXS_RESOLUTION=0.08 "), std::string::npos);
  // Linear light only: one osprey run on the x, y, z matrices, no isotropic column.
  const auto osprey = commandWords(script, "osprey");
  ASSERT_GE(osprey.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(osprey.begin() + 1, osprey.begin() + 4),
            (std::vector<std::string>{"dipoliX.dat", "dipoliY.dat", "dipoliZ.dat"}));
  EXPECT_EQ(osprey.back(), "linear.dat");
  // ... e1 e2 np table - - result: the range less the shift.
  ASSERT_GE(osprey.size(), 8u);
  EXPECT_NEAR(std::stod(osprey[osprey.size() - 7]), 850.0 / 27.2, 1e-12);
  EXPECT_NEAR(std::stod(osprey[osprey.size() - 6]), 880.0 / 27.2, 1e-12);
  EXPECT_EQ(osprey[osprey.size() - 5], "600");
  EXPECT_EQ(script.find("\"$BIN/osprey\"", script.find("\"$BIN/osprey\"") + 1), std::string::npos);
  EXPECT_NE(script.find("--no-isotropic"), std::string::npos);
  // pelican: ... ei1 ei2 npi e1 e2 np table table nit tol (the last 10 items).
  const auto pelican = commandWords(script, "pelican");
  ASSERT_GE(pelican.size(), 11u);
  const auto item = [&](int fromEnd) { return std::stod(pelican[pelican.size() - fromEnd]); };
  EXPECT_NEAR(item(10), 853.0 / 27.2, 1e-12);  // incoming energies less the shift
  EXPECT_NEAR(item(9), 857.0 / 27.2, 1e-12);
  EXPECT_EQ(pelican[pelican.size() - 8], "17");  // (857 - 853) / 0.25 + 1
  EXPECT_NEAR(item(7), -9.5 / 27.2, 1e-12);     // offsets = -loss
  EXPECT_NEAR(item(6), 0.5 / 27.2, 1e-12);
}

TEST(SpectrumKeys, DefaultMapCoversTheMainEdgeOnly) {
  const TempDir dir("keys_");
  const std::string script = runScript(dir, "broadening = 0.2\n");
  const auto pelican = commandWords(script, "pelican");
  ASSERT_GE(pelican.size(), 11u);
  const double first = std::stod(pelican[pelican.size() - 10]) * 27.2;
  const double last = std::stod(pelican[pelican.size() - 9]) * 27.2;
  const auto osprey = commandWords(script, "osprey");
  const double e1 = std::stod(osprey[osprey.size() - 7]) * 27.2, e2 = std::stod(osprey[osprey.size() - 6]) * 27.2;
  // The absorption grid spans both edges (L2 some 1.5 zeta(2p) = 17 eV above L3);
  // the map starts at the lowest transition and ends below the L2 edge.
  EXPECT_GT(e2 - e1, 20.0);
  EXPECT_NEAR(first, e1 + 10 * 0.2 - 2 * 0.2, 1e-9);
  EXPECT_LT(last - first, e2 - e1 - 17.0);
  EXPECT_GT(last - first, 2.0);
  EXPECT_EQ(std::stoi(pelican[pelican.size() - 8]), std::min(60, 1 + int(std::ceil((last - first) / 0.1))));
}

}  // namespace
