"""Measured spectra: reading text files, and the usual background and edge-step normalisation."""

import math
import os

import numpy as np

from ._core import InputError

_COMMENT_STARTS = ("#", "%", "!", ";")


class MeasuredSpectrum:
    """A measured spectrum: energies (eV, ascending) and intensities.

    Attributes
    ----------
    energies, intensities : numpy.ndarray
    columns : numpy.ndarray
        Every column of the file, rows in ascending energy (None when not read from a file).
    source : str
        Where the data came from.
    """

    def __init__(self, energies, intensities, columns=None, source="<arrays>"):
        self.energies = energies
        self.intensities = intensities
        self.columns = columns
        self.source = source

    def __len__(self):
        return len(self.energies)

    def __repr__(self):
        return f"<MeasuredSpectrum {self.source}: {len(self)} points, {self.energies[0]:g} .. {self.energies[-1]:g} eV>"


def read_spectrum(path, energy_column=0, intensity_column=1):
    """Read a measured spectrum from a text file of two or more columns.

    Blank lines and lines starting with ``#``, ``%``, ``!`` or ``;`` are skipped;
    numbers are separated by blanks, tabs or commas. Rows are sorted by energy.

    Parameters
    ----------
    path : str or os.PathLike
    energy_column, intensity_column : int
        Columns (from 0) of the energy (eV) and of the intensity.

    Returns
    -------
    MeasuredSpectrum

    Raises
    ------
    FileNotFoundError
        When the file does not exist.
    InputError
        For a line that is not numbers, rows of different lengths, fewer than two
        columns or two rows, a missing column or a number that is not finite; the
        message names the file and the line.
    """
    path = os.fspath(path)
    if os.path.isdir(path):
        raise InputError(f"{path}: is a folder, not a spectrum")
    rows, width = [], None
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, start=1):
            text = line.strip()
            if not text or text.startswith(_COMMENT_STARTS):
                continue
            try:
                values = [float(v) for v in text.replace(",", " ").split()]
            except ValueError:
                raise InputError(f"{path}: line {number}: not a row of numbers: {text[:60]!r}") from None
            if not all(math.isfinite(v) for v in values):
                raise InputError(f"{path}: line {number}: a number is not finite")
            if width is None:
                width = len(values)
                if width < 2:
                    raise InputError(f"{path}: line {number}: two or more columns are needed, found {width}")
            elif len(values) != width:
                raise InputError(f"{path}: line {number}: {len(values)} columns, the first row has {width}")
            rows.append(values)
    if len(rows) < 2:
        raise InputError(f"{path}: at least two rows of numbers are needed, found {len(rows)}")
    for name, c in (("energy_column", energy_column), ("intensity_column", intensity_column)):
        if not isinstance(c, (int, np.integer)) or not 0 <= c < width:
            raise InputError(f"{path}: {name} = {c!r}: the file has columns 0 .. {width - 1}")
    data = np.array(rows)
    data = data[np.argsort(data[:, energy_column], kind="stable")]
    return MeasuredSpectrum(data[:, energy_column].copy(), data[:, intensity_column].copy(), data, path)


def as_measured(measured):
    """A MeasuredSpectrum from a MeasuredSpectrum, a path, a pair (energies, intensities) or an (n, 2) array."""
    if isinstance(measured, MeasuredSpectrum):
        return measured
    if isinstance(measured, (str, os.PathLike)):
        return read_spectrum(measured)
    if isinstance(measured, tuple) and len(measured) == 2:
        e, i = np.asarray(measured[0], dtype=float), np.asarray(measured[1], dtype=float)
    else:
        a = np.asarray(measured, dtype=float)
        if a.ndim != 2 or a.shape[1] < 2:
            raise InputError("measured: a MeasuredSpectrum, a file, (energies, intensities) or an (n, 2) array")
        e, i = a[:, 0], a[:, 1]
    if e.ndim != 1 or e.shape != i.shape or e.size < 2:
        raise InputError("measured: energies and intensities must be 1-D arrays of the same length >= 2")
    if not (np.all(np.isfinite(e)) and np.all(np.isfinite(i))):
        raise InputError("measured: every energy and intensity must be finite")
    order = np.argsort(e, kind="stable")
    return MeasuredSpectrum(e[order], i[order])


class Normalised:
    """A spectrum after background subtraction and edge-step normalisation.

    Attributes
    ----------
    energies : numpy.ndarray
    intensities : numpy.ndarray
        (measured - pre-edge line) / step.
    background : numpy.ndarray
        The pre-edge line at every energy.
    step : float
        The edge step: post-edge line minus pre-edge line at the edge energy.
    edge : float
        The edge energy used, eV.
    pre_edge_line, post_edge_line : (float, float)
        (slope, intercept) of the two lines.
    """

    def __init__(self, energies, intensities, background, step, edge, pre, post):
        self.energies = energies
        self.intensities = intensities
        self.background = background
        self.step = step
        self.edge = edge
        self.pre_edge_line = pre
        self.post_edge_line = post


def _line(e, i, window, what):
    lo, hi = window
    mask = (e >= lo) & (e <= hi)
    if np.count_nonzero(mask) < 2:
        raise InputError(f"{what} = ({lo:g}, {hi:g}) eV: at least two measured points are needed in it, "
                         f"found {np.count_nonzero(mask)}")
    slope, intercept = np.polyfit(e[mask], i[mask], 1)
    return float(slope), float(intercept)


def normalise(measured, pre_edge=None, post_edge=None, edge=None):
    """Subtract a pre-edge line and divide by the edge step.

    A straight line is fitted (least squares) to the pre-edge region and one to
    the post-edge region; the step is their difference at the edge energy, and
    the result is (intensity - pre-edge line) / step, which is 0 before the edge
    and about 1 after it.

    Parameters
    ----------
    measured : MeasuredSpectrum, path, (energies, intensities) or (n, 2) array
    pre_edge, post_edge : (float, float), optional
        Energy ranges (eV) of the two regions; default the first and the last
        tenth of the measured range.
    edge : float, optional
        The edge energy (eV); default where the measured intensity rises
        fastest between the two regions.

    Returns
    -------
    Normalised

    Raises
    ------
    InputError
        For regions with fewer than two points, regions out of order, or a step
        of zero.
    """
    m = as_measured(measured)
    e, i = m.energies, m.intensities
    span = e[-1] - e[0]
    pre_edge = pre_edge if pre_edge is not None else (e[0], e[0] + 0.1 * span)
    post_edge = post_edge if post_edge is not None else (e[-1] - 0.1 * span, e[-1])
    for name, window in (("pre_edge", pre_edge), ("post_edge", post_edge)):
        if len(window) != 2 or not all(math.isfinite(float(x)) for x in window) or not window[0] < window[1]:
            raise InputError(f"{name}: a range (low, high) of finite energies in eV with low < high is needed")
    if not pre_edge[1] <= post_edge[0]:
        raise InputError("pre_edge must end before post_edge begins")
    pre = _line(e, i, pre_edge, "pre_edge")
    post = _line(e, i, post_edge, "post_edge")
    if edge is None:
        between = (e > pre_edge[1]) & (e < post_edge[0])
        if np.count_nonzero(between) < 2:
            edge = 0.5 * (pre_edge[1] + post_edge[0])
        else:
            eb, ib = e[between], i[between]
            edge = float(eb[np.argmax(np.gradient(ib, eb))])
    edge = float(edge)
    step = (post[0] - pre[0]) * edge + (post[1] - pre[1])
    if not (math.isfinite(step) and step != 0.0):
        raise InputError("the edge step (post-edge minus pre-edge line at the edge) is zero")
    background = pre[0] * e + pre[1]
    return Normalised(e.copy(), (i - background) / step, background, step, edge, pre, post)
