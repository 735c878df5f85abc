"""Shared pieces of the module's tests: the shipped instance, the programs of
the same build, and exact readers of their output."""

import csv
import fractions
import io
import os
import pathlib
import subprocess

import numpy as np
import pytest

import mospp

SOURCE_DIR = pathlib.Path(os.environ.get("MOSPP_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
SHIPPED = SOURCE_DIR / "input" / "DLP_210.dat"


def program(name):
    """The path of a program of this build (mospp_solve, ...), or a skip."""
    path = os.environ.get("MOSPP_%s_PROGRAM" % name.upper())
    if not path:
        pytest.skip("the tools are not built (MOSPP_BUILD_TOOLS=OFF)")
    return path


def run(name, *arguments, stdin=None):
    """Standard output of a program of this build, which must succeed."""
    done = subprocess.run([program(name), *map(str, arguments)], input=stdin, capture_output=True, check=False)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout.decode()


def float32_of(text):
    """The 32-bit float that decimal `text` reads back to, rounded once
    (rounding through a double first could round twice)."""
    exact = fractions.Fraction(text)
    guess = np.float32(float(text))
    candidates = [np.nextafter(guess, np.float32(-np.inf)), guess, np.nextafter(guess, np.float32(np.inf))]

    def distance(c):
        return abs(fractions.Fraction(float(c)) - exact)

    best = min(distance(c) for c in candidates)
    nearest = [c for c in candidates if distance(c) == best]
    # A tie goes to the float with an even last bit.
    return min(nearest, key=lambda c: int(np.array(c).view(np.uint32)) & 1)


def read_solutions(text):
    """The costs (float32, bit for bit) and the paths of a mospp_solve CSV,
    past the comment lines that record the run."""
    rows = list(csv.DictReader(line for line in io.StringIO(text) if not line.startswith("#")))
    costs = np.array([[float32_of(r["first"]), float32_of(r["second"])] for r in rows], dtype=np.float32).reshape(-1, 2)
    paths = [np.array([int(v) for v in r["path"].split()], dtype=np.int64) for r in rows]
    return costs, paths


def same_bits(a, b):
    """Two float32 arrays of equal shape and equal bits."""
    a = np.ascontiguousarray(a, dtype=np.float32)
    b = np.ascontiguousarray(b, dtype=np.float32)
    return a.shape == b.shape and np.array_equal(a.view(np.uint32), b.view(np.uint32))


def check_routes(graph, result):
    """Every path is a route of `graph` from the origin to the destination
    whose arc costs, summed in order in single precision, give its label
    exactly; no label dominates another."""
    tails, heads, first, second = graph.arcs()
    cost = {}
    for t, h, f, s in zip(tails.tolist(), heads.tolist(), first, second):
        cost[(t, h)] = (f, s)
    assert len(result.paths) == len(result.costs)
    for label, path in zip(result.costs, result.paths):
        assert path[0] == result.origin and path[-1] == result.destination
        total = [np.float32(0), np.float32(0)]
        for u, v in zip(path[:-1].tolist(), path[1:].tolist()):
            f, s = cost[(u, v)]
            total = [np.float32(total[0] + f), np.float32(total[1] + s)]
        assert same_bits(np.array(total, dtype=np.float32), label)
    c = result.costs
    for i in range(len(c)):
        dominated = np.all(c <= c[i], axis=1) & np.any(c < c[i], axis=1)
        assert not dominated.any()


@pytest.fixture(scope="session")
def shipped():
    return mospp.read_instance(SHIPPED)
