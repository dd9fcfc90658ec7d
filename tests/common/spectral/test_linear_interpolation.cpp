// Broadening tables: linear interpolation, end values, refusal of bad tables.
#include <gtest/gtest.h>
#include <fstream>
#include <string>

#include "io/input_error.h"
#include "support/temp_dir.h"
#include "spectral/Linear_Interpolation.h"

namespace {

TEST(Linear_Interpolation, InterpolatesInsideAndHoldsEndsOutside) {
  const CartellaTemporanea cartella("litest");
  const std::string path = cartella / "b.txt";
  std::ofstream(path) << "# energy   half-width (Hartree)\n"
                         "\n"
                         "-1.0\t0.0037   extra column\n"
                         "   # an indented comment\n"
                         "0.0        0.0037\n"
                         "0.5        0.0110\r\n"
                         "2          1e-3\n";
  Linear_Interpolation<double, double> t;
  EXPECT_EQ(t.DIM, 0);
  t.read_file(path, 2, 1);
  ASSERT_EQ(t.DIM, 4);
  struct Caso {
    double e, g;
  };
  for (const Caso c : {Caso{-5.0, 0.0037}, Caso{-1.0, 0.0037}, Caso{-0.3, 0.0037}, Caso{0.25, 0.5 * (0.0037 + 0.0110)},
                       Caso{0.1, 0.0037 + 0.2 * (0.0110 - 0.0037)}, Caso{0.5, 0.0110},
                       Caso{1.25, 0.0110 + 0.5 * (1e-3 - 0.0110)}, Caso{2.0, 1e-3}, Caso{40.0, 1e-3}})
    EXPECT_NEAR(t(c.e), c.g, 1e-15) << c.e;
}

TEST(Linear_Interpolation, OneRowIsConstant) {
  const CartellaTemporanea cartella("litest");
  const std::string path = cartella / "one.txt";
  std::ofstream(path) << "0.3 0.02\n";
  Linear_Interpolation<double, double> t;
  t.read_file(path, 2, 1);
  EXPECT_EQ(t(-10.0), 0.02);
  EXPECT_EQ(t(10.0), 0.02);
}

TEST(Linear_Interpolation, BadTablesNameFileAndLine) {
  const CartellaTemporanea cartella("litest");
  const std::string& dir = cartella.percorso();
  struct Caso {
    const char* nome;
    std::string testo;
    const char* atteso;  // text the message must contain
  };
  const Caso casi[] = {
      {"onecol", "0 0.1\n1\n", "line 2:"},
      {"badenergy", "# c\nx 0.1\n", "line 2:"},
      {"badwidth", "0 0.1\n1 0.2z\n", "line 2:"},
      {"equal", "0 0.1\n\n0 0.2\n", "line 3:"},
      {"decreasing", "0 0.1\n-1 0.2\n", "line 2:"},
      {"zerowidth", "0 0.1\n1 0\n", "line 2:"},
      {"negwidth", "0 -0.1\n", "line 1:"},
      {"tinywidth", "0 0.1\n1 1e-400\n", "line 2: the width must be > 0"},  // reads as 0
      {"hugewidth", "0 0.1\n1 1e400\n", "line 2: width \"1e400\" is not a number"},
      {"empty", "# nothing\n\n", "no rows"},
      // a line without end (as /dev/zero gives) is refused, not read on
      {"zeros", std::string((16 << 20) + 1, '\0'), "line 1: line longer than 16 MiB"},
      {"longcomment", "0 0.1\n#" + std::string(16 << 20, ' ') + "\n1 0.2\n", "line 2: line longer than 16 MiB"},
  };
  for (const Caso& c : casi) {
    const std::string path = dir + "/" + c.nome;
    std::ofstream(path, std::ios::binary) << c.testo;
    Linear_Interpolation<double, double> t;
    try {
      t.read_file(path, 2, 1);
      ADD_FAILURE() << c.nome << " accepted";
    } catch (const InputError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(path), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.atteso), std::string::npos) << msg;
    }
    EXPECT_EQ(t.DIM, 0) << c.nome;
  }
  Linear_Interpolation<double, double> t;
  EXPECT_THROW(t.read_file(dir + "/missing", 2, 1), InputError);
}

}  // namespace
