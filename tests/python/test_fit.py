"""Fits recover the parameters a synthetic spectrum was made with; background and edge step; reading files."""

import time

import numpy as np
import pytest

import xmultiplet as xm

TRUE = {"tenDq": 1.32, "slater": 0.9, "shift": 0.35, "amplitude": 2.5}


def test_fit_recovers_ten_dq_slater_scale_and_shift(ni2):
    energies = np.linspace(848.0, 878.0, 400)
    clean = xm.model_curve(ni2, energies, TRUE, broadening=0.3)
    sigma = 0.01 * clean.max()
    measured = clean + np.random.default_rng(11).normal(0.0, sigma, energies.size)
    start = time.perf_counter()
    r = xm.fit(ni2, (energies, measured), ["tenDq", "slater", "shift"], broadening=0.3, sigma=sigma,
               initial={"tenDq": 1.1, "slater": 1.0, "shift": 0.0})
    seconds = time.perf_counter() - start
    assert r.success
    for name, value in TRUE.items():
        assert 0 < r.uncertainties[name] < 0.05 * abs(value), name
        assert abs(r.values[name] - value) < 4 * r.uncertainties[name], (name, r.values[name], r.uncertainties[name])
    assert 0.7 < r.reduced_chi2 < 1.3
    assert np.allclose(r.curve, xm.model_curve(ni2, energies, r.values, broadening=0.3))
    assert seconds < 20, f"a three-parameter fit took {seconds:.1f} s"


NOISELESS = [
    ({"broadening": 0.45, "zeta_2p": 0.95, "amplitude": 1.0}, {}),
    ({"gaussian": 0.5, "shift": -0.8, "amplitude": 0.7}, {"shift": -0.5}),
    ({"crystal_field": 1.2, "offset": 0.01, "amplitude": 1.3}, {}),
]


@pytest.mark.parametrize("truth, start", NOISELESS)
def test_noiseless_fits_find_the_values_exactly(ni2, truth, start):
    energies = np.linspace(850.0, 876.0, 300)
    measured = xm.model_curve(ni2, energies, truth, broadening=0.3, gaussian=0.0)
    r = xm.fit(ni2, (energies, measured), [p for p in truth if p != "amplitude"], broadening=0.3, gaussian=0.0,
               initial=start)
    for name, value in truth.items():
        assert abs(r.values[name] - value) < 1e-4 * abs(value), (name, r.values[name])


def test_normalise_recovers_the_pre_edge_line_and_the_step():
    e = np.linspace(840.0, 890.0, 1001)
    slope, intercept, step, edge = -0.002, 3.0, 0.75, 853.0
    edge_shape = 0.5 * (1 + np.tanh((e - edge) / 0.4))  # flat to 1e-20 far from the edge
    data = slope * e + intercept + step * edge_shape
    n = xm.normalise((e, data), pre_edge=(840.0, 846.0), post_edge=(870.0, 890.0))
    assert n.pre_edge_line == pytest.approx((slope, intercept), rel=1e-9)
    assert n.step == pytest.approx(step, rel=1e-9)
    assert n.edge == pytest.approx(edge, abs=0.05)
    np.testing.assert_allclose(n.intensities, edge_shape, atol=1e-9)


def test_read_spectrum_of_several_columns(tmp_path):
    f = tmp_path / "scan.dat"
    f.write_text("# energy  i0  tey\n\n852.0, 10.0, 1.5\n850.0\t11.0\t1.0\n% note\n851.0 12.0 2.0\n")
    s = xm.read_spectrum(f, intensity_column=2)
    np.testing.assert_array_equal(s.energies, [850.0, 851.0, 852.0])
    np.testing.assert_array_equal(s.intensities, [1.0, 2.0, 1.5])
    assert s.columns.shape == (3, 3)
