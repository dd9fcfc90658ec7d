#include "io/matrix_shape_check.h"

#include "io/input_error.h"
#include "io/input_file.h"
#include "io/matrix_market.h"

namespace {

std::string shapeText(long rows, long cols) { return std::to_string(rows) + " x " + std::to_string(cols); }

[[noreturn]] void refuse(const std::string& path, const MatrixShape& found, const std::string& kind,
                         const std::string& required) {
  throw InputError(kind + " file \"" + path + "\" is " + shapeText(found.rows, found.cols) + ", but must be " +
                   required);
}

// The shape of the file at `path`, a pipe, device or folder refused by its type
// before it is opened (a pipe with no writer would block the open for ever).
MatrixShape shapeOfFile(const std::string& path, const std::string& kind) {
  const std::string reason = notRegularFileReason(path);
  if (!reason.empty()) throw InputError(kind + " file \"" + path + "\" cannot be read: " + reason);
  return readShape(path);
}

}  // namespace

void requireShape(const std::string& path, long rows, long cols, const std::string& kind,
                  const std::string& layout) {
  const MatrixShape found = shapeOfFile(path, kind);
  if (found.rows != rows || found.cols != cols) refuse(path, found, kind, shapeText(rows, cols) + " (" + layout + ")");
}

long requireSquareOfOneSize(const std::vector<std::string>& paths, const std::string& kind) {
  long size = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const MatrixShape found = shapeOfFile(paths[i], kind);
    if (found.rows != found.cols) refuse(paths[i], found, kind, "square");
    if (i == 0)
      size = found.rows;
    else if (found.rows != size)
      refuse(paths[i], found, kind, shapeText(size, size) + " like \"" + paths[0] + "\"");
  }
  return size;
}

void requireStates(const std::vector<std::string>& paths, long size, const std::string& kind) {
  // An empty problem would otherwise run to an all-zero spectrum, or to no file.
  if (paths.empty()) throw InputError("no " + kind + " files: the Hamiltonian would be empty (0 x 0)");
  if (size == 0) refuse(paths[0], MatrixShape{0, 0}, kind, "at least 1 x 1 (one state)");
}
