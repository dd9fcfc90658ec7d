// One result file of pelican: the spectrum of one polarisation pair at one incoming
// energy, named "fluorescence_<idipa>_<idipb>_<ene as %e>" in the current directory,
// np lines "%e %e\n" of (emitted energy - ene, intensity), energies in Hartree.
//
// The whole text is formed first and written in one go; a file that cannot be
// created or written throws InputError naming it (and leaves no partial file).
// Cost O(np).
#pragma once

#include <string>

std::string nomefluorescenza(int idipa, int idipb, double ene);

void scrivifluorescenza(int idipa, int idipb, double ene, double e1, double e2, int np, const double* Res);
