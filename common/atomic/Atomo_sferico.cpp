/*
 * Holds the radial grid and states, with sample pointers rebuilt at each replacement.
 */
#include "atomic/Atomo_sferico.h"

#include <utility>


const Wignercoef Atomo_sferico::trej(4);

void Atomo_sferico::setGridAndStates(std::vector<double> grid, std::vector<RadialState> newStates) {
  x = std::move(grid);
  states = std::move(newStates);
  psi.clear();
  // Taken after the move, so they point into the stored states.
  for (const RadialState& s : states) psi.push_back(s.p.data());
}

bool Atomo_sferico::hasLigands() const {
  for (const RadialState& s : states)
    if (s.ligand) return true;
  return false;
}
