"""The searches give what the C++ library gives: the labels of mospp_solve bit
for bit, its routes and its statistics; every route sums to its label."""

import json

import numpy as np
import pytest

import mospp
from conftest import SHIPPED, check_routes, read_solutions, run, same_bits

# Generated graphs, as (name, mospp_generate arguments, the same graph from
# mospp.generate, origin, destination).
GENERATED = [
    ("grid", ["grid", "--width", 7, "--height", 6, "--seed", 3], lambda: mospp.generate.grid(7, 6, seed=3), 1, 42),
    ("grid-correlated", ["grid", "--width", 6, "--height", 6, "--correlation", -0.8, "--seed", 5],
     lambda: mospp.generate.grid(6, 6, correlation=-0.8, seed=5), 8, 29),
    ("road", ["road", "--width", 6, "--height", 5, "--seed", 2], lambda: mospp.generate.road(6, 5, seed=2), 1, 30),
    ("random", ["random", "--vertices", 40, "--arcs", 160, "--zero-percent", 10, "--seed", 9],
     lambda: mospp.generate.random(40, 160, zero_percent=10, seed=9), 1, 40),
    ("lot-sizing", ["lot-sizing", "--periods", 25, "--horizon", 8, "--seed", 4],
     lambda: mospp.generate.lot_sizing(25, horizon=8, seed=4), 1, 26),
]


@pytest.fixture(scope="module")
def generated_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("generated")
    files = {}
    for name, arguments, _, _, _ in GENERATED:
        path = folder / (name + ".dat")
        run("generate", *arguments, "-o", path)
        files[name] = path
    return files


def solve_cli(path, origin, destination, *options):
    return read_solutions(run("solve", path, "--from", origin, "--to", destination, "--quiet", *options))


def assert_same(result, expected):
    costs, paths = expected
    assert same_bits(result.costs, costs)
    assert len(result.paths) == len(paths)
    for mine, theirs in zip(result.paths, paths):
        assert mine.dtype == np.int64 and np.array_equal(mine, theirs)


@pytest.mark.parametrize("max_size", [1, 2, 5, 50, 3000])
def test_shipped_instance_labels_as_mospp_solve(shipped, max_size):
    result = mospp.solve(shipped, 1, 210, max_size)
    assert result.costs.dtype == np.float32 and result.costs.shape == (len(result), 2)
    assert_same(result, solve_cli(SHIPPED, 1, 210, "--max-size", max_size))
    assert len(result) <= max_size
    check_routes(shipped, result)


@pytest.mark.parametrize("order", mospp.orders)
@pytest.mark.parametrize("rule", mospp.rules)
def test_every_rule_and_order_as_mospp_solve(shipped, rule, order):
    result = mospp.solve(shipped, 1, 210, 4, rule=rule, order=order)
    assert result.rule == rule and result.order == order
    assert_same(result, solve_cli(SHIPPED, 1, 210, "--max-size", 4, "--rule", rule, "--order", order))
    report = json.loads(run("solve", SHIPPED, "--max-size", 4, "--rule", rule, "--order", order, "--format", "json",
                            "-q"))
    assert result.offers == report["offers"]


def test_statistics_as_mospp_solve(shipped):
    result = mospp.solve(shipped, 3, 200, 7)
    report = json.loads(run("solve", SHIPPED, "--from", 3, "--to", 200, "--max-size", 7, "--format", "json", "-q"))
    assert result.offers == report["offers"]
    assert result.cycled == report["cycled"] and result.stopped == report["stopped"] is False
    assert (result.origin, result.destination, result.max_size) == (3, 200, 7)
    assert result.vertices_taken > 0 and result.cpu_seconds >= 0


def test_exact_front_as_mospp_solve(shipped):
    front = mospp.pareto_front(shipped, 1, 210)
    assert len(front) == 2826
    assert_same(front, solve_cli(SHIPPED, 1, 210, "--exact"))
    report = json.loads(run("solve", SHIPPED, "--exact", "--format", "json", "-q"))
    assert front.labels_settled == report["labels_settled"]
    assert front.labels_extended == report["labels_extended"]
    assert front.labels_queued == report["labels_queued"]
    assert front.stopped is False


@pytest.mark.parametrize("case", GENERATED, ids=[c[0] for c in GENERATED])
def test_generated_graphs_as_the_programs(generated_files, case):
    name, _, make, origin, destination = case
    path = generated_files[name]
    graph = make()
    assert graph == mospp.read_instance(path)
    for max_size in (1, 3, -1):
        for order in mospp.orders:
            result = mospp.solve(graph, origin, destination, max_size, order=order)
            assert_same(result, solve_cli(path, origin, destination, "--max-size", max_size, "--order", order))
            check_routes(graph, result)
    front = mospp.pareto_front(graph, origin, destination)
    assert_same(front, solve_cli(path, origin, destination, "--exact"))
    check_routes(graph, front)
    # The exact front is the unlimited bounded search's set of labels.
    assert same_bits(front.costs, mospp.solve(graph, origin, destination, -1).costs)


def test_solve_many_as_solve_one_by_one(shipped):
    pairs = np.array([[1, 210], [5, 150], [210, 1], [17, 17], [2, 209], [100, 210]])
    for threads in (1, 3, None):
        results = mospp.solve_many(shipped, pairs, 6, rule="hypervolume-sorted", threads=threads)
        assert [(r.origin, r.destination) for r in results] == [tuple(p) for p in pairs.tolist()]
        for (origin, destination), result in zip(pairs.tolist(), results):
            alone = mospp.solve(shipped, origin, destination, 6, rule="hypervolume-sorted")
            assert same_bits(result.costs, alone.costs)
            assert all(np.array_equal(a, b) for a, b in zip(result.paths, alone.paths))
            assert result.offers == alone.offers and result.vertices_taken == alone.vertices_taken
    assert mospp.solve_many(shipped, np.empty((0, 2), dtype=np.int64), 3) == []


def test_origin_as_destination_and_unreachable():
    graph = mospp.from_arcs(3, [1], [2], [1.0], [2.0])
    same = mospp.solve(graph, 2, 2, 5)
    assert same_bits(same.costs, np.zeros((1, 2))) and [p.tolist() for p in same.paths] == [[2]]
    assert len(mospp.solve(graph, 2, 1, 5)) == 0 and mospp.solve(graph, 2, 1, 5).costs.shape == (0, 2)
    assert len(mospp.pareto_front(graph, 1, 3)) == 0
    assert same_bits(mospp.pareto_front(graph, 1, 2).costs, [[1, 2]])


def test_time_limit_stops_a_long_search_with_what_the_destination_holds():
    graph = mospp.generate.grid(120, 120, seed=2)
    result = mospp.solve(graph, 1, 120 * 120, -1, time_limit=0.2)
    assert result.stopped
    check_routes(graph, result)
    # A search that ends in time is the one without a limit.
    small = mospp.generate.grid(20, 20, seed=2)
    quick = mospp.solve(small, 1, 400, 3, time_limit=60)
    assert not quick.stopped and same_bits(quick.costs, mospp.solve(small, 1, 400, 3).costs)


def test_exact_front_time_limit_raises_timeout():
    graph = mospp.generate.grid(200, 200, seed=1)
    with pytest.raises(TimeoutError):
        mospp.pareto_front(graph, 1, 200 * 200, time_limit=0.05)


SHIPPED_CASE = ("shipped", None, lambda: mospp.read_instance(SHIPPED), 1, 210)


@pytest.mark.parametrize("case", GENERATED + [SHIPPED_CASE], ids=[c[0] for c in GENERATED] + ["shipped"])
def test_lexicographic_order_keeps_the_search_s_guarantees(case):
    _, _, make, origin, destination = case
    graph = make()
    for max_size in (1, 3, 10):
        for rule in ("geometric", "hypervolume-sorted"):
            result = mospp.solve(graph, origin, destination, max_size, rule=rule, order="lexicographic")
            assert result.order == "lexicographic" and 0 < len(result) <= max_size
            check_routes(graph, result)
    # Without a limit it finds the exact front.
    unlimited = mospp.solve(graph, origin, destination, -1, order="lexicographic")
    assert same_bits(unlimited.costs, mospp.pareto_front(graph, origin, destination).costs)


def test_lexicographic_order_is_the_default(shipped):
    # As in the tools; the index order, the benchmark's, is asked for by name.
    default = mospp.solve(shipped, 1, 210, 8)
    lexicographic = mospp.solve(shipped, 1, 210, 8, order="lexicographic")
    assert default.order == "lexicographic" and same_bits(default.costs, lexicographic.costs)
    assert default.offers == lexicographic.offers
    index = mospp.solve(shipped, 1, 210, 8, order="index")
    assert index.order == "index" and index.offers != default.offers
    assert_same(index, solve_cli(SHIPPED, 1, 210, "--max-size", 8, "--order", "index"))
    assert_same(default, solve_cli(SHIPPED, 1, 210, "--max-size", 8))
    many = mospp.solve_many(shipped, [[1, 210]], 8, threads=2)[0]
    assert same_bits(many.costs, lexicographic.costs) and many.offers == lexicographic.offers
    assert mospp.orders == ("index", "lexicographic")


def read_integer_solutions(text):
    # Past the comment lines that record the run, and the header.
    rows = [line.split(",") for line in text.splitlines() if not line.startswith("#")][1:]
    return np.array([[int(f), int(s)] for f, s, _ in rows], dtype=np.int64).reshape(-1, 2), \
        [np.array(p.split(), dtype=np.int64) for _, _, p in rows]


def test_integer_sums_as_mospp_solve(tmp_path):
    # A DIMACS pair with costs up to 2^24 on long routes: float sums round,
    # integer sums do not.
    rng = np.random.default_rng(6)
    arcs = {(v, v + 1) for v in range(1, 60)} | {tuple(rng.choice(60, 2, replace=False) + 1) for _ in range(240)}
    arcs = sorted(arcs)
    for name in ("d", "t"):
        lines = ["p sp 60 %d" % len(arcs)] + ["a %d %d %d" % (u, v, rng.integers(2 ** 23, 2 ** 24)) for u, v in arcs]
        (tmp_path / (name + ".gr")).write_text("\n".join(lines) + "\n")
    files = [tmp_path / "d.gr", tmp_path / "t.gr"]
    graph = mospp.read_dimacs(*files)
    front = mospp.pareto_front(graph, 1, 60, sums="integer")
    assert front.sums == "integer" and front.costs.dtype == np.int64
    costs, paths = read_integer_solutions(run("solve", "--dimacs", *files, "--to", 60, "--exact", "--sums", "integer",
                                              "-q", "--record", "comments"))
    assert np.array_equal(front.costs, costs)
    assert all(np.array_equal(a, b) for a, b in zip(front.paths, paths)) and len(front.paths) == len(paths)
    # Each route sums exactly to its point.
    tails, heads, first, second = graph.arcs()
    cost = {(t, h): (int(f), int(s)) for t, h, f, s in zip(tails.tolist(), heads.tolist(), first, second)}
    for point, route in zip(front.costs.tolist(), front.paths):
        arcs = [cost[(u, v)] for u, v in zip(route[:-1].tolist(), route[1:].tolist())]
        assert point == [sum(a for a, _ in arcs), sum(b for _, b in arcs)]
    floats = mospp.pareto_front(graph, 1, 60)
    assert floats.sums == "float" and floats.costs.dtype == np.float32
    # Here the float sums round: their points are not the integer ones.
    assert not np.array_equal(floats.costs.astype(np.int64), front.costs)


def test_integer_sums_refuse_costs_that_are_not_whole_numbers():
    graph = mospp.from_arcs(2, [1], [2], [0.5], [1])
    with pytest.raises(ValueError, match="whole number"):
        mospp.pareto_front(graph, 1, 2, sums="integer")
    with pytest.raises(ValueError, match="sums: 'double'"):
        mospp.pareto_front(graph, 1, 2, sums="double")


def test_all_fronts_as_mospp_solve_to_all(shipped):
    fronts = mospp.pareto_fronts(shipped, 1, with_routes=True)
    rows = [line.split(",") for line in run("solve", SHIPPED, "--exact", "--to", "all", "-q").splitlines()[1:]]
    # vertex,first,second,path, then the record's columns.
    costs, paths = read_solutions("first,second,path\n" + "".join("%s,%s,%s\n" % tuple(r[1:4]) for r in rows))
    assert same_bits(fronts.costs, costs) and len(fronts.paths) == len(paths)
    assert all(np.array_equal(a, b) for a, b in zip(fronts.paths, paths))
    vertices = np.array([int(r[0]) for r in rows])
    assert np.array_equal(fronts.sizes, np.bincount(vertices, minlength=211)[1:])
    assert len(fronts) == 210 and fronts.origin == 1 and fronts.first[-1] == len(fronts.costs)


@pytest.mark.parametrize("case", GENERATED, ids=[c[0] for c in GENERATED])
def test_all_fronts_are_the_fronts_of_each_destination(case):
    _, _, make, origin, _ = case
    graph = make()
    fronts = mospp.pareto_fronts(graph, origin)
    assert fronts.paths is None
    for v in range(1, graph.vertex_count + 1):
        assert same_bits(fronts.front(v), mospp.pareto_front(graph, origin, v).costs)
    with pytest.raises(ValueError, match="without routes"):
        fronts.front_paths(1)
    with pytest.raises(IndexError):
        fronts.front(graph.vertex_count + 1)


def test_integer_weights_read_and_summed_as_the_files_hold_them(tmp_path):
    # 2^24 + 1 has no float: read with sums='integer' it stays itself, in
    # pareto_front and in solve_many's route sums alike.
    (tmp_path / "d.gr").write_text("p sp 3 3\na 1 2 16777217\na 2 3 2\na 1 3 16777216\n")
    (tmp_path / "t.gr").write_text("p sp 3 3\na 1 2 1\na 2 3 1\na 1 3 5\n")
    files = [tmp_path / "d.gr", tmp_path / "t.gr"]
    exact = mospp.read_dimacs(*files, sums="integer")
    front = mospp.pareto_front(exact, 1, 3, sums="integer")
    assert front.costs.tolist() == [[16777216, 5], [16777219, 2]]
    # Read as floats, 2^24 + 1 arrives as 2^24.
    assert mospp.pareto_front(mospp.read_dimacs(*files), 1, 3, sums="integer").costs.tolist() == \
        [[16777216, 5], [16777218, 2]]
    many = mospp.solve_many(exact, [[1, 3], [1, 2]], 3, sums="integer")
    assert [r.sums for r in many] == ["integer", "integer"]
    assert many[0].costs.dtype == np.int64 and many[0].costs.tolist() == [[16777216, 5], [16777219, 2]]
    assert many[1].costs.tolist() == [[16777217, 1]]
    floats = mospp.solve_many(exact, [[1, 3]], 3)
    assert floats[0].sums == "float" and floats[0].costs.dtype == np.float32
    with pytest.raises(ValueError, match="sums: 'double'"):
        mospp.solve_many(exact, [[1, 3]], 3, sums="double")
    with pytest.raises(ValueError, match="whole number"):
        mospp.solve_many(mospp.from_arcs(2, [1], [2], [0.5], [1]), [[1, 2]], 3, sums="integer")


def test_results_iterate_over_their_labels(shipped):
    # for costs, path in result: the rows of costs with their paths, in order.
    for result in (mospp.solve(shipped, 1, 210, 5), mospp.pareto_front(shipped, 1, 30)):
        items = list(result)
        assert len(items) == len(result) > 0
        for (costs, path), row, expected in zip(items, result.costs, result.paths):
            assert same_bits(costs, row) and np.array_equal(path, expected)
