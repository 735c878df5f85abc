"""Approximate fronts (pareto_front(..., epsilon=E)): the points are real
routes summing to their costs, none dominates another, every exact point is
within (1 + E) of one of them; E = 0 is the exact front; at a time limit the
search returns what it found with the epsilon that still holds."""

import math

import numpy as np
import pytest

import mospp
from conftest import SHIPPED, check_routes


def covered(points, exact, epsilon):
    """Every exact point has a point within (1 + epsilon) in both costs."""
    points = np.asarray(points, dtype=np.float64)
    factor = 1.0 + epsilon
    return all(np.any((points[:, 0] <= factor * p[0]) & (points[:, 1] <= factor * p[1])) for p in exact)


@pytest.fixture(scope="module")
def grid():
    return mospp.generate.grid(30, 30, seed=7)


@pytest.mark.parametrize("epsilon", [0.001, 0.01, 0.1, 1.0])
@pytest.mark.parametrize("sums", ["float", "integer"])
def test_covers_the_exact_front(grid, epsilon, sums):
    exact = mospp.pareto_front(grid, 1, 900, sums=sums)
    approximate = mospp.pareto_front(grid, 1, 900, sums=sums, epsilon=epsilon)
    assert approximate.epsilon == epsilon and approximate.guaranteed_epsilon == epsilon
    assert not approximate.stopped
    assert 0 < len(approximate) <= len(exact)
    costs = approximate.costs
    assert np.all(np.diff(costs[:, 0]) > 0) and np.all(np.diff(costs[:, 1]) < 0)
    assert covered(costs, exact.costs, epsilon)
    if sums == "float":
        check_routes(grid, approximate)


def test_epsilon_zero_is_the_exact_front():
    graph = mospp.read_instance(SHIPPED)
    exact = mospp.pareto_front(graph, 1, 210)
    zero = mospp.pareto_front(graph, 1, 210, epsilon=0)
    assert exact.epsilon is None and zero.epsilon == 0.0
    assert np.array_equal(exact.costs, zero.costs)
    assert all(np.array_equal(a, b) for a, b in zip(exact.paths, zero.paths))


def test_time_limit_returns_what_was_found():
    graph = mospp.generate.grid(150, 150, seed=1)
    r = mospp.pareto_front(graph, 1, 150 * 150, epsilon=0.0001, time_limit=0.05)
    assert r.stopped
    assert r.guaranteed_epsilon >= 0.0001
    if len(r) == 0:
        assert r.guaranteed_epsilon == math.inf


@pytest.mark.parametrize("bad", [-0.5, math.nan, math.inf])
def test_refuses_a_bad_epsilon(grid, bad):
    with pytest.raises(ValueError, match="epsilon"):
        mospp.pareto_front(grid, 1, 900, epsilon=bad)
    with pytest.raises(TypeError):
        mospp.pareto_front(grid, 1, 900, epsilon="0.1")
