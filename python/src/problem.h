// Problem: the matrices of one spectroscopy problem held in memory, the
// ingredients of the ground and excited Hamiltonians (one pair per term, shared
// weights) and the three dipole matrices, and what the ion builder knew about
// them when it made them.
//
// Made from an ion built in memory (heron's model, with the dipoles of the two
// configurations computed as marlin computes them), from the files the programs
// read (loaded as they load them), or from compressed-row arrays. Every
// computation composes its Hamiltonians anew from the ingredients and the
// weights of the call (Sparsa3A::sommaFast of a matrix, bit for bit what
// composing the files gives), so no ingredient is ever rebuilt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "heron/build_ion.h"
#include "sparse/Sparsa3A.h"

namespace xmultiplet {

struct Problem {
  std::vector<std::string> names;                        // one per term
  std::vector<std::unique_ptr<Sparsa3A>> ground, excited;  // ingredients, term order
  Sparsa3A dipoles[3];                                    // D+, Dz, D-: excited rows, ground columns
  Sparsa3A linear[3];                                     // Dx, Dy, Dz (marlin/linear_polarisations.h)
  std::unique_ptr<IonModel> model;                        // the built ion, when there is one
  std::string log;                                        // what building it printed

  long groundSize() const { return dipoles[0].cols(); }
  long excitedSize() const { return dipoles[0].rows(); }

  // Hbase and Hex (cleared first) composed with `weights` (one per term) and
  // checked as the programs check them. Throws InputError for a weight count
  // that does not match or a Hamiltonian that cannot be used.
  void compose(const std::vector<double>& weights, Sparsa3A& Hbase, Sparsa3A& Hex) const;
  void composeOne(const std::vector<std::unique_ptr<Sparsa3A>>& ingredients, const std::vector<double>& weights,
                  Sparsa3A& H, const std::string& label) const;
};

// The linear dipoles from the circular ones, as marlin makes them.
void setLinearDipoles(Problem& p);

// Builds the ion of an ion description: heron's model plus the three dipole
// matrices between its configurations. Throws InputError (bad description,
// configurations that do not converge, bases too large).
std::unique_ptr<Problem> problemFromIon(const IonDescription& ion);

// Loads the files the programs read: three dipole files, then per term a ground
// and an excited ingredient file. Checks the shapes (square ingredients of one
// size per side, dipoles excited x ground). Throws InputError naming the file.
std::unique_ptr<Problem> problemFromFiles(const std::string dipoles[3], const std::vector<std::string>& names,
                                          const std::vector<std::string>& groundFiles,
                                          const std::vector<std::string>& excitedFiles);

}  // namespace xmultiplet
