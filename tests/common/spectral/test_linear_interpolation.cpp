// Broadening tables: linear interpolation, end values, refusal of bad tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include <string>

#include "io/input_error.h"
#include "support/temp_dir.h"
#include "spectral/Linear_Interpolation.h"

namespace {

// The seven lines written hold four rows; the comment, the indented comment and the blank line
// must not count. The rows also mix tabs, runs of spaces, an extra column, a CRLF ending and the
// number forms 2 and 1e-3.
TEST(Linear_Interpolation, InterpolatesInsideAndHoldsEndsOutside) {
  const TempDir tempDir("litest");
  const std::string path = tempDir / "b.txt";
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // closed before read_file opens the path.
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
  struct Case {
    double e, g;
  };
  // At 0.1, a fifth of the way from 0.0 to 0.5, the value is 0.0037 + 0.2 * 0.0073 = 0.00516; at
  // 1.25, halfway from 0.5 to 2, it is 0.006. The energies -5 and 40 lie outside the table and
  // take its end values.
  for (const Case c : {Case{-5.0, 0.0037}, Case{-1.0, 0.0037}, Case{-0.3, 0.0037}, Case{0.25, 0.5 * (0.0037 + 0.0110)},
                       Case{0.1, 0.0037 + 0.2 * (0.0110 - 0.0037)}, Case{0.5, 0.0110},
                       Case{1.25, 0.0110 + 0.5 * (1e-3 - 0.0110)}, Case{2.0, 1e-3}, Case{40.0, 1e-3}})
    EXPECT_NEAR(t(c.e), c.g, 1e-15) << c.e;
}

// A single row has no neighbour to form a slope with, so its width must come back unchanged,
// compared exactly, on both sides.
TEST(Linear_Interpolation, OneRowIsConstant) {
  const TempDir tempDir("litest");
  const std::string path = tempDir / "one.txt";
  std::ofstream(path) << "0.3 0.02\n";
  Linear_Interpolation<double, double> t;
  t.read_file(path, 2, 1);
  EXPECT_EQ(t(-10.0), 0.02);
  EXPECT_EQ(t(10.0), 0.02);
}

TEST(Linear_Interpolation, BadTablesNameFileAndLine) {
  const TempDir tempDir("litest");
  const std::string& dir = tempDir.path();
  struct Case {
    const char* name;
    // A std::string because the "zeros" text consists of NUL bytes, which a C string would cut to
    // nothing.
    std::string text;
    const char* expected;  // text the message must contain
  };
  const Case cases[] = {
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
      // neighbouring energies further apart than the largest double, a slope beyond it
      {"hugestep", "-1e308 1\n1e308 2\n", "line 2: the step from the previous energy is too large"},
      {"steep", "0 1\n1e-300 1e10\n", "line 2: the width changes too steeply"},
      // a line without end (as /dev/zero gives) is refused, not read on
      {"zeros", std::string((16 << 20) + 1, '\0'), "line 1: line longer than 16 MiB"},
      {"longcomment", "0 0.1\n#" + std::string(16 << 20, ' ') + "\n1 0.2\n", "line 2: line longer than 16 MiB"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.text;
    Linear_Interpolation<double, double> t;
    try {
      t.read_file(path, 2, 1);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << " accepted";
    } catch (const InputError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(path), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
    // A refused table must stay empty even when good rows came before the bad one, as in "onecol".
    EXPECT_EQ(t.DIM, 0) << c.name;
  }
  Linear_Interpolation<double, double> t;
  EXPECT_THROW(t.read_file(dir + "/missing", 2, 1), InputError);
}

// A pipe (with no writer, opening it would wait for ever), a device or a folder
// is refused by its type before it is opened, and the message says which.
TEST(Linear_Interpolation, SpecialFilesAreRefusedByType) {
  const TempDir tempDir("litest");
  const std::string fifo = tempDir / "pipe";
  // Asserted because without the pipe the first case would only test a missing file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, reason;
  };
  for (const Case& c : {Case{fifo, "it is a pipe"}, Case{"/dev/null", "it is a device"},
                        Case{tempDir.path(), "it is a folder"}}) {
    Linear_Interpolation<double, double> t;
    try {
      t.read_file(c.path, 2, 1);
      ADD_FAILURE() << c.path << " accepted";
    } catch (const InputError& e) {
      // The whole message is compared here, so the path and the reason must both match exactly.
      EXPECT_EQ(std::string(e.what()), "cannot open broadening table \"" + c.path + "\": " + c.reason);
    }
    EXPECT_EQ(t.DIM, 0);
  }
}

}  // namespace
