#include "pelican/shape_check.h"

#include "io/command_line_items.h"
#include "io/matrix_shape_check.h"
#include "io/resource_limits.h"

namespace pelican {

namespace {

// Vectors of a Hamiltonian's size that any run holds at once, at the least.
constexpr double kVectorsPerState = 8;
// Arrays over the transfer grid (widths, spectra, the lines of text).
constexpr double kBytesPerGridPoint = 96;
// A line "offset intensity" of a fluorescence file.
constexpr double kBytesPerLine = 28;

}  // namespace

HamiltonianSizes checkShapes(const CommandLine& line) {
  HamiltonianSizes n;
  n.ground = requireSquareOfOneSize(line.groundIngredients, "ingredient");
  n.intermediate = requireSquareOfOneSize(line.intermediateIngredients, "ingredient");
  n.finalState = requireSquareOfOneSize(line.finalIngredients, "ingredient");
  for (const std::string& path : line.absorptionDipoles)
    requireShape(path, n.intermediate, n.ground, "absorption dipole", "intermediate rows, ground columns");
  for (const std::string& path : line.emissionDipoles)
    requireShape(path, n.intermediate, n.finalState, "emission dipole", "intermediate rows, final-state columns");
  requireStates(line.groundIngredients, n.ground, "ingredient");
  requireStates(line.intermediateIngredients, n.intermediate, "ingredient");
  requireStates(line.finalIngredients, n.finalState, "ingredient");
  // What the run needs at least, refused before any allocation and before the
  // names of the 4 npi files are checked one by one.
  const int b = 4 * line.nh;  // items from DENE on are b + 8, b + 9, ...
  const std::string npItem = itemName(b + 15, "np") + " = " + std::to_string(line.np);
  requireMemory(kBytesPerGridPoint * line.np, npItem + " transfer energies");
  const struct {
    long size;
    const std::string& file;
  } hamiltonians[] = {{n.ground, line.groundIngredients[0]},
                      {n.intermediate, line.intermediateIngredients[0]},
                      {n.finalState, line.finalIngredients[0]}};
  for (const auto& h : hamiltonians)
    requireMemory(kVectorsPerState * 8.0 * double(h.size),
                  "ingredient file \"" + h.file + "\" of size " + std::to_string(h.size));
  const double files = 4.0 * line.npi;
  requireFolderRoom(".", files, files * kBytesPerLine * line.np,
                    itemName(b + 12, "npi") + " = " + std::to_string(line.npi) + " incoming energies with " + npItem +
                        " lines per file");
  return n;
}

}  // namespace pelican
