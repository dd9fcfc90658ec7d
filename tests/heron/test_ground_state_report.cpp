// The ground-state report of heron against values known in closed form: without
// 3d spin-orbit, an exchange field along z picks the state of lowest Sz of the
// ground term, so high-spin Co2+ (4T1g) has S = 3/2, Sz = -3/2, low-spin Co2+
// (2Eg, large 10Dq) S = 1/2, Sz = -1/2, and Mn2+ (6A1g, from 6S) S = 5/2, L = 0,
// Sz = -5/2. Weights sum to one; Jz = Sz + Lz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Case {
  const char* ion;
  const char* configuration;
  const char* excited;
  double tenDq;
  double S, Sz;
  double L;  // < 0: not known in closed form
};

TEST(GroundStateReport, SpinOfHighAndLowSpinIons) {
  for (const Case c : {Case{"Co", "[Ar] 3d7", "[Ar] 2p5 3d8", 0.8, 1.5, -1.5, -1.0},
                       Case{"Co", "[Ar] 3d7", "[Ar] 2p5 3d8", 4.0, 0.5, -0.5, -1.0},
                       Case{"Mn", "[Ar] 3d5", "[Ar] 2p5 3d6", 1.0, 2.5, -2.5, 0.0}}) {
    SCOPED_TRACE(std::string(c.ion) + " 10Dq = " + std::to_string(c.tenDq));
    const TempDir dir("ground_");
    std::ofstream(dir / "ion.toml") << "element = \"" << c.ion << "\"\nactive = [\"2p\", \"3d\"]\nslater_scale = 0.8\n"
                                    << "[initial]\nconfiguration = \"" << c.configuration
                                    << "\"\n[initial.parameters]\n\"zeta(3d)\" = 0.0\n[final]\nconfiguration = \""
                                    << c.excited << "\"\n[crystal_field]\nsymmetry = \"Oh\"\ntenDq = " << c.tenDq
                                    << "\n[field]\nexchange = 0.01\n";
    const std::string command = "cd '" + dir.path() + "' && '" + std::string(PROGRAM_DIR) +
                                "/heron' ion.toml out > out.txt 2> summary.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "out/ground_state.json");
    const auto report = nlohmann::json::parse(in);
    ASSERT_GE(report["states"].size(), 1u);
    double weights = 0;
    for (const auto& s : report["states"]) {
      weights += s["weight"].get<double>();
      EXPECT_NEAR(s["Jz"].get<double>(), s["Sz"].get<double>() + s["Lz"].get<double>(), 1e-9);
    }
    EXPECT_NEAR(weights, 1.0, 1e-9);
    const auto& a = report["average"];
    EXPECT_NEAR(a["S"].get<double>(), c.S, 1e-6);
    EXPECT_NEAR(a["S2"].get<double>(), c.S * (c.S + 1), 1e-6);
    EXPECT_NEAR(a["Sz"].get<double>(), c.Sz, 1e-6);
    if (c.L >= 0) EXPECT_NEAR(a["L"].get<double>(), c.L, 1e-6);
    EXPECT_FALSE(a.contains("Sz_metal"));
    std::ifstream summary(dir / "summary.txt");
    const std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    char expected[64];
    std::snprintf(expected, sizeof expected, "S = %.3f", c.S);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
}

}  // namespace
