/*
 * Formats a spectrum in memory, then writes it under a name built from the polarisation pair and
 * the incoming energy.
 */
#include "filefluorescenza.h"

#include <cstdio>

#include "InputError.h"
#include "energiagriglia.h"

std::string nomefluorescenza(int idipa, int idipb, double ene) {
  // For example, (0, 1, 0.5) gives "fluorescence_0_1_5.000000e-01".
  char name[80];
  std::snprintf(name, sizeof name, "fluorescence_%d_%d_%e", idipa, idipb, ene);
  return name;
}

void scrivifluorescenza(int idipa, int idipb, double ene, double e1, double e2, int np, const double* Res) {
  std::string testo;
  char riga[64];
  for (int m = 0; m < np; ++m) {
    const double enemis = energiagriglia(m, np, e1, e2) + ene;
    std::snprintf(riga, sizeof riga, "%e %e\n", enemis - ene, Res[m]);
    testo += riga;
  }
  const std::string name = nomefluorescenza(idipa, idipb, ene);
  std::FILE* fout = std::fopen(name.c_str(), "w");
  if (!fout) throw InputError("cannot create output file \"" + name + "\"");
  const bool scritto = std::fwrite(testo.data(), 1, testo.size(), fout) == testo.size();
  // fclose comes first in the condition so that the stream is closed even after a short fwrite,
  // before the file is removed.
  if (std::fclose(fout) != 0 || !scritto) {
    std::remove(name.c_str());
    throw InputError("cannot write output file \"" + name + "\"");
  }
}
