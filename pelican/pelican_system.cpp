#include "pelican/pelican_system.h"

#include <iostream>

#include "krylov/Risolutore.h"
#include "spectral/componiH.h"

void loadSystem(const CommandLine& line, PelicanSystem& s) {
  for (int i = 0; i < 3; ++i) {
    s.absorptionDipoles[i].inizializza(line.absorptionDipoles[i], 1.0);
    std::cout << " dipolia[i].dim " << s.absorptionDipoles[i].dim << "\n";
  }
  for (int i = 0; i < 3; ++i) {
    s.emissionDipoles[i].inizializza(line.emissionDipoles[i], 1.0);
    s.emissionDipoles[i].transpose();
    std::cout << " dipolib[i].dim " << s.emissionDipoles[i].dim << "\n";
  }
  componiH(s.Hbase, line.nh, line.groundIngredients, line.weights.data());
  componiH(s.Hex, line.nh, line.intermediateIngredients, line.weights.data());
  componiH(s.Hbase2, line.nh, line.finalIngredients, line.weights.data());
  checkHamiltonian(s.Hbase, line.groundIngredients, "ground Hamiltonian");
  checkHamiltonian(s.Hex, line.intermediateIngredients, "intermediate Hamiltonian");
  checkHamiltonian(s.Hbase2, line.finalIngredients, "final Hamiltonian");
  std::cout << s.Hbase.dim << " " << s.Hex.dim << " " << s.Hbase2.dim << "\n";

  s.intermediateBroadening.read_file(line.intermediateBroadeningFile, 2, 1);
  s.finalBroadening.read_file(line.finalBroadeningFile, 2, 1);
  std::cout << " nit " << line.nit << "\n";
  std::cout << " tole " << line.tole << "\n";

  Risolutore H;
  H.inizializza(s.Hbase);
  H.diagonalizzaH(line.DENE, s.eVect, s.eVal);
}
