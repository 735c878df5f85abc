"""The quality measures give mospp_sweep's numbers, and the best subset
mospp_solve's."""

import csv
import io
import math

import numpy as np
import pytest

import mospp
from conftest import SHIPPED, read_solutions, run, same_bits


def optional(text):
    return float(text) if text else None


@pytest.fixture(scope="module")
def shipped_front(shipped):
    return mospp.pareto_front(shipped, 1, 210).costs


def test_measures_as_mospp_sweep(shipped, shipped_front):
    limits = [1, 2, 3, 5, 10, 40]
    rows = list(csv.DictReader(io.StringIO(run("sweep", SHIPPED, "--limits", ",".join(map(str, limits)), "--runs", 1,
                                               "--rule", "geometric", "--rule", "crowding-sorted", "-q"))))
    assert len(rows) == 2 * len(limits)
    for row in rows:
        max_size = int(row["max_size"])
        costs = mospp.solve(shipped, 1, 210, max_size, rule=row["rule"]).costs
        assert len(costs) == int(row["solutions"])
        # Python's float() reads the shortest text of a double back exactly.
        assert mospp.hypervolume_ratio(costs, shipped_front) == optional(row["hypervolume_ratio"])
        assert mospp.epsilon_additive(costs, shipped_front) == optional(row["epsilon_additive"])
        assert mospp.epsilon_multiplicative(costs, shipped_front) == optional(row["epsilon_multiplicative"])
        assert mospp.best_hypervolume_ratio(shipped_front, max_size) == optional(row["best_hypervolume_ratio"])


@pytest.mark.parametrize("k", [1, 2, 7, 30])
def test_best_subset_as_mospp_solve(shipped_front, k):
    chosen = mospp.best_subset(shipped_front, k)
    assert chosen.dtype == np.int64 and len(chosen) == k and np.all(np.diff(chosen) > 0)
    costs, _ = read_solutions(run("solve", SHIPPED, "--exact", "--best-subset", k, "-q"))
    assert same_bits(shipped_front[chosen], costs)


def test_front_against_itself_and_empty_sets(shipped_front):
    front = shipped_front
    assert mospp.hypervolume_ratio(front, front) == 1.0
    assert mospp.epsilon_additive(front, front) == 0.0
    assert mospp.epsilon_multiplicative(front, front) == 0.0
    assert mospp.best_hypervolume_ratio(front, len(front)) == 1.0
    empty = np.empty((0, 2), dtype=np.float32)
    assert mospp.hypervolume_ratio(empty, front) == 0.0
    assert mospp.epsilon_additive(empty, front) == math.inf
    assert mospp.epsilon_multiplicative([], front) == math.inf
    for measure in (mospp.hypervolume_ratio, mospp.epsilon_additive, mospp.epsilon_multiplicative):
        assert measure(front, empty) is None
    assert mospp.best_hypervolume_ratio([], 3) is None
    assert mospp.best_subset([], 3).tolist() == [] and mospp.best_subset(front, 0).tolist() == []


def test_points_of_any_real_dtype_and_sequences():
    front = [[1, 9], [2, 5], [4, 4], [8, 1]]
    approximation = [[2, 9], [8, 2]]
    expected = mospp.hypervolume_ratio(np.array(approximation, np.float32), np.array(front, np.float32))
    assert 0 < expected < 1
    assert mospp.hypervolume_ratio(approximation, front) == expected
    assert mospp.hypervolume_ratio(np.array(approximation, np.int16), np.array(front, np.float64)) == expected
    # A zero cost in the front leaves the multiplicative epsilon undefined.
    assert mospp.epsilon_multiplicative(approximation, [[0, 3], [3, 0]]) is None
    # Dominated points and duplicates never join the best subset.
    assert mospp.best_subset([[1, 9], [1, 9], [2, 10], [8, 1]], 3).tolist() == [0, 3]
