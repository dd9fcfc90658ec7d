"""Least-squares fits of a model spectrum to a measured one, over named parameters."""

import math
import re
import time

import numpy as np
import scipy.optimize

from . import _core
from ._core import InputError
from .ion import FILE_UNIT_IN_EV, Ion
from .measured import as_measured
from .spectra import _broadening_table, _finite, _ground_window, _settings, _temperature

_POLARISATIONS = {"+": 0, "z": 1, "-": 2}

_COULOMB = re.compile(r"^[FG]\d+_")
_SPECIAL = ("slater", "tenDq", "shift", "broadening", "gaussian", "amplitude", "offset")


class FitResult:
    """The outcome of :func:`fit`.

    Attributes
    ----------
    values, uncertainties : dict
        Fitted value and one-standard-deviation uncertainty of every fitted
        parameter (``amplitude`` included).
    curve : numpy.ndarray
        The fitted model at the measured energies.
    energies, measured : numpy.ndarray
        The data fitted.
    residuals : numpy.ndarray
        measured - curve.
    chi2 : float
        Sum of squared (weighted) residuals.
    reduced_chi2 : float
        chi2 / (points - parameters).
    correlation : numpy.ndarray
        Correlation matrix of the parameters, in the order of ``values``.
    evaluations : int
        Spectra computed.
    seconds : float
        Wall time of the fit.
    success : bool
    message : str
    """

    def __init__(self, **kw):
        self.__dict__.update(kw)

    def __repr__(self):
        lines = [f"<FitResult {'converged' if self.success else 'not converged'}: {self.evaluations} spectra, "
                 f"{self.seconds:.2f} s, reduced chi2 {self.reduced_chi2:.4g}"]
        for name, v in self.values.items():
            lines.append(f"  {name:>12} = {v:.6g} +- {self.uncertainties[name]:.2g}")
        return "\n".join(lines) + ">"


class _Model:
    """The spectrum as a function of the fitted parameters."""

    def __init__(self, ion, energies, names, base_weights, kT, dene, width, polarisation, shift=0.0, gaussian=0.0):
        self.ion = ion
        self.energies = energies
        self.names = names
        self.base = base_weights
        self.kT, self.dene, self.width = kT, dene, width
        self.polarisation = polarisation
        self.shift, self.gaussian = shift, gaussian
        self.table = None  # (energies, half widths), file units: widths per edge, when no constant is asked for
        self.coulomb = [t for t, n in enumerate(ion.names) if _COULOMB.match(n)]
        self.evaluations = 0
        self.tenDq0 = None
        if "tenDq" in names:
            field = ion.info.get("crystal_field") if ion.info else None
            if not field or "crystal_field" not in ion.names:
                raise InputError("parameters: tenDq needs an ion with a crystal field")
            if field["symmetry"] != "Oh" or field["tenDq"] == 0.0:
                raise InputError("parameters: tenDq needs an octahedral crystal field with tenDq != 0 "
                                 "(fit the weight 'crystal_field' otherwise)")
            self.tenDq0 = field["tenDq"]

    def unpack(self, x):
        values = dict(zip(self.names, x))
        w = self.base.copy()
        for t, n in enumerate(self.ion.names):
            if n in values:
                w[t] = values[n]
        if "slater" in values:
            w[self.coulomb] *= values["slater"]
        if "tenDq" in values:
            w[self.ion.names.index("crystal_field")] = values["tenDq"] / self.tenDq0
        return values, w

    def shape(self, x):
        """The spectrum before amplitude and offset."""
        values, w = self.unpack(x)
        shift = values.get("shift", self.shift)
        width = values.get("broadening", self.width)
        gaussian = abs(values.get("gaussian", self.gaussian))
        points = (self.energies - shift) / FILE_UNIT_IN_EV
        if self.table is not None and "broadening" not in values:
            widths = np.interp(points, *self.table)
        else:
            widths = np.full(points.size, abs(width) / FILE_UNIT_IN_EV)
        r = _core.absorption_points(self.ion._problem, False, list(w), self.dene, self.kT, list(points), list(widths))
        self.evaluations += 1
        s = r["spectrum"]
        curve = s.sum(axis=1) if self.polarisation == "isotropic" else s[:, _POLARISATIONS[self.polarisation]]
        if gaussian > 0.0:
            curve = _core.convolve_gaussian(list(self.energies), list(curve), gaussian)
        return curve

    def __call__(self, x):
        values = dict(zip(self.names, x))
        return values["amplitude"] * self.shape(x) + values.get("offset", 0.0)


def _make_model(ion, energies, names, weights, kT, dene, broadening, shift, gaussian, polarisation):
    """The model with the ion's settings where nothing is given (widths per edge included)."""
    settings = _settings(ion)
    edge_widths = settings.get("edge_widths") if broadening is None else None
    if broadening is None:
        broadening = settings.get("broadening")
        if broadening is None:
            raise InputError("broadening: a half width (eV) is needed for an ion made from files")
    width = _finite(broadening, "broadening (eV)", positive=True)
    shift = _finite(settings.get("shift", 0.0) if shift is None else shift, "shift (eV)")
    gaussian = _finite(settings.get("gaussian", 0.0) if gaussian is None else gaussian, "gaussian (eV)",
                       non_negative=True)
    if edge_widths:
        width = max(w for _, w in edge_widths)
    model = _Model(ion, energies, names, weights, kT, dene, width, polarisation, shift, gaussian)
    if edge_widths:
        # the ion's widths per edge (photon energies less the ion's shift, as heron's table)
        model.table = tuple(np.array(t) for t in _broadening_table(ion, np.array(edge_widths), None, "broadening",
                                                                    settings.get("shift", 0.0)))
    return model


def _smoother(energies, sigma):
    """Rows of Gaussian weights (standard deviation sigma, cut at 4 sigma), each summing to 1: a sparse matrix."""
    import scipy.sparse
    rows, cols, vals = [], [], []
    lo = np.searchsorted(energies, energies - 4 * sigma)
    hi = np.searchsorted(energies, energies + 4 * sigma, side="right")
    for i, (a, b) in enumerate(zip(lo, hi)):
        w = np.exp(-0.5 * ((energies[a:b] - energies[i]) / sigma) ** 2)
        rows.extend([i] * (b - a))
        cols.extend(range(a, b))
        vals.extend(w / w.sum())
    n = energies.size
    return scipy.sparse.csr_matrix((vals, (rows, cols)), shape=(n, n))


def _least_squares(residuals, x0, low, high, max_evaluations):
    scale = np.where(np.abs(x0) > 0, np.abs(x0), 1.0)
    return scipy.optimize.least_squares(residuals, x0, bounds=(low, high), x_scale=scale, diff_step=1e-5,
                                        max_nfev=max_evaluations, method="trf")


def fit(ion, measured, parameters, initial=None, bounds=None, weights=None, temperature=None, broadening=None,
        shift=None, gaussian=None, polarisation="isotropic", sigma=None, ground_window=None, max_evaluations=400,
        smooth=True):
    """Fit named model parameters to a measured spectrum by least squares (scipy).

    The model is ``amplitude * S(E - shift) + offset``, S the spectrum of
    polarisation ``polarisation`` computed at the measured energies with the
    current weights, Lorentzian half width ``broadening``. The Hamiltonian's
    ingredients are never rebuilt: each step only changes their weights.

    Parameters
    ----------
    ion : Ion
    measured : MeasuredSpectrum, path, (energies, intensities) or (n, 2) array
        Energies in eV (for instance normalised by :func:`normalise`).
    parameters : sequence of str
        What to fit: any term name (its weight, e.g. ``"crystal_field"``,
        ``"zeta_2p"``), ``"slater"`` (one factor on every Coulomb term F^k, G^k),
        ``"tenDq"`` (eV, octahedral crystal field), ``"shift"`` (eV),
        ``"broadening"`` (eV half width), ``"gaussian"`` (eV FWHM of the
        instrumental Gaussian), ``"offset"`` (constant background).
        ``"amplitude"`` is always fitted.
    initial : dict, optional
        Starting values; defaults: the weights given (1), ``slater`` 1, the ion's
        tenDq, shift 0, the broadening given (or the ion's), amplitude by linear
        least squares, offset 0.
    bounds : dict, optional
        ``{name: (low, high)}``; defaults: broadening > 0, slater 0.05 .. 3,
        tenDq 0 .. 4 times the ion's, shift within a quarter of the measured
        range, the rest free.
    weights : dict or sequence, optional
        Weights of the terms not fitted (see :meth:`Ion.weights`).
    temperature : float, optional
        Kelvin (default the ion's).
    broadening : float, optional
        Half width in eV when it is not fitted (default the ion's, per edge
        when the ion gives widths per edge).
    shift, gaussian : float, optional
        The shift (eV) and the instrumental Gaussian's FWHM (eV) when they are
        not fitted, and the start when they are (default the ion's).
    polarisation : str
        ``"isotropic"``, ``"+"``, ``"z"`` or ``"-"``.
    sigma : float or array_like, optional
        Standard deviation of the measured points; without it the
        uncertainties are scaled by the reduced chi2.
    ground_window : float, optional
        As for :func:`xas`.
    max_evaluations : int
        Most spectra computed by each least-squares run.
    smooth : bool
        First fit the misfit smoothed over twice the line width (model and data
        alike: a landscape of fewer valleys, in which a start some tenths of an
        eV off finds the right one), then the misfit itself. False fits once,
        from the start given.

    Returns
    -------
    FitResult

    Raises
    ------
    InputError
        For unknown or repeated parameter names, bounds or starting values that
        do not fit, or a measured spectrum that cannot be read.
    """
    t0 = time.perf_counter()
    if not isinstance(ion, Ion):
        raise InputError(f"an Ion is needed, not {type(ion).__name__}")
    m = as_measured(measured)
    if isinstance(parameters, str):
        parameters = [parameters]
    names = [p for p in parameters if p != "amplitude"]
    for p in names:
        if p not in ion.names and p not in _SPECIAL:
            raise InputError(f"parameters: unknown {p!r}; use term names ({', '.join(ion.names)}) or "
                             + ", ".join(_SPECIAL))
    if len(set(names)) != len(names):
        raise InputError("parameters: a name is given twice")
    if "tenDq" in names and "crystal_field" in names:
        raise InputError("parameters: tenDq and crystal_field are the same parameter")
    if "slater" in names and any(_COULOMB.match(p) for p in names):
        raise InputError("parameters: slater and a Coulomb term's own weight cannot be fitted together")
    if polarisation not in _POLARISATIONS and polarisation != "isotropic":
        raise InputError(f"polarisation: unknown {polarisation!r}; use '+', 'z', '-' or 'isotropic'")
    names.append("amplitude")
    initial = dict(initial or {})
    bounds = dict(bounds or {})
    for key in list(initial) + list(bounds):
        if key not in names:
            raise InputError(f"{key!r} has a starting value or bounds but is not fitted")

    base = ion.weights(weights)
    kT = _temperature(ion, temperature)
    dene = _ground_window(ion, ground_window, kT)
    model = _make_model(ion, m.energies, names, base, kT, dene, broadening, shift, gaussian, polarisation)
    width, shift0, gaussian0 = model.width, model.shift, model.gaussian

    defaults = {"slater": 1.0, "shift": shift0, "broadening": width, "gaussian": max(gaussian0, 0.1 * width),
                "offset": 0.0, "tenDq": model.tenDq0, "amplitude": 1.0}
    x0 = []
    for p in names:
        if p in initial:
            x0.append(_finite(initial[p], f"initial[{p!r}]"))
        elif p in defaults:
            x0.append(defaults[p])
        else:
            x0.append(float(base[ion.names.index(p)]))
    x0 = np.array(x0)
    if "amplitude" not in initial:
        s = model.shape(x0)
        x0[-1] = float(s @ (m.intensities - x0[names.index("offset")] if "offset" in names else m.intensities)
                       / (s @ s)) if s @ s > 0 else 1.0
    low = np.full(len(names), -np.inf)
    high = np.full(len(names), np.inf)
    # Default bounds keep a fit that starts far off among physical values: widths
    # and scale factors positive, the shift within a quarter of the measured range.
    span = m.energies[-1] - m.energies[0]
    for p in names:
        k = names.index(p)
        if p in ("broadening", "gaussian"):
            low[k] = 1e-4
        elif p == "slater":
            low[k], high[k] = 0.05, 3.0
        elif p == "tenDq":
            low[k], high[k] = min(0.0, x0[k]), max(4.0 * abs(model.tenDq0), 2.0 * abs(x0[k]))
        elif p == "shift":
            low[k], high[k] = min(shift0 - span / 4, x0[k]), max(shift0 + span / 4, x0[k])
    for p, (lo, hi) in bounds.items():
        low[names.index(p)], high[names.index(p)] = lo, hi
    if np.any(x0 < low) or np.any(x0 > high):
        raise InputError("initial values must lie inside the bounds")

    if sigma is None:
        sig = np.ones_like(m.intensities)
    else:
        sig = np.broadcast_to(np.asarray(sigma, dtype=float), m.intensities.shape)
        if not np.all(sig > 0):
            raise InputError("sigma: every standard deviation must be > 0")

    def residuals(x):
        return (model(x) - m.intensities) / sig

    # Sharp multiplet lines make the misfit a landscape of many valleys. A fit
    # started some tenths of an eV away first finds the valley on the misfit
    # smoothed over a few line widths (model and data smoothed alike, so the
    # best values stay where they were), then refines on the misfit itself.
    x = x0
    if smooth:
        for factor in (4.0, 2.0):
            smoother = _smoother(m.energies, factor * width)
            x = _least_squares(lambda y: smoother @ residuals(y), x, low, high, max_evaluations).x
    r = _least_squares(residuals, x, low, high, max_evaluations)
    curve = model(r.x)
    dof = max(m.energies.size - len(names), 1)
    chi2 = float(np.sum(((curve - m.intensities) / sig) ** 2))
    jtj = r.jac.T @ r.jac
    cov = np.linalg.pinv(jtj)
    if sigma is None:
        cov *= chi2 / dof
    err = np.sqrt(np.clip(np.diag(cov), 0.0, None))
    d = np.where(err > 0, err, 1.0)
    return FitResult(values=dict(zip(names, map(float, r.x))), uncertainties=dict(zip(names, map(float, err))),
                     curve=curve, energies=m.energies, measured=m.intensities, residuals=m.intensities - curve,
                     chi2=chi2, reduced_chi2=chi2 / dof, correlation=cov / np.outer(d, d),
                     evaluations=model.evaluations, seconds=time.perf_counter() - t0,
                     success=bool(r.success), message=r.message)


def model_curve(ion, energies, values, weights=None, temperature=None, broadening=None, shift=None, gaussian=None,
                polarisation="isotropic", ground_window=None):
    """The model :func:`fit` fits, at given parameter values (for making synthetic data or plotting).

    Parameters
    ----------
    ion : Ion
    energies : array_like
        eV.
    values : dict
        Parameter values by the names :func:`fit` takes; ``amplitude`` defaults to 1.
    weights, temperature, broadening, shift, gaussian, polarisation, ground_window
        As for :func:`fit`.

    Returns
    -------
    numpy.ndarray
    """
    if not isinstance(ion, Ion):
        raise InputError(f"an Ion is needed, not {type(ion).__name__}")
    e = np.asarray(energies, dtype=float)
    if e.ndim != 1 or not np.all(np.isfinite(e)):
        raise InputError("energies: a 1-D array of finite energies in eV is needed")
    values = dict(values)
    values.setdefault("amplitude", 1.0)
    for p in values:
        if p not in ion.names and p not in _SPECIAL:
            raise InputError(f"values: unknown {p!r}")
    names = [p for p in values if p != "amplitude"] + ["amplitude"]
    kT = _temperature(ion, temperature)
    model = _make_model(ion, e, names, ion.weights(weights), kT, _ground_window(ion, ground_window, kT), broadening,
                        shift, gaussian, polarisation)
    return model(np.array([float(values[p]) for p in names]))
