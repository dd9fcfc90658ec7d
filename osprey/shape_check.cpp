#include "osprey/shape_check.h"

#include "io/command_line_items.h"
#include "io/matrix_shape_check.h"
#include "io/resource_limits.h"

namespace osprey {

// Vectors of a Hamiltonian's size that any run holds at once, at the least.
constexpr double kVectorsPerState = 8;

void checkSizes(const CommandLine& line) {
  const long ground = requireSquareOfOneSize(line.groundFiles, "ingredient");
  const long excited = requireSquareOfOneSize(line.excitedFiles, "ingredient");
  for (const std::string& path : line.dipoles)
    requireShape(path, excited, ground, "dipole", "excited rows, ground columns");
  requireStates(line.groundFiles, ground, "ingredient");
  requireStates(line.excitedFiles, excited, "ingredient");
  // What the run will hold at least, refused before any of it is allocated: the
  // three intensities and the line of text of each grid point, and a few vectors
  // of each Hamiltonian's size (the solvers' work vectors, the dipoles' images).
  const int npItem = 3 * line.nh + 9;
  requireMemory(96.0 * line.np, itemName(npItem, "np") + " = " + std::to_string(line.np) + " grid points");
  requireMemory(kVectorsPerState * 8.0 * double(ground),
                "ingredient file \"" + line.groundFiles[0] + "\" of size " + std::to_string(ground));
  requireMemory(kVectorsPerState * 8.0 * double(excited),
                "ingredient file \"" + line.excitedFiles[0] + "\" of size " + std::to_string(excited));
}

}  // namespace osprey
