"""Absorption spectra and fluorescence maps computed in this process."""

import math

import numpy as np

from . import _core
from ._core import InputError
from .ion import BOLTZMANN_EV_PER_K, FILE_UNIT_IN_EV, Ion

#: The most energies of one grid (beyond, the spectra alone would take gigabytes).
_MOST_POINTS = 10_000_000
#: The polarisation pairs of a fluorescence map: (absorption, emission).
RIXS_PAIRS = (("+", "in-plane"), ("+", "z"), ("-", "in-plane"), ("-", "z"))


def _finite(value, what, positive=False, non_negative=False):
    try:
        x = float(value)
    except (TypeError, ValueError):
        raise InputError(f"{what}: {value!r} is not a number") from None
    if not math.isfinite(x):
        raise InputError(f"{what}: {value!r} is not a finite number")
    if positive and not x > 0:
        raise InputError(f"{what}: must be > 0, not {value!r}")
    if non_negative and x < 0:
        raise InputError(f"{what}: must be >= 0, not {value!r}")
    return x


def _check_ion(ion):
    if not isinstance(ion, Ion):
        raise InputError(f"an Ion is needed (Ion.from_toml, Ion.from_dict, Ion.from_files), not {type(ion).__name__}")


def _settings(ion):
    return ion.info.get("spectrum", {}) if ion.info else {}


def _temperature(ion, temperature):
    """k_B T in file units, from kelvin (default: the ion's setting, 10 K for files)."""
    if temperature is None:
        if ion.info:
            return ion.info["window"]["temperature"]
        temperature = 10.0
    t = _finite(temperature, "temperature (K)", non_negative=True)
    return BOLTZMANN_EV_PER_K * t / FILE_UNIT_IN_EV


def _ground_window(ion, ground_window, kT):
    """The energy window of the ground solve in file units (eV given)."""
    if ground_window is not None:
        return _finite(ground_window, "ground_window (eV)", non_negative=True) / FILE_UNIT_IN_EV
    if ion.info and kT == ion.info["window"]["temperature"]:
        return ion.info["window"]["ground_window"]
    return 20.0 * kT


def _broadening_table(ion, broadening, default_eV, what, shift=0.0):
    """(x, f) of a broadening table in file units, from eV (table energies less the shift)."""
    if broadening is None:
        if default_eV is None:
            raise InputError(f"{what}: a half width (eV) is needed for an ion made from files")
        broadening = default_eV
    if np.ndim(broadening) == 0:
        w = _finite(broadening, f"{what} (eV)", positive=True)
        return [0.0], [w / FILE_UNIT_IN_EV]
    table = np.asarray(broadening, dtype=float)
    if table.ndim != 2 or table.shape[1] != 2 or table.shape[0] < 1:
        raise InputError(f"{what}: a half width or a table of rows (energy, half width) in eV is needed")
    return list((table[:, 0] - shift) / FILE_UNIT_IN_EV), list(table[:, 1] / FILE_UNIT_IN_EV)


def _grid(energies, default, what, shift=0.0):
    """(first, last, points) in file units of an even grid (eV given, less the shift), or None with an array."""
    if energies is None:
        if default is None:
            raise InputError(f"{what}: a grid (first, last, points) in eV is needed for an ion made from files")
        return default, None
    if isinstance(energies, tuple) and len(energies) == 3:
        first = _finite(energies[0], f"{what}: first energy (eV)")
        last = _finite(energies[1], f"{what}: last energy (eV)")
        points = energies[2]
        if not isinstance(points, (int, np.integer)) or not 1 <= points <= _MOST_POINTS:
            raise InputError(f"{what}: the number of points must be a whole number from 1 to {_MOST_POINTS}, "
                             f"not {points!r}")
        return ((first - shift) / FILE_UNIT_IN_EV, (last - shift) / FILE_UNIT_IN_EV, int(points)), None
    e = np.asarray(energies, dtype=float)
    if e.ndim != 1 or not 1 <= e.size <= _MOST_POINTS:
        raise InputError(f"{what}: a grid (first, last, points) or a 1-D array of energies in eV is needed")
    if not np.all(np.isfinite(e)):
        raise InputError(f"{what}: every energy must be finite")
    return None, e


def _grid_points(first, last, points):
    """The grid's energies, computed by the programs' own formula."""
    return _core.grid(first, last, points)


_ALIASES = {"+": "D+", "z": "Dz", "-": "D-", "x": "Dx", "y": "Dy"}
_RUNS = ("circular", "linear", "isotropic")


class XASResult:
    """An absorption spectrum: ``osprey``'s polarisations and the table ``absorption_table`` makes of them.

    Attributes
    ----------
    energies : numpy.ndarray
        Photon energies, eV (transition energies times 27.2, plus the shift).
    columns : dict
        Named columns as in ``absorption.dat``: ``"D+"``, ``"Dz"``, ``"D-"``
        (circular run), ``"Dx"``, ``"Dy"`` (linear run), ``"isotropic"``,
        ``"XMCD"``, after the Gaussian convolution.
    circular, linear : numpy.ndarray or None
        ``osprey``'s own columns (D+, Dz, D-) and (Dx, Dy, Dz) before shift and
        Gaussian, shape (n, 3), as in its result files.
    transition_energies : numpy.ndarray
        The grid of the computation, file units (eV / 27.2).
    ground_energies : numpy.ndarray
        The ground states kept by the solve, eV, ascending.
    populated : list of (int, float, float)
        The ground states the spectrum averages: (index, energy in eV, weight).
    """

    def __init__(self, energies, columns, circular, linear, transition_energies, ground_energies, populated):
        self.energies = energies
        self.columns = columns
        self.circular = circular
        self.linear = linear
        self.transition_energies = transition_energies
        self.ground_energies = ground_energies
        self.populated = populated

    def __getitem__(self, name):
        """A column by name (``"D+"``, ``"isotropic"``, ``"XMCD"``, ...; ``"+"``, ``"z"``, ``"-"``, ``"x"``, ``"y"``)."""
        key = _ALIASES.get(name, name)
        if key not in self.columns:
            raise KeyError(f"no column {name!r}; the columns are {', '.join(self.columns)}")
        return self.columns[key]

    @property
    def isotropic(self):
        """numpy.ndarray: the mean of three orthogonal polarisations."""
        return self["isotropic"]

    @property
    def xmcd(self):
        """numpy.ndarray: the circular dichroism D+ - D-."""
        return self["XMCD"]

    def report(self):
        """str: the ground-state report: states kept, their energies and thermal weights."""
        lines = [f"{len(self.ground_energies)} ground states kept; populated:"]
        e0 = self.ground_energies[0] if len(self.ground_energies) else 0.0
        for k, e, w in self.populated:
            lines.append(f"  state {k}: E - E0 = {1000 * (e - e0):.6g} meV, weight {w:.6g}")
        return "\n".join(lines)

    def to_text(self, run="circular"):
        """str: the circular or linear run in the format of ``osprey``'s result file."""
        data = self.circular if run == "circular" else self.linear
        if data is None:
            raise KeyError(f"no {run} run in this result")
        energies = self.transition_energies * FILE_UNIT_IN_EV
        return "".join("%e %e %e %e\n" % (e, a, b, c) for e, (a, b, c) in zip(energies, data))


def _runs(ion, polarisations):
    """(circular, linear, isotropic) asked for."""
    if polarisations is None:
        s = _settings(ion)
        if s:
            return s["circular"], s["linear"], s["isotropic"]
        return True, False, True
    if isinstance(polarisations, str):
        polarisations = [polarisations]
    for p in polarisations:
        if p not in _RUNS:
            raise InputError(f"polarisations: unknown {p!r}; use 'circular', 'linear' or 'isotropic'")
    if not polarisations:
        raise InputError("polarisations: at least one of 'circular', 'linear', 'isotropic' is needed")
    return "circular" in polarisations, "linear" in polarisations, "isotropic" in polarisations


def xas(ion, weights=None, temperature=None, energies=None, broadening=None, polarisations=None, shift=None,
        gaussian=None, ground_window=None):
    """The thermally averaged absorption spectrum, as ``osprey`` and ``absorption_table`` compute it.

    Parameters
    ----------
    ion : Ion
    weights : dict or sequence of float, optional
        Weights of the Hamiltonian terms (see :meth:`Ion.weights`); default all 1.
    temperature : float, optional
        Kelvin; default the ion's setting (10 K for an ion made from files).
    energies : tuple or array_like, optional
        Photon energies in eV (the shift included): ``(first, last, points)`` for
        an even grid, on which the numbers are ``osprey``'s own, or any 1-D array.
        Default: the grid ``heron`` puts in ``run.sh``.
    broadening : float, array_like or callable, optional
        Lorentzian half width at half maximum in eV: a constant, a table of rows
        (photon energy, half width) interpolated linearly, or (for an array of
        energies) a function of the photon energy. Default: the ion's setting.
    polarisations : str or sequence of str, optional
        Any of ``"circular"`` (D+, Dz, D- and the dichroism), ``"linear"`` (Dx, Dy,
        Dz) and ``"isotropic"``; default the ion's setting (circular and isotropic
        for files).
    shift : float, optional
        eV added to every photon energy; default the ion's setting (0 for files).
    gaussian : float, optional
        FWHM in eV of the instrumental Gaussian; default the ion's setting (0).
    ground_window : float, optional
        eV above the lowest ground state within which ground states are solved
        for (``osprey``'s DENE); default 20 k_B T.

    Returns
    -------
    XASResult

    Raises
    ------
    InputError
        For arguments out of range (negative temperature, a width <= 0, a grid
        that is not finite, unknown weight names or polarisations).
    """
    _check_ion(ion)
    w = ion.weights(weights)
    kT = _temperature(ion, temperature)
    dene = _ground_window(ion, ground_window, kT)
    circular, linear, isotropic = _runs(ion, polarisations)
    settings = _settings(ion)
    shift = _finite(settings.get("shift", 0.0) if shift is None else shift, "shift (eV)")
    gaussian = _finite(settings.get("gaussian", 0.0) if gaussian is None else gaussian, "gaussian (eV)",
                       non_negative=True)
    default_grid = None
    if ion.info:
        win = ion.info["window"]
        default_grid = (win["first"], win["last"], settings["points"])
    grid, points = _grid(energies, default_grid, "energies", shift)
    if broadening is None and settings.get("edge_widths"):
        broadening = np.array(settings["edge_widths"])
    runs = {}
    if grid is not None:
        if callable(broadening):
            raise InputError("broadening: a function of the energy needs an array of energies")
        tx, tf = _broadening_table(ion, broadening, settings.get("broadening"), "broadening", shift)
        for name, on in (("circular", circular or (isotropic and not linear)), ("linear", linear)):
            if on:
                runs[name] = _core.absorption_grid(ion._problem, name == "linear", list(w), dene, kT, grid[0],
                                                   grid[1], grid[2], tx, tf)
        transition = _grid_points(*grid)
    else:
        transition = (points - shift) / FILE_UNIT_IN_EV
        if callable(broadening):
            widths = np.array([_finite(broadening(e), "broadening (eV)", positive=True) for e in points])
            widths = widths / FILE_UNIT_IN_EV
        else:
            tx, tf = _broadening_table(ion, broadening, settings.get("broadening"), "broadening", shift)
            widths = np.interp(transition, tx, tf)
        for name, on in (("circular", circular or (isotropic and not linear)), ("linear", linear)):
            if on:
                runs[name] = _core.absorption_points(ion._problem, name == "linear", list(w), dene, kT,
                                                     list(transition), list(widths))
    axis = transition * FILE_UNIT_IN_EV
    table = {name: (list(axis), [list(r["spectrum"][:, c]) for c in range(3)]) for name, r in runs.items()}
    columns = dict(_core.absorption_columns(table.get("circular"), table.get("linear"), shift, gaussian, isotropic))
    first = next(iter(runs.values()))
    return XASResult(columns.pop("energy_eV"), columns, runs["circular"]["spectrum"] if "circular" in runs else None,
                     runs["linear"]["spectrum"] if "linear" in runs else None, transition,
                     first["ground_energies"] * FILE_UNIT_IN_EV,
                     [(k, e * FILE_UNIT_IN_EV, p) for k, e, p in first["populated"]])


class RIXSResult:
    """A resonant fluorescence map for the four polarisation pairs of ``pelican``.

    Attributes
    ----------
    incoming : numpy.ndarray
        Incoming photon energies, eV (the shift included).
    offsets : numpy.ndarray
        Emitted minus incoming energy, eV (minus the energy loss).
    maps : numpy.ndarray
        Shape (incoming, 4, offsets): intensities of the pairs in :data:`RIXS_PAIRS`
        ((absorption D+ or D-) x (emission (D+ + D-)/sqrt 2 or Dz)), as ``pelican``'s
        files ``fluorescence_<a>_<b>_<energy>`` hold them.
    unconverged : int
        Intermediate-state solves that ended above the tolerance.
    file_incoming, file_offsets : numpy.ndarray
        The two grids in file units (eV / 27.2), as ``pelican`` uses them
        (incoming energies above the ground state, without the shift).
    """

    def __init__(self, file_incoming, file_offsets, maps, unconverged, shift):
        self.file_incoming = file_incoming
        self.file_offsets = file_offsets
        self.incoming = file_incoming * FILE_UNIT_IN_EV + shift
        self.offsets = file_offsets * FILE_UNIT_IN_EV
        self.maps = maps
        self.unconverged = unconverged

    def map(self, absorption="+", emission="in-plane"):
        """numpy.ndarray (incoming, offsets): one polarisation pair's map."""
        try:
            return self.maps[:, RIXS_PAIRS.index((absorption, emission)), :]
        except ValueError:
            raise KeyError(f"pair ({absorption!r}, {emission!r}): one of {RIXS_PAIRS}") from None


def rixs(ion, weights=None, temperature=None, incoming=None, offsets=None, broadening=None,
         final_broadening=None, shift=None, ground_window=None, max_iterations=5000, tolerance=1e-8):
    """The resonant fluorescence map, as ``pelican`` computes it (emission back to the ground configuration).

    Parameters
    ----------
    ion : Ion
    weights, temperature, ground_window
        As for :func:`xas`.
    incoming : tuple, optional
        ``(first, last, points)``: photon energies in eV (the shift included);
        default ``run.sh``'s.
    offsets : tuple, optional
        ``(first, last, points)`` of emitted minus incoming energy in eV; default ``run.sh``'s.
    broadening : float or array_like, optional
        Intermediate-state half width (eV), constant or a table over the incoming
        energy; default the ion's absorption broadening.
    final_broadening : float or array_like, optional
        Final-state half width (eV), constant or a table over the offset; default
        the ion's ``rixs_broadening``.
    shift : float, optional
        eV added to every photon energy; default the ion's setting (0 for files).
    max_iterations : int
        Most iterations of an intermediate-state solve.
    tolerance : float
        Relative residual at which a solve stops (0 < tolerance < 1).

    Returns
    -------
    RIXSResult

    Raises
    ------
    InputError
        For arguments out of range.
    """
    _check_ion(ion)
    w = ion.weights(weights)
    kT = _temperature(ion, temperature)
    dene = _ground_window(ion, ground_window, kT)
    settings = _settings(ion)
    shift = _finite(settings.get("shift", 0.0) if shift is None else shift, "shift (eV)")
    win = ion.info.get("window") if ion.info else None
    gi, _ = _grid(incoming, (win["rixs_first"], win["rixs_last"], settings["rixs_points"]) if win else None,
                  "incoming", shift)
    go, _ = _grid(offsets, (win["loss_first"], win["loss_last"], settings["points"]) if win else None, "offsets")
    if broadening is None and settings.get("edge_widths"):
        broadening = np.array(settings["edge_widths"])
    if gi is None or go is None:
        raise InputError("incoming and offsets must be grids (first, last, points) in eV")
    if not isinstance(max_iterations, (int, np.integer)) or max_iterations < 1:
        raise InputError(f"max_iterations: a whole number >= 1 is needed, not {max_iterations!r}")
    tol = _finite(tolerance, "tolerance")
    if not 0 < tol < 1:
        raise InputError(f"tolerance: must lie between 0 and 1, not {tolerance!r}")
    tix, tif = _broadening_table(ion, broadening, settings.get("broadening"), "broadening", shift)
    tfx, tff = _broadening_table(ion, final_broadening, settings.get("rixs_broadening"), "final_broadening")
    grids = _core.FluorescenceGrids(DENE=dene, temp=kT, ei1=gi[0], ei2=gi[1], npi=gi[2], e1=go[0], e2=go[1],
                                    np=go[2], nit=int(max_iterations), tol=tol)
    r = _core.fluorescence(ion._problem, list(w), grids, tix, tif, tfx, tff)
    return RIXSResult(r["incoming"], _grid_points(*go), r["maps"], r["unconverged"], shift)
