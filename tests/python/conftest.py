"""Shared fixtures: the package, the built programs, the shipped examples."""

import os
import pathlib
import subprocess

import pytest

import xmultiplet as xm

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def program(name):
    """Path of a built program (the folder named by XMULTIPLET_BIN)."""
    path = pathlib.Path(os.environ.get("XMULTIPLET_BIN", ROOT / "build" / "bin")) / name
    if not path.exists():
        pytest.fail(f"{path} is not built")
    return str(path)


def run(args, cwd, **env):
    """Run a program (with extra environment variables); fail the test with its output unless it succeeds."""
    r = subprocess.run([str(a) for a in args], cwd=cwd, capture_output=True, text=True, env={**os.environ, **env})
    assert r.returncode == 0, f"{args[0]} failed:\n{r.stdout[-2000:]}\n{r.stderr[-2000:]}"
    return r


def number(x):
    """A double as the command line must give it to read back the same double."""
    return repr(float(x))


@pytest.fixture(scope="session")
def ni2():
    """Ni2+ at the L2,3 edge, the shipped main example, built in memory."""
    return xm.Ion.from_toml(EXAMPLES / "ni2_oh.toml")
