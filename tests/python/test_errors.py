"""Bad arguments give Python exceptions that say what is wrong, never a crash."""

import numpy as np
import pytest

import xmultiplet as xm
from conftest import EXAMPLES

NI = {"element": "Ni", "active": ["2p", "3d"], "initial": {"configuration": "[Ar] 3d8"},
      "final": {"configuration": "[Ar] 2p5 3d9"}}


def with_(**changes):
    d = {k: (dict(v) if isinstance(v, dict) else v) for k, v in NI.items()}
    d.update(changes)
    return d


def bad_file(tmp_path, text):
    f = tmp_path / "bad.dat"
    f.write_text(text)
    return f


CASES = [
    ("missing description", lambda ion, tmp: xm.Ion.from_toml(tmp / "none.toml"), "cannot open"),
    ("unknown key", lambda ion, tmp: xm.Ion.from_dict(with_(colour="red")), "colour: unknown key"),
    ("unknown element", lambda ion, tmp: xm.Ion.from_dict(with_(element="Xx")), "element"),
    ("electron counts", lambda ion, tmp: xm.Ion.from_dict(with_(final={"configuration": "[Ar] 2p5 3d8"})),
     "electrons"),
    ("not finite in dict", lambda ion, tmp: xm.Ion.from_dict(with_(crystal_field={"symmetry": "Oh",
                                                                                  "tenDq": float("nan")})),
     "not a finite number"),
    ("not a dict", lambda ion, tmp: xm.Ion.from_dict(["Ni"]), "must be a dict"),
    ("missing dipole file", lambda ion, tmp: xm.Ion.from_files(
        [tmp / "x", tmp / "y", tmp / "z"], [("a", EXAMPLES / "small/base_atomico.mtx",
                                             EXAMPLES / "small/exci_atomico.mtx")]), "x"),
    ("dipole of the wrong shape", lambda ion, tmp: xm.Ion.from_files(
        [EXAMPLES / "small/base_atomico.mtx"] * 3, [("a", EXAMPLES / "small/base_atomico.mtx",
                                                     EXAMPLES / "small/exci_atomico.mtx")]), "dipole matrix must be"),
    ("unknown weight", lambda ion, tmp: xm.xas(ion, weights={"F9_3d_3d": 1.0}), "unknown ingredient"),
    ("weight count", lambda ion, tmp: xm.xas(ion, weights=[1.0, 2.0]), "2 given"),
    ("weight not finite", lambda ion, tmp: xm.xas(ion, weights={"zeta_3d": np.inf}), "finite"),
    ("negative temperature", lambda ion, tmp: xm.xas(ion, temperature=-1.0), ">= 0"),
    ("zero broadening", lambda ion, tmp: xm.xas(ion, broadening=0.0), "> 0"),
    ("table not increasing", lambda ion, tmp: xm.xas(ion, broadening=[(2.0, 0.1), (1.0, 0.1)]), "increase"),
    ("grid of no points", lambda ion, tmp: xm.xas(ion, energies=(850.0, 870.0, 0)), "whole number from 1"),
    ("grid too large", lambda ion, tmp: xm.xas(ion, energies=(850.0, 870.0, 10**12)), "whole number from 1"),
    ("weights too large", lambda ion, tmp: xm.xas(ion, weights={"zeta_3d": 1e300}), "ground Hamiltonian"),
    ("energies not finite", lambda ion, tmp: xm.xas(ion, energies=[850.0, np.nan]), "finite"),
    ("unknown polarisation", lambda ion, tmp: xm.xas(ion, polarisations=["x"]), "unknown 'x'"),
    ("not an ion", lambda ion, tmp: xm.xas("Ni"), "an Ion is needed"),
    ("rixs tolerance", lambda ion, tmp: xm.rixs(ion, tolerance=2.0), "between 0 and 1"),
    ("unknown fit parameter", lambda ion, tmp: xm.fit(ion, ([850.0, 851.0], [1.0, 2.0]), ["tendq"]),
     "unknown 'tendq'"),
    ("measured of one point", lambda ion, tmp: xm.fit(ion, ([850.0], [1.0]), ["shift"]), "length >= 2"),
    ("bounds of an unfitted parameter", lambda ion, tmp: xm.fit(ion, ([850.0, 851.0], [1.0, 2.0]), ["shift"],
                                                                 bounds={"slater": (0, 1)}), "not fitted"),
    ("text in a spectrum", lambda ion, tmp: xm.read_spectrum(bad_file(tmp, "1 2\n3 abc\n")), "line 2"),
    ("one column", lambda ion, tmp: xm.read_spectrum(bad_file(tmp, "1\n2\n")), "two or more columns"),
    ("ragged rows", lambda ion, tmp: xm.read_spectrum(bad_file(tmp, "1 2 3\n2 3\n")), "line 2: 2 columns"),
    ("missing column", lambda ion, tmp: xm.read_spectrum(bad_file(tmp, "1 2\n2 3\n"), intensity_column=4),
     "columns 0 .. 1"),
    ("empty pre-edge", lambda ion, tmp: xm.normalise(([1.0, 2.0, 3.0, 4.0], [0, 0, 1, 1]), pre_edge=(0.0, 0.5),
                                                     post_edge=(3.0, 4.0)), "at least two"),
    ("write a file-made ion", lambda ion, tmp: xm.Ion.from_files(
        [EXAMPLES / f"small/{f}" for f in ("dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat")],
        [("a", EXAMPLES / "small/base_atomico.mtx", EXAMPLES / "small/exci_atomico.mtx")]).write(tmp / "o"),
     "only an ion built"),
]


@pytest.mark.parametrize("what, call, message", CASES, ids=[c[0] for c in CASES])
def test_bad_input_raises_a_clear_error(ni2, tmp_path, what, call, message):
    with pytest.raises((xm.InputError, OSError)) as e:
        call(ni2, tmp_path)
    assert message in str(e.value)


def test_input_error_is_a_value_error():
    assert issubclass(xm.InputError, ValueError)
