#include "osprey/result_file.h"

#include <cmath>
#include <cstdio>

#include "io/whole_file.h"
#include "io/input_error.h"
#include "spectral/energiagriglia.h"

void scrivirisultato(const std::string& path, int np, double e1, double e2,
                     const std::vector<std::array<double, 3>>& ass) {
  std::string testo;
  char riga[128];
  for (int ne = 0; ne < np; ++ne) {
    const double energia = energiagriglia(ne, np, e1, e2) * 27.2;
    for (double v : ass[ne])
      if (!std::isfinite(v)) {
        std::snprintf(riga, sizeof riga, "%e", energia);
        throw InputError("result file \"" + path + "\": the intensity at " + riga + " eV is not finite");
      }
    std::snprintf(riga, sizeof riga, "%e %e %e %e\n", energia, ass[ne][0], ass[ne][1], ass[ne][2]);
    testo += riga;
  }
  FileIntero f(path, "result file");
  f.scrivi(testo);
  f.conferma();
}
