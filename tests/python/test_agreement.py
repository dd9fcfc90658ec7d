"""The package against the programs: same inputs, same files."""

import json
import re

import numpy as np
import pytest
import scipy.io

import xmultiplet as xm
from conftest import EXAMPLES, number, program, run

SMALL = EXAMPLES / "small"
HARTREE = xm.FILE_UNIT_IN_EV


def small_ion():
    return xm.Ion.from_files(
        [SMALL / "dipoliPlus.dat", SMALL / "dipoliZ.dat", SMALL / "dipoliMinus.dat"],
        [("atomico", SMALL / "base_atomico.mtx", SMALL / "exci_atomico.mtx"),
         ("campo", SMALL / "base_campo.mtx", SMALL / "exci_campo.mtx")])


# (weights, temperature K, ground window eV, grid eV, broadening table eV)
SMALL_CASES = [
    ((1.0, 1.0), 315.6, 1.36, (394.4, 413.44, 301), [(399.0, 0.1), (402.0, 0.25)]),
    ((0.8, 2.5), 40.0, 0.5, (413.0, 396.0, 97), [(0.0, 0.3)]),
    ((1.2, 0.0), 0.0, 0.2, (400.0, 400.0, 1), [(0.0, 0.05)]),
]


@pytest.mark.parametrize("weights, kelvin, window, grid, table", SMALL_CASES)
def test_xas_equals_osprey_on_the_toy_edge(tmp_path, weights, kelvin, window, grid, table):
    ion = small_ion()
    ours = xm.xas(ion, weights=list(weights), temperature=kelvin, ground_window=window, energies=grid,
                  broadening=np.array(table), polarisations="circular")
    # osprey gets the same doubles: every energy the package converted, written in full.
    (tmp_path / "table.txt").write_text("".join(f"{number(e / HARTREE)} {number(w / HARTREE)}\n" for e, w in table))
    kT = xm.BOLTZMANN_EV_PER_K * kelvin / HARTREE
    args = [program("osprey"), SMALL / "dipoliPlus.dat", SMALL / "dipoliZ.dat", SMALL / "dipoliMinus.dat", 2,
            SMALL / "base_atomico.mtx", number(weights[0]), SMALL / "base_campo.mtx", number(weights[1]),
            SMALL / "exci_atomico.mtx", SMALL / "exci_campo.mtx", number(window / HARTREE), number(kT),
            number(grid[0] / HARTREE), number(grid[1] / HARTREE), grid[2], "table.txt", "-", "-", "out.dat"]
    out = run(args, tmp_path).stdout
    assert ours.to_text() == (tmp_path / "out.dat").read_text()
    # The ground-state report names the populated states and weights osprey prints.
    printed = re.findall(r"^(\d+) (\S+)$", out.split("eval.rows=")[1].split(" passeggio")[0], re.M)
    assert [k for k, _, _ in ours.populated] == [int(k) for k, _ in printed]
    np.testing.assert_allclose([w for _, _, w in ours.populated], [float(w) for _, w in printed], rtol=1e-5)


def test_xas_at_arbitrary_energies_equals_the_grid():
    ion = small_ion()
    grid = xm.xas(ion, temperature=200.0, energies=(398.0, 410.0, 121), broadening=0.2,
                  polarisations=["circular", "linear"])
    points = xm.xas(ion, temperature=200.0, energies=grid.energies, broadening=0.2,
                    polarisations=["circular", "linear"])
    for run in ("circular", "linear"):
        a, b = getattr(grid, run), getattr(points, run)
        assert np.abs(a - b).max() <= 1e-12 * np.abs(a).max()


@pytest.fixture(scope="module")
def ni2_files(ni2, tmp_path_factory):
    """The Ni2+ example written by the package and run through marlin and osprey."""
    folder = tmp_path_factory.mktemp("ni2") / "ion"
    ni2.write(folder, program_dir=str(program("osprey")).rsplit("/", 1)[0])
    run(["bash", folder / "run.sh"], folder, SKIP_RIXS="1")
    return folder


def test_written_files_equal_herons(ni2_files, tmp_path):
    run([program("heron"), EXAMPLES / "ni2_oh.toml", tmp_path / "h"], tmp_path)
    ours = sorted(p.relative_to(ni2_files) for p in ni2_files.rglob("*") if p.is_file())
    theirs = sorted(p.relative_to(tmp_path / "h") for p in (tmp_path / "h").rglob("*") if p.is_file())
    assert set(theirs) <= set(ours)
    for name in theirs:
        a, b = (ni2_files / name).read_text(), (tmp_path / "h" / name).read_text()
        if name.name == "run.sh":  # the programs' folder differs
            a, b = (re.sub(r'XMULTIPLET_BIN:-[^}]*', "", t) for t in (a, b))
        assert a == b, name


def test_ingredients_and_dipoles_equal_the_files(ni2, ni2_files):
    for name, (ground, excited) in ni2.ingredients.items():
        for matrix, side in ((ground, "initial"), (excited, "final")):
            from_file = scipy.io.mmread(str(ni2_files / side / f"{name}.mtx")).tocsr()
            assert matrix.shape == from_file.shape
            assert abs(matrix - from_file).max() == 0.0, (side, name)
    for matrix, f in zip(ni2.dipoles, ("dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat")):
        assert abs(matrix - scipy.io.mmread(str(ni2_files / f)).tocsr()).max() == 0.0, f
    report = json.loads((ni2_files / "parameters.json").read_text())
    for side in ("initial", "final"):
        for name, (computed, used) in ni2.parameters[side].items():
            assert report[side][name]["used"] == used
            assert report[side][name]["computed"] == computed


def test_xas_of_the_ion_equals_osprey(ni2, ni2_files):
    ours = xm.xas(ni2)
    assert ours.to_text("circular") == (ni2_files / "circular.dat").read_text()
    assert ours.to_text("linear") == (ni2_files / "linear.dat").read_text()
    assert len(ours.populated) >= 1 and abs(sum(w for _, _, w in ours.populated) - 1.0) < 1e-12
    # absorption_table's table (shift, Gaussian, named columns): the program reads osprey's
    # seven printed digits, whose energies are 5e-5 eV off; on the steepest slopes that is
    # a few 1e-5 of the peak
    lines = [l for l in (ni2_files / "absorption.dat").read_text().splitlines() if not l.startswith("#")]
    names = lines[0].split()
    table = np.array([[float(x) for x in l.split()] for l in lines[1:]])
    np.testing.assert_allclose(table[:, 0], ours.energies, rtol=0, atol=6e-5)  # osprey prints 7 digits
    for k, name in enumerate(names[1:], start=1):
        assert np.abs(table[:, k] - ours[name]).max() <= 3e-4 * np.abs(ours[name]).max(), name


def test_rixs_equals_pelican(ni2, ni2_files, tmp_path):
    window = ni2.info["window"]
    shift = 1.5
    incoming = (window["first"] * HARTREE + 8.0, window["first"] * HARTREE + 12.0, 3)
    offsets = (-4.0, 0.5, 60)
    ours = xm.rixs(ni2, incoming=incoming, offsets=offsets, broadening=0.3, final_broadening=0.1, shift=shift)
    (tmp_path / "b.txt").write_text(f"0.0 {number(0.3 / HARTREE)}\n")
    (tmp_path / "f.txt").write_text(f"0.0 {number(0.1 / HARTREE)}\n")
    names = list(ni2.ingredients)
    d = [ni2_files / f for f in ("dipoliPlus.dat", "dipoliZ.dat", "dipoliMinus.dat")]
    args = [program("pelican"), *d, *d, len(names)]
    for n in names:
        args += [ni2_files / "initial" / f"{n}.mtx", "1.0"]
    args += [ni2_files / "final" / f"{n}.mtx" for n in names]
    args += [ni2_files / "initial" / f"{n}.mtx" for n in names]
    args += [number(window["ground_window"]), number(window["temperature"]),
             number((incoming[0] - shift) / HARTREE), number((incoming[1] - shift) / HARTREE), incoming[2],
             number(offsets[0] / HARTREE), number(offsets[1] / HARTREE), offsets[2], "b.txt", "f.txt", 5000, "1e-08"]
    run(args, tmp_path)
    assert ours.unconverged == 0
    grid = ours.file_offsets
    for e, ene in enumerate(ours.file_incoming):
        printed_offsets = (grid + ene) - ene  # pelican prints the emitted energy minus the incoming one
        for c, (a, b) in enumerate(((0, 0), (0, 1), (2, 0), (2, 1))):
            text = (tmp_path / ("fluorescence_%d_%d_%e" % (a, b, ene))).read_text()
            assert text == "".join("%e %e\n" % (o, v) for o, v in zip(printed_offsets, ours.maps[e, c]))
