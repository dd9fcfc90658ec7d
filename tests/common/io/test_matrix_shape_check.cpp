// Shape checks of matrix files: only the size line is read, and every refusal
// names the file, its shape and the shape it must have.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "io/input_error.h"
#include "io/matrix_shape_check.h"
#include "support/temp_dir.h"

namespace {

// A header and size line only: the entries are never read.
void writeHeader(const std::string& path, long rows, long cols) {
  // The temporary stream closes at the end of this statement, so the header is on disk before a
  // check opens the path.
  std::ofstream(path) << "%%MatrixMarket matrix coordinate real general\n" << rows << " " << cols << " 5\n";
}

// Turns the outcome of a check into a string, so that a test can compare the whole message. Only
// InputError is caught: an exception of another type leaves this function and fails the test.
std::string refusal(const std::function<void()>& check) {
  try {
    check();
  } catch (const InputError& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace

TEST(MatrixShapeCheck, FileOfTheRequiredShapeIsAccepted) {
  TempDir dir("shape_check_");
  writeHeader(dir / "d", 6, 4);
  EXPECT_EQ(refusal([&] { requireShape(dir / "d", 6, 4, "dipole", "excited rows, ground columns"); }), "accepted");
  // The same file with the required sides swapped: 6 x 4 and 4 x 6 have equal products, so rows
  // and columns must be compared each in its place.
  EXPECT_EQ(refusal([&] { requireShape(dir / "d", 4, 6, "dipole", "excited rows, ground columns"); }),
            "dipole file \"" + (dir / "d") + "\" is 6 x 4, but must be 4 x 6 (excited rows, ground columns)");
}

TEST(MatrixShapeCheck, FilesOfOneHamiltonianAreSquareAndAlike) {
  TempDir dir("shape_check_");
  writeHeader(dir / "a", 4, 4);
  writeHeader(dir / "b", 4, 4);
  writeHeader(dir / "c", 5, 5);
  writeHeader(dir / "r", 4, 3);
  // An empty list is no error and gives size 0.
  EXPECT_EQ(requireSquareOfOneSize({}, "ingredient"), 0);
  EXPECT_EQ(requireSquareOfOneSize({dir / "a", dir / "b"}, "ingredient"), 4);
  // File r has the 4 rows of file a, so only its 3 columns can give it away.
  EXPECT_EQ(refusal([&] { requireSquareOfOneSize({dir / "a", dir / "r"}, "ingredient"); }),
            "ingredient file \"" + (dir / "r") + "\" is 4 x 3, but must be square");
  // File c is square by itself and fails only against the others; the message cites a, the first
  // of the list, as the model.
  EXPECT_EQ(refusal([&] { requireSquareOfOneSize({dir / "a", dir / "b", dir / "c"}, "ingredient"); }),
            "ingredient file \"" + (dir / "c") + "\" is 5 x 5, but must be 4 x 4 like \"" + (dir / "a") + "\"");
}

// Whole files, one of them symmetric: only their size lines count.
TEST(MatrixShapeCheck, IngredientShapesAreCheckedFromSizeLines) {
  TempDir dir("shape_check_");
  const std::string a = dir / "A.mtx", b = dir / "B.mtx", rectangular = dir / "R.mtx", large = dir / "G.mtx";
  std::ofstream(a) << "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 2.0\n2 2 -1.0\n1 3 0.5\n3 1 0.5\n";
  std::ofstream(b) << "%%MatrixMarket matrix coordinate real symmetric\n3 3 3\n1 1 4.0\n3 2 3.0\n3 3 1.0\n";
  std::ofstream(rectangular) << "%%MatrixMarket matrix coordinate real general\n3 4 1\n1 4 1.0\n";
  std::ofstream(large) << "%%MatrixMarket matrix coordinate real general\n4 4 1\n4 4 1.0\n";
  EXPECT_EQ(requireSquareOfOneSize({}, "ingredient"), 0);
  EXPECT_EQ(requireSquareOfOneSize({a, b}, "ingredient"), 3);
  struct Case {
    std::vector<std::string> paths;
    std::string culprit, sizes[2];
  };
  // Both messages must hold 3 and 4: the first from the file's own 3 x 4, the second from a 4 x 4
  // file set against the 3 x 3 of the files before it.
  for (const Case& c : {Case{{a, rectangular}, rectangular, {"3", "4"}}, Case{{a, b, large}, large, {"3", "4"}}}) {
    const std::string m = refusal([&] { requireSquareOfOneSize(c.paths, "ingredient"); });
    EXPECT_NE(m, "accepted") << c.culprit;
    EXPECT_NE(m.find(c.culprit), std::string::npos) << m;
    for (const std::string& d : c.sizes) EXPECT_NE(m.find(d), std::string::npos) << m;
  }
}

TEST(MatrixShapeCheck, MissingFileIsNamed) {
  TempDir dir("shape_check_");
  // A file that cannot be opened must also raise InputError, as refusal catches nothing else.
  const std::string message = refusal([&] { requireShape(dir / "none", 1, 1, "dipole", "rows, columns"); });
  EXPECT_NE(message.find(dir / "none"), std::string::npos) << message;
}
