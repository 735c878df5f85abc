"""Hostile numbers: route costs that overflow to infinity are no cost, and
every search that would return one raises OverflowError naming the route, as
the tools refuse it; DIMACS weights not in plain digits are read with a
warning."""

import numpy as np
import pytest

import mospp


@pytest.fixture(scope="module")
def overflowing():
    # 1 -> 2 -> 3 sums its first costs 3e38 + 3e38 to infinity; 1 -> 3 is finite.
    return mospp.from_arcs(3, [1, 2, 1], [2, 3, 3], [3e38, 3e38, 1], [0, 0, 1])


CALLS = {
    "solve": lambda g: mospp.solve(g, 1, 3, 3),
    "solve_lexicographic": lambda g: mospp.solve(g, 1, 3, 2, order="lexicographic"),
    "solve_many": lambda g: mospp.solve_many(g, np.array([[1, 3]]), -1, threads=2),
    "pareto_front": lambda g: mospp.pareto_front(g, 1, 3),
    "pareto_fronts_with_routes": lambda g: mospp.pareto_fronts(g, 1, with_routes=True),
}


@pytest.mark.parametrize("name", CALLS)
def test_infinite_sums_raise(overflowing, name):
    with pytest.raises(OverflowError, match=r"the route 1 2 3 sums the first costs of its arcs beyond the largest"):
        CALLS[name](overflowing)


def test_without_routes_the_point_is_refused(overflowing):
    with pytest.raises(OverflowError, match=r"a route sums the first costs"):
        mospp.pareto_fronts(overflowing, 1)


def test_large_finite_sums_are_results():
    g = mospp.from_arcs(3, [1, 2, 1], [2, 3, 3], [1.5e38, 1.5e38, 1], [0, 0, 1])
    assert sorted(map(tuple, mospp.pareto_front(g, 1, 3).costs.tolist())) == [(1.0, 1.0), (np.float32(3e38), 0.0)]


def test_dimacs_weights_not_in_digits_warn_once(tmp_path):
    # Read as the numbers they denote, with one warning that other solvers
    # misread such a pair (the tools print it too).
    distance, time = tmp_path / "d.gr", tmp_path / "t.gr"
    distance.write_text("p sp 3 2\na 1 2 2e+05\na 2 3 1.5\n")
    time.write_text("p sp 3 2\na 1 2 1\na 2 3 0\n")
    with pytest.warns(UserWarning, match=r"d\.gr:2: the weight '2e\+05' is not written in plain digits") as caught:
        graph = mospp.read_dimacs(distance, time)
    assert len(caught) == 1
    assert graph == mospp.from_arcs(3, [1, 2], [2, 3], [200000, 1.5], [1, 0])
