"""The package against independent computations: dense diagonalisation, and the ingredients' linearity."""

import numpy as np

import xmultiplet as xm
from conftest import EXAMPLES

HARTREE = xm.FILE_UNIT_IN_EV


def dense_spectrum(ion, energies_eV, width_eV, weights=None):
    """Every transition from the lowest ground level (shared equally by its states), from eigh."""
    ground, excited = (h.toarray() for h in ion.hamiltonians(weights))
    eg, vg = np.linalg.eigh(ground)
    ef, vf = np.linalg.eigh(excited)
    lowest = np.flatnonzero(np.abs(eg - eg[0]) <= 1e-8)
    w = np.asarray(energies_eV) / HARTREE
    eps = width_eV / HARTREE
    out = np.zeros((w.size, 3))
    for p, d in enumerate(ion.dipoles):
        amplitudes = vf.T @ (d.toarray() @ vg[:, lowest])  # <f|D|g>
        for j, g in enumerate(lowest):
            lines = ef - eg[g]
            out[:, p] += (amplitudes[:, j] ** 2 @ (eps / ((w[None, :] - lines[:, None]) ** 2 + eps ** 2))) / lowest.size
    return out


def test_xas_at_zero_temperature_equals_dense_diagonalisation(ni2):
    grid = (ni2.info["window"]["first"] * HARTREE, ni2.info["window"]["last"] * HARTREE, 400)
    ours = xm.xas(ni2, temperature=0.0, energies=grid, broadening=0.25, gaussian=0.0, shift=0.0)
    dense = dense_spectrum(ni2, ours.energies, 0.25)
    assert np.abs(ours.circular - dense).max() <= 1e-9 * np.abs(dense).max()
    # circular dichroism is present (exchange field along z) and the populated state is the lowest
    assert np.abs(ours.xmcd).max() > 1e-3 * np.abs(dense).max()
    assert [k for k, _, _ in ours.populated] == [0]


def test_a_weight_equals_rebuilding_the_ion_with_the_scaled_parameter():
    description = {
        "element": "Ni", "active": ["2p", "3d"],
        "initial": {"configuration": "[Ar] 3d8"},
        "final": {"configuration": "[Ar] 2p5 3d9"},
        "crystal_field": {"symmetry": "Oh", "tenDq": 1.1},
        "field": {"exchange": 0.01},
        "spectrum": {"broadening": 0.3, "points": 300},
    }
    ion = xm.Ion.from_dict(description)
    description["crystal_field"]["tenDq"] = 1.1 * 1.4
    rebuilt = xm.Ion.from_dict(description)
    grid = (845.0, 880.0, 300)
    weighted = xm.xas(ion, weights={"crystal_field": 1.4}, energies=grid, temperature=0.0)
    direct = xm.xas(rebuilt, energies=grid, temperature=0.0)
    assert np.abs(weighted.circular - direct.circular).max() <= 1e-9 * np.abs(direct.circular).max()
    # and the change is not nothing
    plain = xm.xas(ion, energies=grid, temperature=0.0)
    assert np.abs(plain.circular - direct.circular).max() > 1e-2 * np.abs(direct.circular).max()


def test_from_dict_equals_from_toml(ni2):
    import tomllib
    with open(EXAMPLES / "ni2_oh.toml", "rb") as f:
        description = tomllib.load(f)
    again = xm.Ion.from_dict(description)
    assert again.names == ni2.names and again.parameters == ni2.parameters
    for name, (g, e) in ni2.ingredients.items():
        g2, e2 = again.ingredients[name]
        assert abs(g - g2).max() == 0.0 and abs(e - e2).max() == 0.0
