/*
 * Finds the lowest eigenpairs, gathers nearly equal energies into levels and splits the lowest
 * level over the configurations. The solver works in file units, so the window is converted on the
 * way in and the energies on the way out.
 */
#include "heron/charge_transfer/ground_state.h"

#include <cmath>

#include "heron/output/energy_units.h"
#include "krylov/Risolutore.h"

namespace {

constexpr double kSameLevelEV = 1e-5;
constexpr std::size_t kLevelsReported = 10;

}  // namespace

GroundStateMakeUp groundStateMakeUp(const Sparsa3A& H, const DeterminantBasis& basis,
                                    const std::vector<int>& metalElectrons) {
  Risolutore solver;
  solver.inizializza(H);
  uMatrix<double> eVect, eVal;
  const double windowEV = H.rows() <= Risolutore::kDenseLimit ? 5.0 : 0.3;
  solver.diagonalizzaH(toFileUnits(windowEV), eVect, eVal);

  GroundStateMakeUp g;
  g.searchedEV = windowEV;
  const int found = eVal.rows();
  for (int k = 0; k < found; ++k) {
    const double e = eVal(k, 0) * kFileUnitInEV;
    // Compared with the first state of the level, not the previous one, so a chain of small steps
    // cannot stretch a level.
    if (!g.levels.empty() && e - g.levels.back().energy < kSameLevelEV)
      ++g.levels.back().degeneracy;
    else if (g.levels.size() < kLevelsReported)
      g.levels.push_back({e, 1});
    else
      break;
  }
  g.weights.assign(basis.configurations, 0.0);
  const int lowest = g.levels.front().degeneracy;
  for (int k = 0; k < lowest; ++k)
    for (int i = 0; i < basis.size(); ++i) {
      const double c = eVect(i, k);
      // For a threefold level each state adds a third of its squared coefficients.
      g.weights[basis.configurationOf[i]] += c * c / lowest;
    }
  for (int k = 0; k < basis.configurations; ++k) g.metalOccupation += g.weights[k] * metalElectrons[k];
  return g;
}
