// program_measures: complete runs of the built programs on the synthetic problem,
// each as a child process: one osprey absorption spectrum and one pelican
// incoming energy.
//
// Computes: wall time and peak resident memory of each run, and that memory
//   against the size of the matrices the program holds.
// Requires: osprey and pelican built in `programDir`; the problem's files
//   written; `workdir` writable (the runs write their results there).
// Returns: figures and checks (exit status, result files present) added to the
//   report.
// Throws: std::runtime_error if a child cannot start.
// Cost: the two runs.
#pragma once

#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/synthetic_problem.h"

// Runs osprey from `programDir` in `workdir` on the problem (ground and excited
// Hamiltonians, three dipoles); checks its exit status and its result file.
void measureOsprey(const SyntheticProblem& pb, const std::string& programDir,
                   const std::string& workdir, Report& r);

// pelican's items (without the program) for the problem: ground, excited and,
// as the final state of the emission, the ground Hamiltonian again; the same
// dipoles for absorption and emission; npi incoming energies from ei1 to ei2, at
// most nit solver iterations, tol 1e-8.
std::vector<std::string> pelicanItems(const SyntheticProblem& pb, double ei1, double ei2, int npi, int nit);

// Runs pelican for one incoming energy (ground, excited and, as the final state
// of the emission, the ground Hamiltonian again; the same dipoles for absorption
// and emission), with at most `nit` solver iterations; checks its exit status
// and its four result files.
void measurePelican(const SyntheticProblem& pb, const std::string& programDir,
                    const std::string& workdir, int nit, Report& r);
