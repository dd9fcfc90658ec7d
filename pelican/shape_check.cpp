#include "pelican/shape_check.h"

#include "io/matrix_shape_check.h"

namespace pelican {

HamiltonianSizes checkShapes(const CommandLine& line) {
  HamiltonianSizes n;
  n.ground = requireSquareOfOneSize(line.groundIngredients, "ingredient");
  n.intermediate = requireSquareOfOneSize(line.intermediateIngredients, "ingredient");
  n.finalState = requireSquareOfOneSize(line.finalIngredients, "ingredient");
  for (const std::string& path : line.absorptionDipoles)
    requireShape(path, n.intermediate, n.ground, "absorption dipole", "intermediate rows, ground columns");
  for (const std::string& path : line.emissionDipoles)
    requireShape(path, n.intermediate, n.finalState, "emission dipole", "intermediate rows, final-state columns");
  return n;
}

}  // namespace pelican
