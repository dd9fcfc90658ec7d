// The energy unit of the suite's files.
//
// Every energy in a Hamiltonian file, a broadening table, a command line or a
// spectrum is in the file unit, the Hartree. Where an energy is shown in eV (the
// energy column of osprey's result, heron's parameters) it is the file energy
// times kFileUnitInEV, exactly 27.2: a fixed factor of the suite's formats, 0.04 %
// away from the exact Hartree, so that x eV given to heron comes out at x eV in
// osprey's result. Nothing to throw, nothing to cost.
#pragma once

inline constexpr double kFileUnitInEV = 27.2;
