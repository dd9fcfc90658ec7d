// asfhfs: the record of one atomic configuration: its radial atom (hfs), its
// Slater determinants grouped into subspaces, and the (n, l) -> radial state
// table num_orbitale.
//
// The dipole extractor reads nel, nsottospazi, sottospazi, hfs and num_orbitale;
// the other fields are carried for the record's other uses (Hamiltonian pieces,
// eigenpairs, angular-momentum averages) and stay empty unless someone fills them.
// Subspace s covers determinants sottospazi[s].inizio <= i < sottospazi[s].fine,
// determinant i being sottospazi[s].base_canonica[i] (an entry of collezione).
// The record is filled by serializza from a file, or by setRadial and
// setDeterminants; it cannot be copied (the subspaces point into collezione).
// Memory: the grid and radial samples, the determinants, and the empty matrices.
#pragma once

#include <memory>
#include <vector>

#include "atomic/Atomo_sferico.h"
#include "atomic/DETERMINANTE.h"
#include "atomic/LIMITATIONS.h"
#include "atomic/SOTTOSPAZIO.h"
#include "atomic/fichier.h"
#include "krylov/Risolutore.h"
#include "linalg/uMatrix.h"

class asfhfs {
public:
  // Every matrix empty (noforb and loforb 0 x 1), the 20 partial Hamiltonians empty,
  // two of them named: "H0base" (base Hamiltonian) and "HCrist" (crystal field).
  asfhfs();
  asfhfs(const asfhfs&) = delete;
  asfhfs& operator=(const asfhfs&) = delete;

  // Reads the whole configuration from `f` (opened by aprilecture) or writes it to
  // `f` (opened by apriecriture), in the format of configuration files. Reading
  // validates everything and throws InputError naming the file and the JSON path
  // of the first problem; the record is changed only after a valid read. Writing
  // checks the record the same way before writing anything. Throws InputError for
  // a closed handle. Cost O(size of the file). Defined with its format, in
  // configuration_json.cpp, so that the record depends on no file format.
  void serializza(fichier& f);

  // Sets nel, the determinant list (collezione, n_det) and the subspaces from one
  // list of determinants per subspace, in order; subspace s covers the consecutive
  // indices its determinants get. Every determinant must hold `electrons` levels
  // (not checked here; the readers check it). Cost O(determinants).
  void setDeterminants(int electrons, std::vector<std::vector<DETERMINANTE>> bySubspace);

  // Sets the radial atom and num_orbitale ((n, l) -> state index, -1 where absent).
  // Requires n >= 0, l >= 0 and one sample per grid point in every state (the
  // readers check this). Cost O(samples + nmax lmax).
  void setRadial(std::vector<double> grid, std::vector<Atomo_sferico::RadialState> states);

  int nstrut = 0;
  int nstati = 0;
  std::vector<int> N, L, deg;
  std::vector<std::vector<int>> occ;
  int nel = 0;
  LIMITATIONS defjz;
  std::vector<int> fine_struttura;
  int n_det = 0;
  std::vector<DETERMINANTE> collezione;
  int nsottospazi = 0;
  std::unique_ptr<SOTTOSPAZIO[]> sottospazi;
  Atomo_sferico hfs;
  uMatrix<int> num_orbitale;
  uMatrix<double> occsottospazio;
  uMatrix<int> loforb, noforb;
  Risolutore matricione;
  Risolutore matparziali[20];
  const char* mappaparziali[20] = {};
  uMatrix<int> mappaHsz, mappaHrids, mappaHridd;
  int parzialiattivi = 0;
  uMatrix<double> autostato, eVal, eVect, LL, LLLL, srmqdLL, LLpar, SS, SSSS, srmqdSS, SSpar, JJ,
      JJJJ, srmqdJJ, JJpar, SL, SLpar, mzz, szz, RidS, RidD, uz;
  int statoC = 0;
  uMatrix<double> cristallo;
};
