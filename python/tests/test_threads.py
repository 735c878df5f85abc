"""Searches release the GIL, so that threads run them side by side, and Ctrl-C
(SIGINT, KeyboardInterrupt) stops them within a second. Times here are loose
properties (a search does not hold up Python for its whole length), not
assertions of speed: the side-by-side ratios are checked only where the
machine has cores to spare, and every bound leaves room for a busy machine."""

import concurrent.futures
import os
import pathlib
import subprocess
import sys
import threading
import time

import pytest

import mospp


@pytest.fixture(scope="module")
def large_grid():
    # Its unlimited search from corner to corner runs for many seconds.
    return mospp.generate.grid(200, 200, seed=1)


def heartbeats_while(search):
    """The times at which this thread ran while `search()` ran on another."""
    thread = threading.Thread(target=search)
    beats = []
    thread.start()
    while thread.is_alive():
        beats.append(time.perf_counter())
        time.sleep(0.001)
    thread.join()
    return beats


@pytest.mark.parametrize("search", [
    lambda graph: mospp.solve(graph, 1, 40000, -1, time_limit=2.0),
    lambda graph: mospp.solve_many(graph, [[1, 40000], [40000, 1]], -1, threads=2, time_limit=2.0),
], ids=["solve", "solve_many"])
def test_python_runs_while_a_search_runs(large_grid, search):
    beats = heartbeats_while(lambda: search(large_grid))
    gaps = [b - a for a, b in zip(beats, beats[1:])]
    # Holding the GIL, the search would hold up this loop for 2 s at once.
    assert len(beats) > 10 and max(gaps) < 1.0


# Two searches side by side need two cores of their own; with the tests'
# other jobs beside them, a small machine cannot show the ratio.
spare_cores = pytest.mark.skipif(len(os.sched_getaffinity(0)) < 4,
                                 reason="fewer than 4 cores: the heartbeat tests above show the GIL released")


def parallel_over_serial(run_two, run_one):
    """The wall time of two searches at once over that of the same two one
    after the other, measured in turns: about 1/2 when they run side by side,
    about 1 when one holds the GIL for the whole of its search. The best of
    five turns, for a machine that is busy."""
    ratios = []
    for _ in range(5):
        start = time.perf_counter()
        run_one()
        run_one()
        serial = time.perf_counter() - start
        start = time.perf_counter()
        run_two()
        ratios.append((time.perf_counter() - start) / serial)
        if ratios[-1] < 0.7:
            break
    return min(ratios)


@pytest.fixture(scope="module")
def middle_grid():
    # Its unlimited search from corner to corner takes about half a second.
    return mospp.generate.grid(90, 90, seed=4)


@spare_cores
def test_two_threads_take_about_the_time_of_one(middle_grid):
    def two():
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            return list(pool.map(lambda _: mospp.solve(middle_grid, 1, 8100, -1), range(2)))

    assert parallel_over_serial(two, lambda: mospp.solve(middle_grid, 1, 8100, -1)) < 0.8


@spare_cores
def test_solve_many_runs_its_queries_side_by_side(middle_grid):
    pairs = [[1, 8100], [1, 8100]]
    ratio = parallel_over_serial(lambda: mospp.solve_many(middle_grid, pairs, -1, threads=2),
                                 lambda: mospp.solve_many(middle_grid, pairs[:1], -1, threads=1))
    assert ratio < 0.8


INTERRUPTED = r"""
import os, signal, sys, threading, time
import mospp

which = sys.argv[1]
graph = mospp.generate.grid(300, 300, seed=1) if which == "pareto_front" else mospp.generate.grid(200, 200, seed=1)
sent = []

def interrupt():
    time.sleep(0.5)
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)

threading.Thread(target=interrupt, daemon=True).start()
try:
    if which == "solve":
        mospp.solve(graph, 1, graph.vertex_count, -1)
    elif which == "solve_many":
        mospp.solve_many(graph, [[1, graph.vertex_count], [graph.vertex_count, 1]], -1, threads=2)
    elif which == "solve_many_512":
        # Far more threads than cores: each would hold a search's memory and
        # wait its turn on a core before it saw the stop.
        mospp.solve_many(graph, [[1, graph.vertex_count], [graph.vertex_count, 1]] * 256, -1, threads=512)
    else:
        mospp.pareto_front(graph, 1, graph.vertex_count)
except KeyboardInterrupt:
    print(time.monotonic() - sent[0])
    sys.exit(0)
print("finished without an interrupt")
sys.exit(1)
"""


@pytest.mark.parametrize("which", ["solve", "solve_many", "solve_many_512", "pareto_front"])
def test_ctrl_c_stops_a_long_search_within_a_second(which):
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(mospp.__file__).parent))
    done = subprocess.run([sys.executable, "-c", INTERRUPTED, which], capture_output=True, text=True, timeout=120,
                          env=environment)
    assert done.returncode == 0, done.stdout + done.stderr
    # Within a second on an idle machine; the bound leaves room for a busy
    # one or a sanitizer build.
    assert float(done.stdout) < 2.0


def thread_count():
    return len(os.listdir("/proc/self/task"))


@pytest.mark.parametrize("which", ["pareto_front", "pareto_front_integer", "pareto_fronts"])
def test_exact_search_runs_on_no_further_after_its_time_limit(which):
    graph = mospp.generate.grid(300, 300, seed=1)
    before = thread_count()
    with pytest.raises(TimeoutError):
        if which == "pareto_fronts":
            mospp.pareto_fronts(graph, 1, time_limit=0.05)
        else:
            mospp.pareto_front(graph, 1, graph.vertex_count, time_limit=0.05,
                               sums="integer" if which.endswith("integer") else "float")
    # The search's thread was joined before the exception: no thread is left
    # and the process burns no more CPU time (unstopped, it would run for
    # minutes on one core).
    assert thread_count() == before
    cpu = time.process_time()
    time.sleep(0.5)
    assert time.process_time() - cpu < 0.2


INTERRUPTED_EXACT = r"""
import os, signal, sys, threading, time
import mospp

graph = mospp.generate.grid(300, 300, seed=1)
before = len(os.listdir("/proc/self/task"))
threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
try:
    mospp.pareto_front(graph, 1, graph.vertex_count)
except KeyboardInterrupt:
    time.sleep(0.1)  # the timer's thread ends
    cpu = time.process_time()
    time.sleep(0.5)
    print(len(os.listdir("/proc/self/task")) - before, time.process_time() - cpu)
    sys.exit(0)
print("finished without an interrupt")
sys.exit(1)
"""


def test_ctrl_c_leaves_no_exact_search_running():
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(mospp.__file__).parent))
    done = subprocess.run([sys.executable, "-c", INTERRUPTED_EXACT], capture_output=True, text=True, timeout=120,
                          env=environment)
    assert done.returncode == 0, done.stdout + done.stderr
    threads_left, cpu_after = done.stdout.split()
    assert int(threads_left) == 0
    assert float(cpu_after) < 0.2
