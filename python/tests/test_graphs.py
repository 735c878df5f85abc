"""Graphs from files, from the generator and from arrays: the same graph
whichever way it comes."""

import importlib

import numpy as np
import pytest

import mospp
from conftest import SHIPPED, run, same_bits

# Records "from to distance length" of an instance file: a pair of vertices
# twice (the first record wins), a self-loop and a vertex without arcs.
RECORDS = [(1, 2, 3, 4), (2, 4, 1, 1), (1, 3, 7, 2), (1, 2, 9, 9), (3, 3, 1, 1), (3, 4, 2, 5), (4, 1, 0, 0)]


def instance_text(n, records):
    return "%d\n" % n + "".join("%d %d %d %d\n" % r for r in records)


def test_from_arcs_is_read_instance_of_the_same_records(tmp_path):
    path = tmp_path / "small.dat"
    path.write_text(instance_text(5, RECORDS))
    tails, heads, distance, length = (np.array(c) for c in zip(*RECORDS))
    # The instance format's second cost is length * |to - from|.
    graph = mospp.from_arcs(5, tails, heads, distance, length * np.abs(heads - tails))
    assert graph == mospp.read_instance(path)
    assert graph.vertex_count == 5 and graph.arc_count == 6
    t, h, f, s = graph.arcs()
    assert t.tolist() == [1, 1, 2, 3, 3, 4] and h.tolist() == [2, 3, 4, 3, 4, 1]
    assert f.dtype == np.float32 and f.tolist() == [3, 7, 1, 1, 2, 0] and s.tolist() == [4, 4, 2, 0, 5, 0]


def test_shipped_instance_round_trips_through_arrays(shipped):
    assert shipped.vertex_count == 210 and shipped.arc_count == 5835
    again = mospp.from_arcs(shipped.vertex_count, *shipped.arcs())
    assert again == shipped == mospp.from_arcs(shipped.vertex_count, *shipped.arcs(), parallel="keep")
    # Arcs in any order give the same graph.
    tails, heads, first, second = shipped.arcs()
    order = np.random.default_rng(7).permutation(len(tails))
    assert mospp.from_arcs(210, tails[order], heads[order], first[order], second[order]) == shipped
    assert same_bits(mospp.solve(again, 1, 210, 5).costs, mospp.solve(shipped, 1, 210, 5).costs)


@pytest.mark.parametrize(
    "vertex_dtype, cost_dtype",
    [(np.int64, np.float32), (np.int32, np.float64), (np.uint16, np.int64), (np.int8, np.uint8), (np.uint64, np.float16)],
)
def test_from_arcs_takes_any_integer_and_real_dtype(vertex_dtype, cost_dtype):
    reference = mospp.from_arcs(3, [1, 2, 3], [2, 3, 1], [1.0, 2.0, 3.0], [4.0, 5.0, 6.0])
    graph = mospp.from_arcs(
        3,
        np.array([1, 2, 3], dtype=vertex_dtype),
        np.array([2, 3, 1], dtype=vertex_dtype),
        np.array([1, 2, 3], dtype=cost_dtype),
        np.array([4, 5, 6], dtype=cost_dtype),
    )
    assert graph == reference


def test_from_arcs_rounds_each_cost_once_to_a_float():
    # 16777217 = 2^24 + 1 lies halfway between two floats, and rounds to even.
    graph = mospp.from_arcs(2, [1], [2], np.array([0.1]), np.array([16777217], dtype=np.int64))
    _, _, first, second = graph.arcs()
    assert first[0] == np.float32(0.1) and second[0] == np.float32(16777216)
    # Just above the halfway point a float64 rounds up.
    _, _, first, _ = mospp.from_arcs(2, [1], [2], [16777217.000000004], [0]).arcs()
    assert first[0] == np.float32(16777218)


def test_from_arcs_with_no_arcs():
    graph = mospp.from_arcs(4, [], [], [], [])
    assert graph.vertex_count == 4 and graph.arc_count == 0
    assert len(mospp.solve(graph, 1, 4, 3)) == 0


def test_read_dimacs_pair_is_from_arcs(tmp_path):
    distance = tmp_path / "d.gr"
    time = tmp_path / "t.gr"
    distance.write_text("c distances\np sp 3 3\na 1 2 10\na 2 3 20\na 1 3 45\n")
    time.write_text("p sp 3 3\na 1 3 5\na 2 3 7\na 1 2 4\n")
    graph = mospp.read_dimacs(distance, str(time))
    assert graph == mospp.from_arcs(3, [1, 2, 1], [2, 3, 3], [10, 20, 45], [4, 7, 5])
    assert graph.name == "%s %s" % (distance, time)
    assert same_bits(mospp.pareto_front(graph, 1, 3).costs, [[30, 11], [45, 5]])


def test_gzip_compressed_files_read_as_the_plain_ones(tmp_path):
    # As the DIMACS challenge distributes its maps: .gr.gz, told apart by
    # the gzip magic, not by the name.
    import gzip
    plain = {"d.gr": "p sp 3 3\na 1 2 10\na 2 3 20\na 1 3 45\n", "t.gr": "p sp 3 3\na 1 3 5\na 2 3 7\na 1 2 4\n"}
    for name, text in plain.items():
        (tmp_path / name).write_text(text)
        (tmp_path / (name + ".gz")).write_bytes(gzip.compress(text.encode()))
    (tmp_path / "named-plainly.gr").write_bytes(gzip.compress(plain["t.gr"].encode()))
    graph = mospp.read_dimacs(tmp_path / "d.gr", tmp_path / "t.gr")
    assert mospp.read_dimacs(tmp_path / "d.gr.gz", tmp_path / "t.gr.gz") == graph
    assert mospp.read_dimacs(tmp_path / "d.gr", tmp_path / "named-plainly.gr") == graph
    (tmp_path / "cut.gr.gz").write_bytes(gzip.compress(plain["d.gr"].encode())[:-5])
    with pytest.raises(ValueError, match=r"cut\.gr\.gz: the gzip data ends early"):
        mospp.read_dimacs(tmp_path / "cut.gr.gz", tmp_path / "t.gr")


@pytest.mark.parametrize(
    "arguments, make",
    [
        (["grid", "--width", 9, "--height", 4, "--correlation", 0.5, "--max-cost", 20, "--seed", 11],
         lambda: mospp.generate.grid(9, 4, correlation=0.5, max_cost=20, seed=11)),
        (["road", "--width", 12, "--height", 11, "--removed-percent", 35, "--seed", 5],
         lambda: mospp.generate.road(12, 11, removed_percent=35, seed=5)),
        (["random", "--vertices", 30, "--arcs", 90, "--max-cost", 7, "--acyclic", "--seed", 2],
         lambda: mospp.generate.random(30, 90, max_cost=7, acyclic=True, seed=2)),
        (["lot-sizing", "--periods", 40, "--demand", "1:9", "--holding", "2:3", "--seed", 8],
         lambda: mospp.generate.lot_sizing(40, demand=(1, 9), holding=(2, 3), seed=8)),
    ],
    ids=["grid", "road", "random", "lot-sizing"],
)
def test_generator_gives_the_graph_of_mospp_generate(tmp_path, arguments, make):
    path = tmp_path / "generated.dat"
    run("generate", *arguments, "-o", path)
    graph = make()
    assert graph == mospp.read_instance(path)
    # Its name is the first line's command.
    assert path.read_text().splitlines()[0].split(None, 1)[1] == graph.name


def test_generator_is_deterministic_and_seeded():
    assert mospp.generate.grid(5, 5, seed=3) == mospp.generate.grid(5, 5, seed=3)
    assert mospp.generate.grid(5, 5, seed=3) != mospp.generate.grid(5, 5, seed=4)
    assert mospp.generate.road(4, 4, seed=2 ** 64 - 1).vertex_count == 16
    assert mospp.generate.grid(2, 2) != "a graph"


def test_generate_is_an_importable_module():
    generate = importlib.import_module("mospp.generate")
    assert generate is mospp.generate
    from mospp.generate import lot_sizing

    assert lot_sizing(5).vertex_count == 6


def test_paths_are_accepted_as_str_and_pathlike(shipped):
    assert mospp.read_instance(str(SHIPPED)) == shipped
    assert mospp.read_instance(SHIPPED) == shipped
    assert repr(shipped) == "<mospp.Graph '%s': 210 vertices, 5835 arcs>" % SHIPPED


def test_lost_record_is_a_warning(tmp_path):
    path = tmp_path / "two.dat"
    path.write_text("3\n1 2 1 1 2 3 1 1\n")
    with pytest.warns(UserWarning, match=r"two\.dat:2: the rest of the line holds another record"):
        graph = mospp.read_instance(path)
    assert graph.arc_count == 1


def test_binary_graph_reads_as_its_instance(tmp_path, shipped):
    path = tmp_path / "shipped.bin"
    run("convert", "binary", SHIPPED, "--output", path)
    assert path.read_bytes().startswith(b"MOSPPBG\n")
    assert mospp.read_instance(path) == shipped
    broken = tmp_path / "broken.bin"
    broken.write_bytes(path.read_bytes()[:100])
    with pytest.raises(ValueError, match=r"broken\.bin: "):
        mospp.read_instance(broken)


def test_parallel_arcs_first_or_kept(tmp_path):
    # Three arcs 1 -> 2: (4, 1) and (1, 4) are both Pareto-optimal, (5, 5) is
    # dominated; (1, 4) comes twice.
    arcs = ([1, 1, 1, 1, 2], [2, 2, 2, 2, 3], [4, 5, 1, 1, 2], [1, 5, 4, 4, 2])
    first = mospp.from_arcs(3, *arcs)
    assert [c.tolist() for c in first.arcs()] == [[1, 2], [2, 3], [4, 2], [1, 2]]
    kept = mospp.from_arcs(3, *arcs, parallel="keep")
    assert [c.tolist() for c in kept.arcs()] == [[1, 1, 2], [2, 2, 3], [1, 4, 2], [4, 1, 2]]
    assert same_bits(mospp.pareto_front(kept, 1, 3).costs, [[3, 6], [6, 3]])
    # A DIMACS pair keeps parallel arcs in the same way, and arcs() gives them back.
    distance = tmp_path / "d.gr"
    time = tmp_path / "t.gr"
    distance.write_text("p sp 3 5\n" + "".join("a %d %d %d\n" % a for a in zip(arcs[0], arcs[1], arcs[2])))
    time.write_text("p sp 3 5\n" + "".join("a %d %d %d\n" % a for a in zip(arcs[0], arcs[1], arcs[3])))
    dimacs = mospp.read_dimacs(distance, time)
    assert dimacs == kept
    assert mospp.from_arcs(dimacs.vertex_count, *dimacs.arcs(), parallel="keep") == dimacs
    with pytest.raises(ValueError, match="parallel: 'all'"):
        mospp.from_arcs(3, *arcs, parallel="all")


def test_graphs_pickle_for_other_processes(tmp_path, shipped):
    import pickle

    for graph in (shipped, mospp.generate.road(5, 4), mospp.from_arcs(3, [1, 1], [2, 2], [1, 2], [2, 1], parallel="keep")):
        again = pickle.loads(pickle.dumps(graph))
        assert again == graph and again.name == graph.name
