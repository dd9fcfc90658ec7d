// SOTTOSPAZIO: one subspace of a configuration, the block of determinants with
// indices inizio <= i < fine.
//
// base_canonica is indexed with the determinant index itself: determinant i of the
// subspace is base_canonica[i] (the record points it at the start of its whole
// determinant list, so entries outside [inizio, fine) belong to other subspaces).
// operatore is the subspace's block of an operator, for other uses of the record.
// Plain data filled by the record (asfhfs::setDeterminants); it owns nothing but
// operatore.
#pragma once

#include "atomic/DETERMINANTE.h"
#include "sparse/Sparsa3A.h"

class SOTTOSPAZIO {
public:
  const DETERMINANTE* base_canonica = nullptr;
  Sparsa3A operatore;
  int inizio = 0;
  int fine = 0;

private:
  int n_sottospazi = 0;                 // nested subspaces, for other uses of the record
  SOTTOSPAZIO* sottospazi = nullptr;
};
