// absorption_table as a program: osprey-like result files in, the named table
// out (shift, Gaussian with its area kept, isotropic sum, dichroism), and its
// refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

int runIn(const std::string& dir, const std::string& args) {
  const std::string command = "cd '" + dir + "' && '" + std::string(PROGRAM_DIR) + "/absorption_table' " + args +
                              " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Unit area over the whole axis; the peak is 1 / (pi * halfWidth), about 1.59 for a half width of
// 0.2.
double lorentzian(double e, double centre, double halfWidth) {
  return halfWidth / M_PI / ((e - centre) * (e - centre) + halfWidth * halfWidth);
}

// An osprey-like file: energies 840 .. 880 eV, three columns of lines.
void writeResult(const std::string& path, const double (&weights)[3]) {
  FILE* f = std::fopen(path.c_str(), "w");
  for (int i = 0; i <= 4000; ++i) {
    const double e = 840.0 + 0.01 * i;
    std::fprintf(f, "%.10e", e);
    // Every column carries the same unit line at 866 eV, so only the line at 855 eV tells the
    // columns apart and the second one cancels in a difference of two columns. 17 decimals in
    // exponent form keep each double exactly.
    for (double w : weights) std::fprintf(f, " %.17e", w * lorentzian(e, 855.0, 0.2) + lorentzian(e, 866.0, 0.4));
    std::fprintf(f, "\n");
  }
  std::fclose(f);
}

// names[c] heads entry c of each row, with the energy in column 0. `title` stays empty when the
// table has none, and `settings` keeps its leading "# ".
struct Table {
  std::string title, settings;
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;
  // Gives -1 for a name that is not there, which is no valid index for area() or a row.
  int column(const std::string& name) const {
    for (std::size_t c = 0; c < names.size(); ++c)
      if (names[c] == name) return static_cast<int>(c);
    return -1;
  }
  // Trapezoid rule over the energies of column 0; fewer than two rows give 0.
  double area(int c) const {
    double a = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) a += 0.5 * (rows[i][c] + rows[i - 1][c]) * (rows[i][0] - rows[i - 1][0]);
    return a;
  }
};

// The title line is optional: a first line that starts with "# shift" is already the settings
// line. An empty file makes substr throw std::out_of_range, so the tests assert the exit code
// before they read a table.
Table readTable(const std::string& path) {
  std::ifstream in(path);
  Table t;
  std::string line;
  std::getline(in, line);
  if (line.rfind("# shift", 0) != 0) {
    t.title = line.substr(2);
    std::getline(in, line);
  }
  t.settings = line;
  std::getline(in, line);
  std::istringstream names(line);
  for (std::string n; names >> n;) t.names.push_back(n);
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<double> row;
    for (double x; words >> x;) row.push_back(x);
    t.rows.push_back(row);
  }
  return t;
}

TEST(AbsorptionTable, NamedColumnsShiftedAndBroadened) {
  const TempDir dir("table_");
  writeResult(dir / "circular.dat", {3.0, 2.0, 1.0});
  // The weights stand for Dx, Dy, Dz here and for D+, Dz, D- in the circular file. Both give Dz
  // the weight 2.0, and the table has a single Dz column.
  writeResult(dir / "linear.dat", {1.5, 2.5, 2.0});
  ASSERT_EQ(runIn(dir.path(), "--circular circular.dat --linear linear.dat --shift -2.5 --gaussian 0.4 "
                              "--title 'Ni2+ test' table.dat"), 0) << readFile(dir / "err.txt");
  const Table t = readTable(dir / "table.dat");
  EXPECT_EQ(t.title, "Ni2+ test");
  EXPECT_EQ(t.settings, "# shift -2.5 eV, Gaussian FWHM 0.4 eV");
  EXPECT_EQ(t.names, (std::vector<std::string>{"energy_eV", "D+", "Dz", "D-", "Dx", "Dy", "isotropic", "XMCD"}));
  ASSERT_EQ(t.rows.size(), 4001u);
  // 840 - 2.5 = 837.5 and 880 - 2.5 = 877.5: the shift is added to the energies and no row is
  // lost.
  EXPECT_NEAR(t.rows[0][0], 837.5, 1e-9);
  EXPECT_NEAR(t.rows[4000][0], 877.5, 1e-9);
  for (const auto& r : t.rows) {
    EXPECT_NEAR(r[6], r[1] + r[2] + r[3], 1e-14 * r[1]);
    EXPECT_NEAR(r[7], r[1] - r[3], 1e-14 * r[1]);
  }
  // Each Lorentzian of area w keeps its area under the Gaussian (the window holds
  // all but its tails, the same before and after), and its peak drops.
  const double window = [] {
    // About 0.993, as the window cuts the wings 15 eV below and 25 eV above the centre.
    double a = 0;  // trapezoid of one unit line pair on the input grid
    for (int i = 1; i <= 4000; ++i) {
      const double e0 = 840.0 + 0.01 * (i - 1), e1 = e0 + 0.01;
      a += 0.005 * (lorentzian(e0, 855, 0.2) + lorentzian(e1, 855, 0.2));
    }
    return a;
  }();
  const double tail = [] {
    // The area of the whole 866 eV line inside the window, about 0.986, not just of its wings.
    double a = 0;
    for (int i = 1; i <= 4000; ++i) {
      const double e0 = 840.0 + 0.01 * (i - 1), e1 = e0 + 0.01;
      a += 0.005 * (lorentzian(e0, 866, 0.4) + lorentzian(e1, 866, 0.4));
    }
    return a;
  }();
  struct Expected {
    const char* name;
    double weight;
  };
  // For D+ the expected area is 3 * 0.993 + 0.986, about 3.97. Dy comes from the linear file, so
  // both inputs are covered.
  for (const Expected x : {Expected{"D+", 3.0}, Expected{"D-", 1.0}, Expected{"Dy", 2.5}})
    EXPECT_NEAR(t.area(t.column(x.name)) / (x.weight * window + tail), 1.0, 1e-5) << x.name;
  const int plus = t.column("D+");
  const auto peak = std::max_element(t.rows.begin(), t.rows.end(),
                                     [&](const auto& a, const auto& b) { return a[plus] < b[plus]; });
  // 855 - 2.5 = 852.5, within one grid step of 0.01 eV.
  EXPECT_NEAR((*peak)[0], 852.5, 0.011);
  EXPECT_LT((*peak)[plus], 0.8 * 3.0 * lorentzian(855, 855, 0.2));
}

TEST(AbsorptionTable, LinearAloneAndWithoutIsotropic) {
  const TempDir dir("table_");
  writeResult(dir / "linear.dat", {1.0, 2.0, 4.0});
  ASSERT_EQ(runIn(dir.path(), "--linear linear.dat t1.dat"), 0);
  const Table t = readTable(dir / "t1.dat");
  EXPECT_EQ(t.title, "");
  EXPECT_EQ(t.settings, "# shift 0 eV, Gaussian FWHM 0 eV");
  EXPECT_EQ(t.names, (std::vector<std::string>{"energy_eV", "Dx", "Dy", "Dz", "isotropic"}));
  // Row 1500 is 840 + 15 = 855 eV, the line centre, where the three columns differ most.
  EXPECT_NEAR(t.rows[1500][4], t.rows[1500][1] + t.rows[1500][2] + t.rows[1500][3], 1e-14 * t.rows[1500][3]);
  ASSERT_EQ(runIn(dir.path(), "--no-isotropic --linear linear.dat t2.dat"), 0);
  EXPECT_EQ(readTable(dir / "t2.dat").names, (std::vector<std::string>{"energy_eV", "Dx", "Dy", "Dz"}));
}

TEST(AbsorptionTable, RefusesBadCommandLinesAndFilesWithoutWriting) {
  const TempDir dir("table_");
  writeResult(dir / "good.dat", {1.0, 1.0, 1.0});
  std::ofstream(dir / "bad.dat") << "850.0 1.0 2.0\n";
  std::ofstream(dir / "repeated.dat") << "850.0 1 2 3\n850.5 1 2 3\n850.5 1 2 3\n";
  std::ofstream(dir / "turning.dat") << "850.0 1 2 3\n850.5 1 2 3\n850.2 1 2 3\n";
  // Both energies are finite and ascending, so the file itself is readable; only the shift fails,
  // as 1e308 + 1e308 exceeds the largest double, about 1.8e308.
  std::ofstream(dir / "huge.dat") << "1e308 1 2 3\n1.5e308 1 2 3\n";
  ASSERT_EQ(mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
  struct Case {
    std::string args, message;
  };
  for (const Case& c : {Case{"out.dat", "give at least one osprey result"},
                        Case{"--circular good.dat --gaussian -1 out.dat", "--gaussian"},
                        Case{"--circular good.dat --shift x out.dat", "--shift"},
                        Case{"--circular good.dat --colour red out.dat", "unknown option '--colour'"},
                        Case{"--circular bad.dat out.dat", "bad.dat: line 1"},
                        Case{"--circular repeated.dat out.dat", "repeated.dat: line 3: the energies are not strictly monotonic"},
                        Case{"--linear turning.dat out.dat", "turning.dat: line 3: the energies are not strictly monotonic"},
                        Case{"--circular pipe.dat out.dat", "pipe.dat: cannot open for reading: it is a pipe"},
                        Case{"--circular huge.dat --shift 1e308 out.dat", "the column energy_eV of the absorption table overflows a double"},
                        Case{"--circular missing.dat out.dat", "missing.dat"}}) {
    EXPECT_EQ(runIn(dir.path(), c.args), 1) << c.args;
    EXPECT_NE(readFile(dir / "err.txt").find(c.message), std::string::npos) << c.args << ": " << readFile(dir / "err.txt");
    // All cases name the same out.dat, so this also shows that no earlier case left one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.dat")) << c.args;
  }
  EXPECT_EQ(runIn(dir.path(), "--help"), 0);
  EXPECT_NE(readFile(dir / "out.txt").find("usage: absorption_table"), std::string::npos);
}

// An energy of hundreds of digits in "%.10f" is written whole, its line with
// every column.
TEST(AbsorptionTable, HugeEnergiesAreWrittenWhole) {
  const TempDir dir("table_");
  std::ofstream(dir / "huge.dat") << "1e300 1 2 3\n";
  ASSERT_EQ(runIn(dir.path(), "--circular huge.dat out.dat"), 0) << readFile(dir / "err.txt");
  std::istringstream lines(readFile(dir / "out.dat"));
  std::string line;
  // Settings, column names, then the only row: without --title there is no title line.
  for (int k = 0; k < 3; ++k) std::getline(lines, line);
  // 1e300 takes 301 digits, a point and 10 decimals, 312 characters, so 400 hold it with its
  // terminator.
  char energy[400];
  std::snprintf(energy, sizeof energy, "%.10f", 1e300);
  ASSERT_EQ(line.rfind(energy, 0), 0u) << line;
  std::istringstream words(line.substr(std::string(energy).size()));
  std::vector<double> rest;
  for (double v; words >> v;) rest.push_back(v);
  EXPECT_EQ(rest, (std::vector<double>{1, 2, 3, 6, -2}));  // D+ Dz D- isotropic XMCD
}

}  // namespace
