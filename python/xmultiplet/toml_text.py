"""Writing an ion description held in a dict as TOML text for the builder."""

import math

from ._core import InputError


def _key(name):
    if name and all(c.isalnum() or c in "_-" for c in name):
        return name
    return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _value(value, where):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if not math.isfinite(value):
            raise InputError(f"{where}: {value} is not a finite number")
        return repr(value)
    if isinstance(value, str):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(_value(v, where) for v in value) + "]"
    if hasattr(value, "item") and callable(value.item):  # a numpy scalar
        return _value(value.item(), where)
    raise InputError(f"{where}: a value of type {type(value).__name__} cannot be part of an ion description")


def dict_to_toml(description):
    """Return the TOML text of an ion description given as nested dicts.

    Parameters
    ----------
    description : dict
        Top-level keys and tables as in an ion description file; nested dicts
        become tables (``{"initial": {"parameters": {...}}}`` is
        ``[initial.parameters]``).

    Returns
    -------
    str
        The TOML text.

    Raises
    ------
    InputError
        For a value that TOML cannot hold (not finite, of an unknown type) or a
        description that is not a dict.
    """
    if not isinstance(description, dict):
        raise InputError(f"an ion description must be a dict, not {type(description).__name__}")
    lines = []

    def table(d, path):
        scalars = [(k, v) for k, v in d.items() if not isinstance(v, dict)]
        tables = [(k, v) for k, v in d.items() if isinstance(v, dict)]
        if path and (scalars or not tables):
            lines.append("[" + ".".join(_key(p) for p in path) + "]")
        for k, v in scalars:
            if not isinstance(k, str):
                raise InputError(f"{'.'.join(path + [str(k)])}: keys must be strings")
            lines.append(f"{_key(k)} = {_value(v, '.'.join(path + [k]))}")
        for k, v in tables:
            table(v, path + [k])

    table(description, [])
    return "\n".join(lines) + "\n"
