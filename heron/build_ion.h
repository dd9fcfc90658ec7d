// The whole job of heron for one ion: central-field solutions and radial
// parameters of both configurations, determinant bases, configuration files,
// one ingredient file per Hamiltonian term and configuration, the parameters
// file, the populated initial states and their moments (ground_state.json,
// heron/manybody/ground_state_report.h), broadening tables, ingredients.txt and
// run.sh.
//
// Everything that can fail on the input (solver, bases) runs before the first
// file is written, and so does a check that every output path can be written
// (throws InputError naming the first that cannot). The files are written to
// temporary files and put in place together at the end, so a run that fails
// leaves an earlier result in OUTDIR as it was. Progress goes to `log`, a few
// lines of summary in English (the ion, the bases, the ground state, what to run
// next) to `summary`. `binDir` is the default directory of the programs named in
// run.sh.
#pragma once

#include <ostream>
#include <string>

#include "heron/ion_description.h"

void buildIon(const IonDescription& ion, const std::string& outdir, const std::string& binDir, std::ostream& log,
              std::ostream& summary);
