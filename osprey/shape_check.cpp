#include "osprey/shape_check.h"

#include "io/matrix_shape_check.h"

namespace osprey {

void checkSizes(const CommandLine& line) {
  const long ground = requireSquareOfOneSize(line.groundFiles, "ingredient");
  const long excited = requireSquareOfOneSize(line.excitedFiles, "ingredient");
  for (const std::string& path : line.dipoles)
    requireShape(path, excited, ground, "dipole", "excited rows, ground columns");
}

}  // namespace osprey
