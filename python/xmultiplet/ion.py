"""Ions: the Hamiltonian ingredients and dipole matrices of a spectroscopy problem."""

import os
import pathlib

import numpy as np
import scipy.sparse

from . import _core
from ._core import InputError
from .toml_text import dict_to_toml

#: Energies in the matrices are in file units: eV divided by this factor.
FILE_UNIT_IN_EV = _core.FILE_UNIT_IN_EV
#: Boltzmann's constant in eV per kelvin.
BOLTZMANN_EV_PER_K = 8.617333262e-5


def _csr(parts):
    data, indices, indptr, shape = parts
    return scipy.sparse.csr_matrix((data, indices, indptr), shape=shape)


def default_program_dir():
    """The folder of the suite's programs: $XMULTIPLET_BIN, else ``build/bin`` beside this package."""
    env = os.environ.get("XMULTIPLET_BIN")
    if env:
        return env
    return str((pathlib.Path(__file__).resolve().parent.parent.parent / "bin"))


class Ion:
    """An ion (or any problem) ready for spectra: Hamiltonian ingredients and dipoles.

    The ground and excited Hamiltonians are weighted sums of fixed ingredient
    matrices, one pair per term (``average``, ``F2_3d_3d``, ``zeta_2p``,
    ``crystal_field``, ...), with one weight per term shared by both. A spectrum
    is a function of those weights: nothing is rebuilt when they change.

    Make one with :meth:`from_toml`, :meth:`from_dict` or :meth:`from_files`.

    Attributes
    ----------
    names : list of str
        The terms, in the order of the ingredient lists.
    ground_size, excited_size : int
        Dimensions of the ground (initial) and excited (final) configurations.
    info : dict
        What the builder knew (empty for an ion made from files): element,
        configurations, parameters, edge, crystal field, spectrum settings.
    log : str
        The builder's report (parameter table, determinant counts).
    """

    def __init__(self, problem):
        self._problem = problem
        self.names = list(problem.names)
        self.ground_size = problem.ground_size
        self.excited_size = problem.excited_size
        self.info = dict(problem.info)
        self.log = problem.log

    # ----------------------------------------------------------------- making
    @classmethod
    def from_toml(cls, path):
        """Build the ion of an ion description file, in memory.

        Parameters
        ----------
        path : str or os.PathLike
            The ion description (TOML), as given to ``heron``.

        Returns
        -------
        Ion

        Raises
        ------
        InputError
            For a description that is missing or wrong (the message names the
            file and the key) or configurations the radial solver cannot solve.
        """
        return cls(_core.Problem.from_toml(os.fspath(path)))

    @classmethod
    def from_dict(cls, description, name="<dict>"):
        """Build the ion of an ion description given as nested dicts.

        Parameters
        ----------
        description : dict
            The keys and tables of an ion description file, for instance
            ``{"element": "Ni", "active": ["2p", "3d"], "initial": {"configuration":
            "[Ar] 3d8"}, "final": {"configuration": "[Ar] 2p5 3d9"},
            "crystal_field": {"symmetry": "Oh", "tenDq": 1.1}}``.
        name : str, optional
            How messages name the description.

        Returns
        -------
        Ion

        Raises
        ------
        InputError
            As :meth:`from_toml`, naming ``name`` and the key.
        """
        return cls(_core.Problem.from_text(dict_to_toml(description), name))

    @classmethod
    def from_files(cls, dipoles, ingredients):
        """Load a problem from the files the programs read.

        Parameters
        ----------
        dipoles : sequence of 3 paths
            The D+, Dz and D- matrices (Matrix Market), excited rows, ground columns.
        ingredients : sequence of (name, ground_file, excited_file)
            One Hamiltonian term per entry.

        Returns
        -------
        Ion

        Raises
        ------
        InputError
            For a file that is missing or malformed, or matrices whose shapes do
            not fit together (the message names the file).
        """
        dipoles = [os.fspath(p) for p in dipoles]
        ingredients = list(ingredients)
        if any(len(t) != 3 for t in ingredients):
            raise InputError("ingredients: each entry must be (name, ground_file, excited_file)")
        names = [str(t[0]) for t in ingredients]
        ground = [os.fspath(t[1]) for t in ingredients]
        excited = [os.fspath(t[2]) for t in ingredients]
        return cls(_core.Problem.from_files(dipoles, names, ground, excited))

    # ------------------------------------------------------------ the content
    @property
    def ingredients(self):
        """dict: name -> (ground matrix, excited matrix), scipy CSR, file units (eV / 27.2)."""
        return {n: (_csr(self._problem.ingredient(False, t)), _csr(self._problem.ingredient(True, t)))
                for t, n in enumerate(self.names)}

    @property
    def dipoles(self):
        """tuple of 3 scipy CSR matrices: D+, Dz, D- (excited rows, ground columns)."""
        return tuple(_csr(self._problem.dipole(i)) for i in range(3))

    @property
    def parameters(self):
        """dict: {"initial": {name: (computed, used)}, "final": {...}, "edge": (computed, used)}, eV.

        ``computed`` is None where the builder computed nothing."""
        if not self.info:
            return {}
        return {"initial": dict(self.info["initial"]["parameters"]),
                "final": dict(self.info["final"]["parameters"]),
                "edge": tuple(self.info["edge"])}

    @property
    def configurations(self):
        """dict: {"initial": text, "final": text} of the two configurations (empty for files)."""
        if not self.info:
            return {}
        return {side: self.info[side]["configuration"] for side in ("initial", "final")}

    def weights(self, values=None):
        """The weight vector of the terms.

        Parameters
        ----------
        values : dict or sequence of float, optional
            ``{name: weight}`` (terms not named keep 1.0) or one weight per term.

        Returns
        -------
        numpy.ndarray
            One finite weight per term, in the order of :attr:`names`.

        Raises
        ------
        InputError
            For an unknown name, a wrong count or a weight that is not finite.
        """
        w = np.ones(len(self.names))
        if values is None:
            pass
        elif isinstance(values, dict):
            for name, value in values.items():
                if name not in self.names:
                    raise InputError(f"weights: unknown ingredient {name!r}; the ingredients are "
                                     + ", ".join(self.names))
                w[self.names.index(name)] = value
        else:
            values = np.asarray(values, dtype=float)
            if values.shape != (len(self.names),):
                raise InputError(f"weights: {values.size} given for {len(self.names)} ingredients")
            w = values.copy()
        if not np.all(np.isfinite(w)):
            raise InputError("weights: every weight must be a finite number")
        return w

    def hamiltonians(self, weights=None):
        """The composed ground and excited Hamiltonians, scipy CSR, file units.

        Parameters
        ----------
        weights : dict or sequence, optional
            As :meth:`weights`.

        Returns
        -------
        (scipy.sparse.csr_matrix, scipy.sparse.csr_matrix)
        """
        w = self.weights(weights)
        ing = self.ingredients
        ground = sum(w[t] * ing[n][0] for t, n in enumerate(self.names))
        excited = sum(w[t] * ing[n][1] for t, n in enumerate(self.names))
        return ground.tocsr(), excited.tocsr()

    def write(self, directory, program_dir=None):
        """Write the files ``heron`` writes for this ion into ``directory``.

        Parameters
        ----------
        directory : str or os.PathLike
            The output folder (made if missing).
        program_dir : str, optional
            The programs' folder named in ``run.sh`` (default
            :func:`default_program_dir`).

        Returns
        -------
        pathlib.Path
            The folder.

        Raises
        ------
        InputError
            For an ion made from files, or a folder that cannot hold the files.
        """
        self._problem.write(os.fspath(directory), program_dir or default_program_dir())
        return pathlib.Path(directory)

    def __repr__(self):
        if self.info:
            what = f"{self.info['element']}: {self.info['initial']['configuration']} -> " \
                   f"{self.info['final']['configuration']}"
        else:
            what = "from files"
        return f"<Ion {what}, {self.ground_size} x {self.excited_size} determinants, terms {', '.join(self.names)}>"
