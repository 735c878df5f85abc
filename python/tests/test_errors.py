"""Bad input of every kind is a Python exception with the library's message,
never a crash: OSError for files, ValueError (FILE:LINE for file content),
IndexError for vertices, TypeError for what is no number."""

import math

import numpy as np
import pytest

import mospp

NAN = float("nan")
INF = float("inf")


@pytest.fixture(scope="module")
def graph():
    # 1 -> 2 -> 3 and 1 -> 3.
    return mospp.from_arcs(3, [1, 2, 1], [2, 3, 3], [1, 1, 3], [2, 2, 1])


def test_files_that_cannot_be_opened(tmp_path):
    with pytest.raises(FileNotFoundError, match=r"cannot open '.*missing\.dat': No such file or directory"):
        mospp.read_instance(tmp_path / "missing.dat")
    with pytest.raises(IsADirectoryError, match="Is a directory"):
        mospp.read_instance(tmp_path)
    present = tmp_path / "d.gr"
    present.write_text("p sp 1 0\n")
    with pytest.raises(FileNotFoundError, match="missing"):
        mospp.read_dimacs(present, tmp_path / "missing.gr")


@pytest.mark.parametrize(
    "text, message",
    [
        ("", r":1: "),
        ("x\n", r":1: "),
        ("2\n1 3 1 1\n", r":2: .*3"),
        ("2\n1 2 -1 1\n", r":2: "),
        ("2\n1 2 1\n", r":2: "),
        ("2\n1 2 1 1e39\n", r":2: "),
    ],
    ids=["empty", "no count", "vertex out of range", "negative cost", "short record", "cost beyond float"],
)
def test_bad_instance_content_is_a_located_value_error(tmp_path, text, message):
    path = tmp_path / "bad.dat"
    path.write_text(text)
    with pytest.raises(ValueError, match=r"bad\.dat" + message):
        mospp.read_instance(path)


def test_dimacs_files_that_do_not_match(tmp_path):
    distance = tmp_path / "d.gr"
    time = tmp_path / "t.gr"
    distance.write_text("p sp 2 1\na 1 2 3\n")
    time.write_text("p sp 2 1\na 2 1 3\n")
    with pytest.raises(ValueError, match=r"\.gr:\d+: "):
        mospp.read_dimacs(distance, time)


@pytest.mark.parametrize(
    "path, error",
    [(3, TypeError), (None, TypeError), ("a\0b", ValueError)],
    ids=["int", "None", "null character"],
)
def test_bad_paths(path, error):
    with pytest.raises(error):
        mospp.read_instance(path)


# from_arcs arguments, each case changing one of them: (n, tails, heads,
# first, second) -> the exception and a piece of its message.
GOOD = (3, [1, 2], [2, 3], [1.0, 2.0], [3.0, 4.0])
FROM_ARCS_CASES = [
    ("n zero", {0: 0}, ValueError, r"n: 0 is not in 1\.\."),
    ("n not an integer", {0: 2.5}, TypeError, "n must be an integer"),
    ("n too large", {0: 2 ** 70}, ValueError, "n: "),
    ("tail zero", {1: [0, 2]}, IndexError, r"tails\[0\]: vertex 0 is not in 1\.\.3"),
    ("head above n", {2: [2, 4]}, IndexError, r"heads\[1\]: vertex 4 is not in 1\.\.3"),
    ("negative vertex", {1: [1, -1]}, IndexError, r"tails\[1\]"),
    ("huge unsigned vertex", {1: np.array([1, 2 ** 64 - 1], dtype=np.uint64)}, IndexError, r"tails\[1\]"),
    ("float vertices", {1: [1.0, 2.0]}, TypeError, "tails must hold integers"),
    ("string vertices", {1: ["1", "2"]}, TypeError, "tails must hold integers"),
    ("lengths differ", {2: [2, 3, 1]}, ValueError, "same length"),
    ("two-dimensional", {3: [[1.0], [2.0]]}, ValueError, "one-dimensional"),
    ("NaN cost", {3: [1.0, NAN]}, ValueError, r"first\[1\] is NaN"),
    ("infinite cost", {4: [INF, 1.0]}, ValueError, r"second\[0\] \(inf\) does not fit"),
    ("cost beyond float", {4: [1e39, 1.0]}, ValueError, r"second\[0\] \(1e\+39\) does not fit"),
    ("negative cost", {3: [1.0, -0.5]}, ValueError, r"first\[1\] \(-0\.5\) is negative"),
    ("negative integer cost", {4: np.array([-3, 1])}, ValueError, r"second\[0\] \(-3\) is negative"),
    ("complex cost", {3: np.array([1j, 2])}, TypeError, "real numbers"),
    ("boolean cost", {3: np.array([True, False])}, TypeError, "real numbers"),
    ("object cost", {3: [1, "x"]}, TypeError, "real numbers"),
    ("no sequence", {3: None}, TypeError, ""),
]


@pytest.mark.parametrize("case", FROM_ARCS_CASES, ids=[c[0] for c in FROM_ARCS_CASES])
def test_from_arcs_rejects(case):
    _, changes, error, message = case
    arguments = list(GOOD)
    for position, value in changes.items():
        arguments[position] = value
    with pytest.raises(error, match=message):
        mospp.from_arcs(*arguments)


SOLVE_CASES = [
    ("origin zero", (0, 3, 2), {}, IndexError, r"origin: vertex 0 is not in 1\.\.3"),
    ("destination above n", (1, 4, 2), {}, IndexError, r"destination: vertex 4 is not in 1\.\.3"),
    ("huge origin", (2 ** 80, 3, 2), {}, IndexError, "origin"),
    ("float origin", (1.0, 3, 2), {}, TypeError, "origin must be an integer"),
    ("max_size beyond int", (1, 3, 2 ** 40), {}, ValueError, "max_size"),
    ("unknown rule", (1, 3, 2), {"rule": "best"}, ValueError, r"rule: 'best' is not one of geometric, "),
    ("unknown order", (1, 3, 2), {"order": "dijkstra"}, ValueError, r"order: 'dijkstra' is not one of index, "),
    ("time limit zero", (1, 3, 2), {"time_limit": 0}, ValueError, "time_limit"),
    ("negative time limit", (1, 3, 2), {"time_limit": -1}, ValueError, "time_limit"),
    ("NaN time limit", (1, 3, 2), {"time_limit": NAN}, ValueError, "time_limit"),
    ("infinite time limit", (1, 3, 2), {"time_limit": INF}, ValueError, "time_limit"),
    ("text time limit", (1, 3, 2), {"time_limit": "1"}, TypeError, "time_limit"),
    # True and False are integers to Python, but no vertex or limit.
    ("True origin", (True, 3, 2), {}, TypeError, "origin must be an integer, not bool"),
    ("False destination", (1, False, 2), {}, TypeError, "destination must be an integer, not bool"),
    ("True max_size", (1, 3, True), {}, TypeError, "max_size must be an integer, not bool"),
]


@pytest.mark.parametrize("case", SOLVE_CASES, ids=[c[0] for c in SOLVE_CASES])
def test_solve_rejects(graph, case):
    _, arguments, options, error, message = case
    with pytest.raises(error, match=message):
        mospp.solve(graph, *arguments, **options)


def test_pareto_front_rejects(graph):
    with pytest.raises(IndexError, match="destination: vertex 9"):
        mospp.pareto_front(graph, 1, 9)
    with pytest.raises(ValueError, match="time_limit"):
        mospp.pareto_front(graph, 1, 3, time_limit=-2)
    with pytest.raises(TypeError):
        mospp.pareto_front("graph", 1, 3)


@pytest.mark.parametrize(
    "pairs, options, error, message",
    [
        ([[1, 2, 3]], {}, ValueError, r"\(m, 2\)"),
        ([1, 2], {}, ValueError, r"\(m, 2\)"),
        ([[1, 2], [3, 0]], {}, IndexError, r"pairs\[1, 1\]: vertex 0 is not in 1\.\.3"),
        ([[1.0, 2.0]], {}, TypeError, "integers"),
        ([[1, 2]], {"threads": 0}, ValueError, "threads"),
    ],
    ids=["three columns", "flat", "vertex zero", "floats", "no threads"],
)
def test_solve_many_rejects(graph, pairs, options, error, message):
    with pytest.raises(error, match=message):
        mospp.solve_many(graph, pairs, 2, **options)


@pytest.mark.parametrize(
    "points, error, message",
    [
        ([[1, 2, 3]], ValueError, r"\(n, 2\)"),
        ([1, 2], ValueError, r"\(n, 2\)"),
        ([[1, NAN]], ValueError, r"\[0, 1\] is NaN"),
        ([[INF, 1]], ValueError, "does not fit"),
        ([["a", "b"]], TypeError, "real numbers"),
        (np.zeros((2, 2, 2)), ValueError, r"\(n, 2\)"),
    ],
    ids=["three columns", "flat", "NaN", "infinite", "strings", "three dimensions"],
)
def test_quality_rejects(points, error, message):
    good = [[1, 2], [2, 1]]
    for call in (
        lambda: mospp.hypervolume_ratio(points, good),
        lambda: mospp.epsilon_additive(good, points),
        lambda: mospp.epsilon_multiplicative(points, good),
        lambda: mospp.best_subset(points, 2),
        lambda: mospp.best_hypervolume_ratio(points, 2),
    ):
        with pytest.raises(error, match=message):
            call()


def test_subset_size_rejects():
    with pytest.raises(ValueError, match="k: -1"):
        mospp.best_subset([[1, 2]], -1)
    with pytest.raises(TypeError):
        mospp.best_hypervolume_ratio([[1, 2]], 1.5)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: mospp.generate.grid(0, 5), "width"),
        (lambda: mospp.generate.grid(5, 5, correlation=2), "correlation"),
        (lambda: mospp.generate.road(3, 3, removed_percent=101), "removed"),
        (lambda: mospp.generate.random(5, 100), "arcs"),
        (lambda: mospp.generate.lot_sizing(0), "periods"),
        (lambda: mospp.generate.lot_sizing(5, demand=(9, 1)), "demand"),
        (lambda: mospp.generate.lot_sizing(5, demand=(1, 2, 3)), "demand"),
        (lambda: mospp.generate.grid(5, 5, seed=-1), "seed"),
        (lambda: mospp.generate.grid(2 ** 40, 5), "width"),
    ],
    ids=["width", "correlation", "removed", "arcs", "periods", "demand order", "demand triple", "seed", "huge"],
)
def test_generator_rejects_invalid_options(call, message):
    with pytest.raises(ValueError, match=message) as error:
        call()
    # In the words of the Python functions, not of mospp_generate's flags.
    assert "--" not in str(error.value) and "LO:HI" not in str(error.value)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: mospp.generate.grid(5, 5, max_cost=0), "max_cost must be at least 1"),
        (lambda: mospp.generate.road(3, 3, removed_percent=101), "removed_percent must lie in 0..100"),
        (lambda: mospp.generate.random(5, 10, zero_percent=-1), "zero_percent must lie in 0..100"),
        (lambda: mospp.generate.lot_sizing(5, demand=(9, 1)),
         r"demand must be a pair \(low, high\) with 0 <= low <= high <= "),
        (lambda: mospp.generate.grid(0, 5), "width and height must be at least 1"),
    ],
    ids=["max_cost", "removed_percent", "zero_percent", "demand", "width"],
)
def test_generator_errors_name_the_parameters(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_random_arguments_never_crash(graph):
    """Every function with arrays of random dtypes, shapes and values raises
    a Python exception or returns: the interpreter survives."""
    rng = np.random.default_rng(12)
    dtypes = [np.int8, np.uint8, np.int32, np.int64, np.uint64, np.float16, np.float32, np.float64, np.bool_, object]
    values = [0, 1, 2, 3, -1, 2 ** 31, NAN, INF, -INF, 1e39, 0.5, -0.0]

    def random_array():
        shape = tuple(int(s) for s in rng.integers(0, 4, size=rng.integers(0, 3)))
        a = rng.choice(np.array(values, dtype=object), size=shape)
        dtype = dtypes[rng.integers(len(dtypes))]
        try:
            with np.errstate(all="ignore"):
                return np.array(a, dtype=np.float64).astype(dtype)
        except (OverflowError, ValueError, TypeError):
            return a

    expected = (TypeError, ValueError, IndexError, MemoryError)
    for _ in range(1500):
        arguments = [random_array() for _ in range(5)]
        n = int(rng.integers(-1, 5))
        calls = [
            lambda: mospp.from_arcs(n, *arguments[:4]),
            lambda: mospp.hypervolume_ratio(arguments[0], arguments[1]),
            lambda: mospp.epsilon_multiplicative(arguments[0], arguments[1]),
            lambda: mospp.best_subset(arguments[0], int(rng.integers(-1, 4))),
            lambda: mospp.solve_many(graph, arguments[0], int(rng.integers(-2, 3))),
        ]
        for call in calls:
            try:
                result = call()
            except expected:
                continue
            if isinstance(result, float):
                assert not math.isnan(result)
