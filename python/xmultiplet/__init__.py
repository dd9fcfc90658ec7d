"""xmultiplet: atomic-multiplet X-ray spectra from Python, on the suite's own library.

Build an ion in memory, compute absorption spectra and resonant fluorescence maps
in this process (the same numbers as the programs ``osprey`` and ``pelican``),
and fit the model's few parameters to a measured spectrum. Energies are in eV.

>>> import xmultiplet as xm
>>> ion = xm.Ion.from_toml("examples/ni2_oh.toml")
>>> spectrum = xm.xas(ion, temperature=10.0)
>>> spectrum.xmcd            # D+ - D-
"""

import os

# Idle OpenMP threads of the library sleep between the short parallel sections
# of small problems instead of spinning on cores the caller needs; a policy set
# by the user stays.
os.environ.setdefault("OMP_WAIT_POLICY", "passive")

from ._core import InputError  # noqa: E402
from .fitting import FitResult, fit, model_curve
from .ion import BOLTZMANN_EV_PER_K, FILE_UNIT_IN_EV, Ion, default_program_dir
from .measured import MeasuredSpectrum, Normalised, normalise, read_spectrum
from .spectra import RIXS_PAIRS, RIXSResult, XASResult, rixs, xas

__all__ = ["Ion", "xas", "rixs", "fit", "model_curve", "read_spectrum", "normalise", "XASResult", "RIXSResult",
           "FitResult", "MeasuredSpectrum", "Normalised", "InputError", "FILE_UNIT_IN_EV", "BOLTZMANN_EV_PER_K",
           "RIXS_PAIRS", "default_program_dir"]
