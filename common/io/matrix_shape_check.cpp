#include "io/matrix_shape_check.h"

#include "io/input_error.h"
#include "io/matrix_market.h"

namespace {

std::string shapeText(long rows, long cols) { return std::to_string(rows) + " x " + std::to_string(cols); }

[[noreturn]] void refuse(const std::string& path, const MatrixShape& found, const std::string& kind,
                         const std::string& required) {
  throw InputError(kind + " file \"" + path + "\" is " + shapeText(found.rows, found.cols) + ", but must be " +
                   required);
}

}  // namespace

void requireShape(const std::string& path, long rows, long cols, const std::string& kind,
                  const std::string& layout) {
  const MatrixShape found = readShape(path);
  if (found.rows != rows || found.cols != cols) refuse(path, found, kind, shapeText(rows, cols) + " (" + layout + ")");
}

long requireSquareOfOneSize(const std::vector<std::string>& paths, const std::string& kind) {
  long size = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const MatrixShape found = readShape(paths[i]);
    if (found.rows != found.cols) refuse(paths[i], found, kind, "square");
    if (i == 0)
      size = found.rows;
    else if (found.rows != size)
      refuse(paths[i], found, kind, shapeText(size, size) + " like \"" + paths[0] + "\"");
  }
  return size;
}
