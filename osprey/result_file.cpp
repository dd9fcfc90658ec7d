/*
 * Formats the entire spectrum in memory, refusing it at the first intensity that is not finite,
 * and only then opens the output file and commits it.
 */
#include "osprey/result_file.h"

#include <cmath>
#include <cstdio>

#include "io/whole_file.h"
#include "io/input_error.h"
#include "spectral/energiagriglia.h"
#include "spectral/units.h"

namespace osprey {

void writeResult(const std::string& path, int np, double e1, double e2,
                 const std::vector<std::array<double, 3>>& spectrum) {
  std::string text;
  char line[128];
  for (int ne = 0; ne < np; ++ne) {
    const double energy = energiagriglia(ne, np, e1, e2) * kFileUnitInEV;
    for (double v : spectrum[ne])
      if (!std::isfinite(v)) {
        // The line buffer is borrowed here for the energy in the message; the throw ends its use.
        std::snprintf(line, sizeof line, "%e", energy);
        throw InputError("result file \"" + path + "\": the intensity at " + line + " eV is not finite");
      }
    std::snprintf(line, sizeof line, "%e %e %e %e\n", energy, spectrum[ne][0], spectrum[ne][1], spectrum[ne][2]);
    text += line;
  }
  // Created after the loop, so a refused spectrum never touches the path.
  WholeFile f(path, "result file");
  f.write(text);
  f.commit();
}

}  // namespace osprey
