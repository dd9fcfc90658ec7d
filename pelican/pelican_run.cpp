/*
 * Strings the four stages together: both checks come before the load, and the one system it fills
 * lives until the map is written.
 */
#include "pelican/pelican_run.h"

#include "pelican/fluorescence_files.h"
#include "pelican/fluorescence_map.h"
#include "pelican/pelican_system.h"
#include "pelican/shape_check.h"

namespace pelican {

void run(const CommandLine& line, std::ostream& out) {
  checkShapes(line);
  checkOutputs(line);
  PelicanSystem system;
  loadSystem(line, system, out);
  writeFluorescenceMap(line, system, out);
}

}  // namespace pelican
