// Writes one configuration (determinant basis and radial orbitals of the active
// subshells) as an atomic-configuration file, through the configuration record
// and its own writer.
#pragma once

#include <string>

#include "heron/manybody/determinant_basis.h"
#include "heron/radial/radial_orbital.h"
#include "io/result_set.h"
#include "heron/atom/spin_orbitals.h"

class asfhfs;

// Fills an empty configuration record with the determinants and radial functions
// described below (what the file holds), for a computation in memory.
void fillConfigurationRecord(asfhfs& record, const SpinOrbitalSet& set, const DeterminantBasis& basis,
                             const CentralFieldSolution& solution);

// Levels of every determinant in canonical order, sign +1; one subspace per
// subspace of the basis; radial functions of the active subshells that the
// solution holds (occupied ones), on the solution's grid; a ligand shell as a
// radial entry without samples (the file is then of version 2). Throws InputError if
// the file cannot be written. The file joins `out`, to be put in place with the
// rest of the run. Cost O(dim * electrons + grid * subshells).
void writeConfigurationFile(ResultSet& out, const std::string& path, const SpinOrbitalSet& set,
                            const DeterminantBasis& basis, const CentralFieldSolution& solution);
