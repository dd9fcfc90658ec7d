#include "pelican/pelican_system.h"

#include <iostream>

#include "krylov/Risolutore.h"
#include "spectral/componiH.h"

void loadSystem(const CommandLine& line, PelicanSystem& s) {
  for (int i = 0; i < 3; ++i) {
    s.dipolia[i].inizializza(line.dipolia[i], 1.0);
    std::cout << " dipolia[i].dim " << s.dipolia[i].dim << "\n";
  }
  for (int i = 0; i < 3; ++i) {
    s.dipolib[i].inizializza(line.dipolib[i], 1.0);
    s.dipolib[i].transpose();
    std::cout << " dipolib[i].dim " << s.dipolib[i].dim << "\n";
  }
  componiH(s.Hbase, line.nh, line.groundIngredients, line.pesi.data());
  componiH(s.Hex, line.nh, line.intermediateIngredients, line.pesi.data());
  componiH(s.Hbase2, line.nh, line.finalIngredients, line.pesi.data());
  checkHamiltonian(s.Hbase, line.groundIngredients, "ground Hamiltonian");
  checkHamiltonian(s.Hex, line.intermediateIngredients, "intermediate Hamiltonian");
  checkHamiltonian(s.Hbase2, line.finalIngredients, "final Hamiltonian");
  std::cout << s.Hbase.dim << " " << s.Hex.dim << " " << s.Hbase2.dim << "\n";

  s.allargamentiexc.read_file(line.intermediateBroadeningFile, 2, 1);
  s.allargamentibase.read_file(line.finalBroadeningFile, 2, 1);
  std::cout << " nit " << line.nit << "\n";
  std::cout << " tole " << line.tole << "\n";

  Risolutore H;
  H.inizializza(s.Hbase);
  H.diagonalizzaH(line.DENE, s.eVect, s.eVal);
}
