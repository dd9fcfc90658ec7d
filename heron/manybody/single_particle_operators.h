// One-body operators of the active electrons, each with unit strength (the
// caller multiplies by the parameter): spin-orbit l.s of one subshell, the
// crystal field of a d subshell, the exchange field 2 Sz of one subshell and
// the Zeeman operator L + 2S of all active electrons along a direction. Cost O(orbitals).
#pragma once

#include "heron/manybody/second_quantized.h"
#include "heron/atom/spin_orbitals.h"

// l.s summed over the electrons of active subshell `shell`.
OneBodyOperator spinOrbitOperator(const SpinOrbitalSet& set, int shell);

// Crystal-field parameters in the energy unit of the result.
struct CrystalField {
  bool tetragonal = false;  // D4h (uses Ds, Dt) rather than Oh
  double tenDq = 0, Ds = 0, Dt = 0;
};

// The crystal field on the d subshell `shell` (l must be 2; throws
// std::invalid_argument otherwise). In the |m> basis, with Dq = tenDq / 10:
//   m = 0: 6Dq - 2Ds - 6Dt;  m = +-1: -4Dq - Ds + 4Dt;  m = +-2: Dq + 2Ds - Dt;
//   <2|V|-2> = <-2|V|2> = 5Dq.
// So in Oh eg (z2, x2-y2) lies at +6Dq and t2g at -4Dq; in D4h b1g = 6Dq + 2Ds - Dt,
// a1g = 6Dq - 2Ds - 6Dt, b2g = -4Dq + 2Ds - Dt, eg = -4Dq - Ds + 4Dt. Traceless.
OneBodyOperator crystalFieldOperator(const SpinOrbitalSet& set, int shell, const CrystalField& cf);

// 2 Sz of the electrons of subshell `shell` (each spin-orbital +-1).
OneBodyOperator exchangeFieldOperator(const SpinOrbitalSet& set, int shell);

// z (Lz + 2 Sz) + x (Lx + 2 Sx) of all active electrons outside ligand shells: the Zeeman operator
// for a field of direction (x, 0, z). Lz + 2 Sz is diagonal (ml + spin per
// spin-orbital); Lx = (L+ + L-) / 2 couples ml and ml + 1 of one spin with
// sqrt(l(l+1) - ml(ml+1)) / 2, 2 Sx = S+ + S- couples the two spins of one ml
// with 1. Real, since the field has no y component.
OneBodyOperator zeemanOperator(const SpinOrbitalSet& set, double z = 1.0, double x = 0.0);
