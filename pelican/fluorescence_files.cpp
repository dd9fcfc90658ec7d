#include "pelican/fluorescence_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "io/whole_file.h"
#include "io/input_error.h"
#include "spectral/energiagriglia.h"

std::string nomefluorescenza(int idipa, int idipb, double ene) {
  char name[80];
  std::snprintf(name, sizeof name, "fluorescence_%d_%d_%e", idipa, idipb, ene);
  return name;
}

void scrivifluorescenza(int idipa, int idipb, double ene, double e1, double e2, int np, const double* Res) {
  const std::string name = nomefluorescenza(idipa, idipb, ene);
  std::string testo;
  char riga[64];
  for (int m = 0; m < np; ++m) {
    const double enemis = energiagriglia(m, np, e1, e2) + ene;
    if (!std::isfinite(Res[m])) {
      std::snprintf(riga, sizeof riga, "%e", enemis - ene);
      throw InputError("output file \"" + name + "\": the intensity at " + riga +
                       " is not finite (is the broadening too narrow, or tol below what rounding allows?)");
    }
    std::snprintf(riga, sizeof riga, "%e %e\n", enemis - ene, Res[m]);
    testo += riga;
  }
  FileIntero f(name, "output file");
  f.scrivi(testo);
  f.conferma();
}

void controllaUscite(const RigaPelican& riga) {
  namespace fs = std::filesystem;
  bool cartellaVista = false;  // the current folder has taken a temporary file
  std::string precedente;      // the name of the first pair at the previous energy
  for (int ne = 0; ne < riga.npi; ++ne) {
    const double ene = energiagriglia(ne, riga.npi, riga.ei1, riga.ei2);
    // The grid is monotonic, so two energies whose names print alike are neighbours;
    // the second would overwrite the first one's files.
    const std::string primo = nomefluorescenza(coppieFluorescenza[0][0], coppieFluorescenza[0][1], ene);
    if (primo == precedente) {
      const int b = 4 * riga.nh;
      throw InputError("incoming energies " + std::to_string(ne - 1) + " and " + std::to_string(ne) +
                       " of the grid of items " + std::to_string(b + 10) + " to " + std::to_string(b + 12) +
                       " (ei1, ei2, npi) would both write \"" + primo +
                       "\": the names keep 7 digits, so the points must lie further apart");
    }
    precedente = primo;
    for (const auto& c : coppieFluorescenza) {
      const std::string name = nomefluorescenza(c[0], c[1], ene);
      std::error_code ec;
      const fs::file_status st = fs::symlink_status(name, ec);
      bool ok;
      if (fs::is_symlink(st))
        ok = scrivibile(name);  // the folder the link leads to counts
      else if (fs::exists(st))
        ok = !fs::is_directory(st) && access(name.c_str(), W_OK) == 0 && (cartellaVista || scrivibile(name));
      else
        ok = cartellaVista || scrivibile(name);
      if (!ok) throw InputError("cannot create output file \"" + name + "\"");
      // A probe file was made in the folder only for a new name or a regular file.
      cartellaVista = cartellaVista || !fs::exists(st) || fs::is_regular_file(st);
    }
  }
}
