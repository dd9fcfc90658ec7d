/*
 * Fills a PelicanSystem from files and then solves its ground Hamiltonian. The three Hamiltonians
 * are composed with the same weights, and each is checked before use. The solve comes last because
 * it reads Hbase; it is a function of its own so that operators built in memory can go through the
 * same step.
 */
#include "pelican/pelican_system.h"

#include "krylov/Risolutore.h"
#include "spectral/componiH.h"

namespace pelican {

void loadSystem(const CommandLine& line, PelicanSystem& s, std::ostream& out) {
  for (int i = 0; i < 3; ++i) {
    s.absorptionDipoles[i].inizializza(line.absorptionDipoles[i], 1.0);
    out << " dipolia[i].dim " << s.absorptionDipoles[i].dim << "\n";
  }
  for (int i = 0; i < 3; ++i) {
    s.emissionDipoles[i].inizializza(line.emissionDipoles[i], 1.0);
    // Only the emission dipoles are turned round: their files have intermediate states as rows,
    // but they are applied to intermediate states.
    s.emissionDipoles[i].transpose();
    out << " dipolib[i].dim " << s.emissionDipoles[i].dim << "\n";
  }
  componiH(s.Hbase, line.nh, line.groundIngredients, line.weights.data(), out);
  componiH(s.Hex, line.nh, line.intermediateIngredients, line.weights.data(), out);
  componiH(s.Hbase2, line.nh, line.finalIngredients, line.weights.data(), out);
  checkHamiltonian(s.Hbase, line.groundIngredients, "ground Hamiltonian");
  checkHamiltonian(s.Hex, line.intermediateIngredients, "intermediate Hamiltonian");
  checkHamiltonian(s.Hbase2, line.finalIngredients, "final Hamiltonian");
  out << s.Hbase.dim << " " << s.Hex.dim << " " << s.Hbase2.dim << "\n";

  s.intermediateBroadening.read_file(line.intermediateBroadeningFile, 2, 1);
  s.finalBroadening.read_file(line.finalBroadeningFile, 2, 1);
  out << " nit " << line.nit << "\n";
  out << " tole " << line.tole << "\n";

  solveGround(s, line.DENE);
}

void solveGround(PelicanSystem& s, double DENE) {
  // The solver is local to the call; what outlives it are the eigenpairs in eVect and eVal.
  Risolutore H;
  H.inizializza(s.Hbase);
  H.diagonalizzaH(DENE, s.eVect, s.eVal);
}

}  // namespace pelican
