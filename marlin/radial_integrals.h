// One-electron radial integrals between the orbitals of two configurations, both
// taken on the first configuration's grid after checking that the grids agree
// (same point count, first and last radii within a relative 1e-5; a quotient that
// is not a number passes). A mismatch throws IncompatibleConfigurations with the
// message to print. The integrals use atomic/integrate.h; nothing here prints.
#pragma once

#include <array>
#include <map>

#include "atomic/asfhfs.h"
#include "linalg/uMatrix.h"

// ricoprimento(k1, k2) = integral of P_k1^A P_k2^B dr for every radial state k1 of
// atomoA and k2 of atomoB (resized to nA x nB); where a ligand shell is involved,
// 1 between the same ligand shell (n, l) of both and 0 otherwise. Throws IncompatibleConfigurations
// before touching ricoprimento, and std::bad_alloc. Cost O(nA nB N) for N grid points.
void calcolaintegrali(const asfhfs& atomoA, const asfhfs& atomoB, uMatrix<double>& ricoprimento);

// dipolo = integral of P_(na,la)^A r P_(nb,lb)^B dr, 0 when either is a ligand shell. An (n, l) outside either
// num_orbitale ends the run with the container's bounds error. Throws
// IncompatibleConfigurations and std::bad_alloc. Cost O(N).
void calcoladipolo(const asfhfs& atomoA, const asfhfs& atomoB, int na, int la, int nb, int lb,
                   double& dipolo);

// The radial dipole integrals of one pair of configurations, each computed once by
// calcoladipolo and kept by (na, la, nb, lb); the records must outlive it.
// operator() throws as calcoladipolo does; cost O(N) the first time, O(log) after.
class RadialDipoles {
public:
  RadialDipoles(const asfhfs& atomoA, const asfhfs& atomoB) : A(atomoA), B(atomoB) {}
  double operator()(int na, int la, int nb, int lb);

private:
  const asfhfs& A;
  const asfhfs& B;
  std::map<std::array<int, 4>, double> computed;
};
