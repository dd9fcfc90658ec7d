// rixs_maps as a program: pelican-like files in, one map per polarisation
// channel and their sum out, in eV, shifted, with the spectrometer's Gaussian
// along the loss; and its refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// The arguments go to the shell unquoted, so a test can pass several words or quote one itself, as
// in --title 'Ni2+ map'. Each run overwrites out.txt and err.txt in dir, so err.txt must be read
// before the next run.
int runIn(const std::string& dir, const std::string& args) {
  const std::string command =
      "cd '" + dir + "' && '" + std::string(PROGRAM_DIR) + "/rixs_maps' " + args + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Channel c at incoming energy number e: a Lorentzian of half width 0.2 eV at a
// loss of (1 + c) eV, of height (1 + e); offsets 0.005 .. -0.5 Hartree,
// descending as pelican writes them for a descending grid.
double value(int c, int e, double lossEV) { return (1.0 + e) * 0.2 / (std::pow(lossEV - 1.0 - c, 2) + 0.04); }

// The numbers in the file names: absorbed, then emitted polarisation. The order matches the
// channel list of the first test, so index c here is maps[c] there: {0, 1} is plus_z.
const int kPairs[4][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};
// In Hartree, with no more digits than "%e" prints, so the file names hold these values exactly.
const double kIncoming[2] = {3.143192e+01, 3.144106e+01};

void writeFolder(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (int c = 0; c < 4; ++c)
    for (int e = 0; e < 2; ++e) {
      char name[80];
      std::snprintf(name, sizeof name, "/fluorescence_%d_%d_%e", kPairs[c][0], kPairs[c][1], kIncoming[e]);
      FILE* f = std::fopen((folder + name).c_str(), "w");
      for (int m = 0; m <= 2000; ++m) {
        // From 0.005 at m = 0 to -0.5 at m = 2000: losses from -0.136 to 13.6 eV in steps of about
        // 0.007 eV.
        const double offset = 0.005 - 0.505 * m / 2000.0;
        std::fprintf(f, "%e %e\n", offset, value(c, e, -offset * 27.2));
      }
      std::fclose(f);
    }
}

struct Map {
  std::vector<std::string> comments;
  std::string header;
  std::vector<std::vector<double>> rows;  // incoming, loss, intensity
  int blankLines = 0;
};

// The first line that is neither a comment nor blank becomes the header, and later ones are rows.
// A number missing from a row reads as 0.
Map readMap(const std::string& path) {
  std::ifstream in(path);
  Map m;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) == 0) m.comments.push_back(line.substr(2));
    else if (line.empty()) ++m.blankLines;
    else if (m.header.empty()) m.header = line;
    else {
      std::istringstream w(line);
      std::vector<double> r(3);
      w >> r[0] >> r[1] >> r[2];
      m.rows.push_back(r);
    }
  }
  return m;
}

TEST(RixsMaps, OneMapPerChannelAndTheirSum) {
  const TempDir dir("rixs_maps_");
  writeFolder(dir / "rixs");
  ASSERT_EQ(runIn(dir.path(), "--shift -1.5 --resolution 0.3 --title 'Ni2+ map' rixs map"), 0)
      << readFile(dir / "err.txt");
  std::vector<Map> maps;
  for (const char* channel : {"plus_xy", "plus_z", "minus_xy", "minus_z", "sum"}) maps.push_back(readMap(dir / ("map_" + std::string(channel) + ".dat")));
  EXPECT_EQ(maps[1].comments, (std::vector<std::string>{"Ni2+ map", "absorbed D+, emitted Dz"}));
  EXPECT_EQ(maps[4].comments[1], "sum of the four polarisation channels");
  for (const Map& m : maps) {
    EXPECT_EQ(m.header, "incoming_eV loss_eV intensity");
    // The two incoming energies follow one another, so offset m of energy e is row e * 2001 + m.
    ASSERT_EQ(m.rows.size(), 2u * 2001u);
    EXPECT_EQ(m.blankLines, 2);
    // 31.43192 * 27.2 - 1.5 = 853.448 eV: the shift moves the incoming energy and leaves the loss
    // alone.
    EXPECT_NEAR(m.rows[0][0], kIncoming[0] * 27.2 - 1.5, 1e-5);
    EXPECT_NEAR(m.rows[2001][0], kIncoming[1] * 27.2 - 1.5, 1e-5);
    EXPECT_NEAR(m.rows[0][1], -0.005 * 27.2, 1e-5);  // losses ascending
    EXPECT_NEAR(m.rows[2000][1], 0.5 * 27.2, 1e-5);
  }
  for (std::size_t r = 0; r < maps[4].rows.size(); ++r) {
    const double sum = maps[0].rows[r][2] + maps[1].rows[r][2] + maps[2].rows[r][2] + maps[3].rows[r][2];
    // The tolerance is relative because the intensities span orders of magnitude between peak and
    // tail.
    EXPECT_NEAR(maps[4].rows[r][2], sum, 1e-8 * sum);
  }
  // Channel c, energy e: the Gaussian keeps the line's area along the loss and
  // lowers its peak, which stays at (1 + c) eV.
  for (int c = 0; c < 4; ++c)
    for (int e = 0; e < 2; ++e) {
      double area = 0, before = 0, peak = 0, at = 0;
      // Starting one row into the block keeps the trapezoids from joining the last loss of one
      // energy to the first of the next.
      for (int m = e * 2001 + 1; m < (e + 1) * 2001; ++m) {
        const auto &a = maps[c].rows[m - 1], &b = maps[c].rows[m];
        area += 0.5 * (a[2] + b[2]) * (b[1] - a[1]);
        // The unbroadened line is integrated on the same printed losses, so the error of the
        // trapezoids largely cancels in the ratio.
        before += 0.5 * (value(c, e, a[1]) + value(c, e, b[1])) * (b[1] - a[1]);
        if (b[2] > peak) peak = b[2], at = b[1];
      }
      EXPECT_NEAR(area / before, 1.0, 2e-3) << c << " " << e;
      EXPECT_NEAR(at, 1.0 + c, 0.01) << c << " " << e;
      // The unbroadened height is (1 + e) * 0.2 / 0.04, that is 5 and 10, so the peaks must stay
      // below 4 and 8.
      EXPECT_LT(peak, 0.8 * value(c, e, 1.0 + c));
    }
}

// Each spoiled folder starts complete and has one file changed, so only that fault can cause the
// refusal.
TEST(RixsMaps, RefusesFoldersItCannotMapWithoutWriting) {
  const TempDir dir("rixs_maps_");
  writeFolder(dir / "rixs");
  std::filesystem::create_directories(dir / "empty");
  writeFolder(dir / "uneven");
  // Two offsets here against 2001 in the other files.
  std::ofstream(dir / ("uneven/fluorescence_2_1_" + std::string("3.144106e+01"))) << "0.0 1.0\n-0.1 2.0\n";
  // The leading slash lets the name be appended to a folder's path, and also anchors it in the
  // expected messages.
  const std::string first = "/fluorescence_0_0_3.143192e+01";
  writeFolder(dir / "trailing");
  std::ofstream(dir / "trailing" + first) << "0.0 1.0\n-0.1 2.0 3.0\n";
  writeFolder(dir / "repeated");
  std::ofstream(dir / "repeated" + first) << "0.0 1.0\n-0.1 2.0\n-0.1 2.0\n";
  writeFolder(dir / "twice");
  // 31.43192 and 3.143192e+01 are the same number spelled differently, so the names differ but the
  // energy is repeated.
  std::ofstream(dir / "twice/fluorescence_0_0_31.43192") << "0.0 1.0\n";
  writeFolder(dir / "pipe");
  // mkfifo fails on an existing name, so the regular file has to go first.
  std::filesystem::remove(dir / "pipe" + first);
  ASSERT_EQ(mkfifo((dir / "pipe" + first).c_str(), 0600), 0);
  struct Case {
    std::string args, message;
  };
  for (const Case& c : {Case{"empty map", "empty: no file fluorescence_0_0_<energy>"},
                        Case{"uneven map", "its energy offsets differ"},
                        Case{"trailing map", first + ": line 2: expected two finite numbers"},
                        Case{"repeated map", first + ": line 3: the energy offsets are not strictly monotonic"},
                        Case{"twice map", ": a second file for the incoming energy of "},
                        Case{"pipe map", first + ": cannot open for reading: it is a pipe"},
                        Case{"--resolution -0.1 rixs map", "--resolution"}, Case{"rixs", "expected the folder"},
                        Case{"--colour 1 rixs map", "unknown option '--colour'"}}) {
    EXPECT_EQ(runIn(dir.path(), c.args), 1) << c.args;
    EXPECT_NE(readFile(dir / "err.txt").find(c.message), std::string::npos) << c.args << ": " << readFile(dir / "err.txt");
    // All cases share the prefix "map" and one folder, so a map written by any of them would show
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir / "map_sum.dat")) << c.args;
  }
}

// An incoming energy of hundreds of digits in "%.6f" is written whole, each
// line with its loss and intensity.
TEST(RixsMaps, HugeIncomingEnergiesAreWrittenWhole) {
  const TempDir dir("rixs_maps_");
  std::filesystem::create_directories(dir / "rixs");
  for (const auto& pair : kPairs)
    std::ofstream(dir / ("rixs/fluorescence_" + std::to_string(pair[0]) + "_" + std::to_string(pair[1]) + "_1e300"))
        << "0.5 2.0\n0.25 4.0\n";
  ASSERT_EQ(runIn(dir.path(), "rixs map"), 0) << readFile(dir / "err.txt");
  // 2.72e301 takes 302 digits, a point and 6 decimals: 309 characters, within the 400.
  char photon[400];
  std::snprintf(photon, sizeof photon, "%.6f", 1e300 * 27.2);
  std::istringstream lines(readFile(dir / "map_sum.dat"));
  std::string line;
  // Skips the comment line and the header; with no --title there is just one comment.
  for (int k = 0; k < 2; ++k) std::getline(lines, line);
  // Offsets 0.5 and 0.25 give losses -13.6 and -6.8 eV; four equal channels sum to 4 * 2 = 8 and 4
  // * 4 = 16.
  for (const double loss : {-13.6, -6.8}) {
    std::getline(lines, line);
    ASSERT_EQ(line.rfind(photon, 0), 0u) << line;
    // The energy is cut off as text, so the loss and intensity are parsed on their own and a
    // truncated line fails to yield both.
    std::istringstream words(line.substr(std::string(photon).size()));
    double l = 0, intensity = 0;
    EXPECT_TRUE(words >> l >> intensity) << line;
    EXPECT_EQ(l, loss);
    EXPECT_EQ(intensity, loss == -13.6 ? 8.0 : 16.0);
  }
}

}  // namespace
