#include "pelican/shape_check.h"

#include "io/matrix_market.h"
#include "spectral/componiH.h"

namespace {

std::string shapeText(long rows, long cols) { return std::to_string(rows) + " x " + std::to_string(cols); }

void checkDipole(const std::string& path, const char* role, long rows, long cols,
                     const char* layout) {
  MatrixShape f = readShape(path);
  if (f.rows != rows || f.cols != cols)
    throw InputError(std::string(role) + " dipole file \"" + path + "\" is " + shapeText(f.rows, f.cols) +
                     ", but must be " + shapeText(rows, cols) + " (" + layout + ")");
}

}  // namespace

HamiltonianSizes checkShapes(const CommandLine& line) {
  HamiltonianSizes n;
  n.ground = checkIngredients(line.groundIngredients);
  n.intermediate = checkIngredients(line.intermediateIngredients);
  n.finalState = checkIngredients(line.finalIngredients);
  for (const std::string& p : line.absorptionDipoles)
    checkDipole(p, "absorption", n.intermediate, n.ground, "intermediate rows, ground columns");
  for (const std::string& p : line.emissionDipoles)
    checkDipole(p, "emission", n.intermediate, n.finalState, "intermediate rows, final-state columns");
  return n;
}
