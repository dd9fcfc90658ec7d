#include "pelican/pelican_system.h"

#include <iostream>

#include "krylov/Risolutore.h"
#include "spectral/componiH.h"

void preparaSistema(const RigaPelican& riga, SistemaPelican& s) {
  for (int i = 0; i < 3; ++i) {
    s.dipolia[i].inizializza(riga.dipolia[i], 1.0);
    std::cout << " dipolia[i].dim " << s.dipolia[i].dim << "\n";
  }
  for (int i = 0; i < 3; ++i) {
    s.dipolib[i].inizializza(riga.dipolib[i], 1.0);
    s.dipolib[i].transpose();
    std::cout << " dipolib[i].dim " << s.dipolib[i].dim << "\n";
  }
  componiH(s.Hbase, riga.nh, riga.ingredientiBase, riga.pesi.data());
  componiH(s.Hex, riga.nh, riga.ingredientiExc, riga.pesi.data());
  componiH(s.Hbase2, riga.nh, riga.ingredientiBase2, riga.pesi.data());
  controllaHamiltoniana(s.Hbase, riga.ingredientiBase, "ground Hamiltonian");
  controllaHamiltoniana(s.Hex, riga.ingredientiExc, "intermediate Hamiltonian");
  controllaHamiltoniana(s.Hbase2, riga.ingredientiBase2, "final Hamiltonian");
  std::cout << s.Hbase.dim << " " << s.Hex.dim << " " << s.Hbase2.dim << "\n";

  s.allargamentiexc.read_file(riga.fileallargamentiexc, 2, 1);
  s.allargamentibase.read_file(riga.fileallargamentibase, 2, 1);
  std::cout << " nit " << riga.nit << "\n";
  std::cout << " tole " << riga.tole << "\n";

  Risolutore H;
  H.inizializza(s.Hbase);
  H.diagonalizzaH(riga.DENE, s.eVect, s.eVal);
}
