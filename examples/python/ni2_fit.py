"""Ni2+ at the L2,3 edge from Python: build the ion, compute XAS and XMCD, plot them,
and fit 10Dq and the Slater scale to a synthetic measurement.

Run from the repository root after the build (see the README):

    PYTHONPATH=build/python /usr/bin/python3 examples/python/ni2_fit.py [OUTDIR]

Writes OUTDIR/ni2_xas.png (three polarisations and the circular dichroism) and
OUTDIR/ni2_fit.png (the synthetic measurement, the fit and its residuals); OUTDIR
defaults to out/python.
"""

import pathlib
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import xmultiplet as xm

outdir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "out/python")
outdir.mkdir(parents=True, exist_ok=True)

# The ion: 3d8 -> 2p5 3d9 in an octahedral field with a small exchange field along z.
# Slater integrals and spin-orbit constants come from heron's Hartree-Fock orbitals.
start = time.perf_counter()
ion = xm.Ion.from_dict({
    "element": "Ni",
    "active": ["2p", "3d"],
    "initial": {"configuration": "[Ar] 3d8"},
    "final": {"configuration": "[Ar] 2p5 3d9"},
    "crystal_field": {"symmetry": "Oh", "tenDq": 1.1},
    "field": {"exchange": 0.01},
    "spectrum": {"temperature": 10.0, "broadening": 0.25},
}, name="Ni2+ Oh")
print(ion)
print(f"built in {time.perf_counter() - start:.2f} s; terms: {', '.join(ion.names)}")

# Absorption for D+, Dz, D- and the dichroism, Slater integrals at 80 % (the usual reduction).
slater = {n: 0.8 for n in ion.names if n[0] in "FG" and n[1].isdigit()}
spectrum = xm.xas(ion, weights=slater, energies=(845.0, 880.0, 1400))
print(spectrum.report())
fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(7, 6))
for p, label in (("+", "D+"), ("z", "Dz"), ("-", "D-")):
    top.plot(spectrum.energies, spectrum[p], label=label)
top.set_ylabel("intensity (arb. units)")
top.legend()
bottom.plot(spectrum.energies, spectrum.xmcd, color="k")
bottom.set_ylabel("XMCD: D+ - D-")
bottom.set_xlabel("energy (eV)")
fig.suptitle("Ni$^{2+}$ L$_{2,3}$, O$_h$, 10Dq = 1.1 eV, T = 10 K")
fig.savefig(outdir / "ni2_xas.png", dpi=120)

# A synthetic measurement: isotropic spectrum with known 10Dq and Slater scale, an
# intensity scale, and 1.5 % noise; then the fit from other starting values.
truth = {"tenDq": 1.35, "slater": 0.83, "amplitude": 3.0}
energies = np.linspace(848.0, 878.0, 360)
clean = xm.model_curve(ion, energies, truth)
sigma = 0.015 * clean.max()
measured = clean + np.random.default_rng(2024).normal(0.0, sigma, energies.size)
result = xm.fit(ion, (energies, measured), ["tenDq", "slater"], initial={"tenDq": 1.0, "slater": 1.0},
                sigma=sigma)
print(result)
recovered = True
for name in ("tenDq", "slater"):
    deviation = abs(result.values[name] - truth[name]) / result.uncertainties[name]
    recovered &= deviation < 3.0
    print(f"{name}: true {truth[name]}, fitted {result.values[name]:.4f} +- {result.uncertainties[name]:.4f}"
          f" ({deviation:.1f} standard deviations)")

fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(7, 6), gridspec_kw={"height_ratios": [3, 1]})
top.plot(energies, measured, ".", ms=3, label="synthetic measurement")
top.plot(energies, result.curve, label=f"fit: 10Dq = {result.values['tenDq']:.3f} eV, "
                                       f"scale = {result.values['slater']:.3f}")
top.legend()
bottom.plot(energies, result.residuals, ".", ms=3)
bottom.set_xlabel("energy (eV)")
fig.savefig(outdir / "ni2_fit.png", dpi=120)
print(f"pictures in {outdir}; {time.perf_counter() - start:.1f} s in all")
sys.exit(0 if recovered and result.success else 1)
