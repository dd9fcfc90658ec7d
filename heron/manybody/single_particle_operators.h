// One-body operators of the active electrons, each with unit strength (the
// caller multiplies by the parameter): spin-orbit l.s of one subshell, the
// crystal field of a d subshell, the exchange field 2 Sz of one subshell and
// the Zeeman operator Lz + 2 Sz of all active electrons. Cost O(orbitals).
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

// Lz + 2 Sz of all active electrons (each spin-orbital ml + spin).
OneBodyOperator zeemanOperator(const SpinOrbitalSet& set);
