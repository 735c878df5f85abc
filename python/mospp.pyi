# Type stubs of the module mospp (python/src/), for editors and type checkers.
"""Bi-objective shortest paths: the bounded label-correcting search (solve), the exact Pareto front
(pareto_front), graphs from files, the generator (mospp.generate) or NumPy arrays (from_arcs), and the
quality measures of a front against the exact one. Vertex numbers are 1-based; costs are 32-bit floats."""

import os
from typing import Iterator, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str
rules: Tuple[str, ...]
"""The names of the replacement rules, the default (geometric) first."""
orders: Tuple[str, ...]
"""The orders of the bounded search: 'index' (the benchmark's) and 'lexicographic' (the default of solve)."""

_Path = Union[str, bytes, os.PathLike]
_Costs = npt.NDArray[np.float32]
_Points = npt.ArrayLike
"""An (n, 2) array of cost pairs of any real dtype, or a sequence of pairs."""

class Graph:
    """A directed graph whose arcs carry two costs each (32-bit floats); never changed once made."""

    @property
    def vertex_count(self) -> int:
        """Number of vertices n; they are numbered 1..n."""
    @property
    def arc_count(self) -> int:
        """Number of arcs."""
    @property
    def name(self) -> str:
        """Where the graph came from: the instance path, both DIMACS paths, the generator's command line, or
        'from_arcs'."""
    def arcs(self) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.int64], _Costs, _Costs]:
        """(tails, heads, first, second): 1-based int64 vertex numbers and float32 costs, ascending by tail, then
        by head, then by cost; from_arcs(n, *arcs(), parallel='keep') gives the graph back."""
    def __eq__(self, other: object) -> bool: ...

class SearchResult:
    """What the bounded search found (solve, solve_many)."""

    costs: Union[_Costs, npt.NDArray[np.int64]]
    """(n, 2) float32: the destination's labels (first cost, second cost) in the graph's units, ascending; int64
    route sums with solve_many(..., sums='integer')."""
    paths: list[npt.NDArray[np.int64]]
    """The route of each label: 1-based vertex numbers from the origin to the destination."""
    origin: int
    destination: int
    max_size: int
    """The label limit per vertex; negative: none."""
    rule: str
    order: str
    """'index' or 'lexicographic'."""
    offers: int
    """Extended labels offered to a successor's label set."""
    vertices_taken: int
    """Vertices taken from the frontier."""
    cycled: bool
    """The search came back to a state it had been in and was finished under the rule of a limit of 1."""
    vertices_taken_before_repeat: int
    sums: str
    """'float' or 'integer'."""
    stopped: bool
    """The search stopped at its time limit; the labels are what the destination held then."""
    cpu_seconds: float
    """CPU seconds of the search (thread CPU time)."""
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Tuple[npt.NDArray[np.generic], npt.NDArray[np.int64]]]: ...

class FrontResult:
    """The exact Pareto front (pareto_front)."""

    costs: Union[_Costs, npt.NDArray[np.int64]]
    """(n, 2): every non-dominated route cost (first, second) in the graph's units, ascending; float32, or int64
    with sums='integer'."""
    paths: list[npt.NDArray[np.int64]]
    """One route of each point: 1-based vertex numbers from the origin to the destination."""
    origin: int
    destination: int
    labels_settled: int
    labels_extended: int
    labels_queued: int
    largest_queue: int
    peak_bytes: int
    """Bytes the search held for this query at most, the graph aside."""
    sums: str
    """'float' or 'integer'."""
    cpu_seconds: float
    """CPU seconds of the solver (thread CPU time)."""
    stopped: bool
    """An approximate front's search stopped at its time limit (its points those found by then); always False for
    the exact front, which is complete or raises TimeoutError."""
    epsilon: Optional[float]
    """The epsilon asked for, None for the exact front."""
    guaranteed_epsilon: float
    """Every exact point has a point here within (1 + guaranteed_epsilon) in both costs; inf when none."""
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Tuple[npt.NDArray[np.generic], npt.NDArray[np.int64]]]: ...

def read_instance(path: _Path) -> Graph:
    """Reads an instance file (or a binary graph); the arc from -> to gets the costs (distance, length * |to - from|).
    Raises OSError when it cannot be opened, ValueError 'PATH:LINE: what is wrong' for bad content."""

def read_dimacs(distance_path: _Path, time_path: _Path, sums: str = "float") -> Graph:
    """Reads a pair of DIMACS shortest-path files with the same arcs: first cost from the first file, second
    from the second; with sums='integer' every weight also kept exactly as an integer, for sums='integer'.
    Raises OSError, or ValueError 'PATH:LINE: what is wrong'."""

def from_arcs(
    n: int,
    tails: npt.ArrayLike,
    heads: npt.ArrayLike,
    first: npt.ArrayLike,
    second: npt.ArrayLike,
    parallel: str = "first",
) -> Graph:
    """The graph of n vertices whose arc i runs from tails[i] to heads[i] (1-based) with the costs (first[i],
    second[i]), each rounded once to a 32-bit float; of repeated pairs the first arc wins (parallel='first') or
    every non-dominated one stays (parallel='keep', as read_dimacs). Raises IndexError for a vertex outside 1..n,
    ValueError for bad lengths, shapes or costs (NaN, infinite, negative), TypeError for arrays that hold no
    numbers."""

def solve(
    graph: Graph,
    origin: int,
    destination: int,
    max_size: int,
    rule: str = "geometric",
    time_limit: Optional[float] = None,
    order: str = "lexicographic",
) -> SearchResult:
    """The bounded label-correcting search: at most max_size labels per vertex (negative: no limit), the rule
    choosing the label that gives way, in the order 'lexicographic' (the default) or 'index' (the benchmark's). time_limit in
    wall-clock seconds (a stopped search returns what the destination holds, stopped=True). Releases the GIL;
    Ctrl-C raises KeyboardInterrupt."""

def solve_many(
    graph: Graph,
    pairs: npt.ArrayLike,
    max_size: int,
    rule: str = "geometric",
    time_limit: Optional[float] = None,
    threads: Optional[int] = None,
    order: str = "lexicographic",
    sums: str = "float",
) -> list[SearchResult]:
    """solve for every row (origin, destination) of pairs, an (m, 2) integer array, on threads threads (None:
    every core this process may use; never more threads than those cores); results in the order of pairs.
    sums='integer': costs int64, each route summed exactly (the search itself sums in single precision)."""

def pareto_front(
    graph: Graph,
    origin: int,
    destination: int,
    time_limit: Optional[float] = None,
    sums: str = "float",
    epsilon: Optional[float] = None,
) -> FrontResult:
    """The exact Pareto front, each point with one route, summed in single precision (sums='float') or exactly
    in 64-bit integers (sums='integer', for whole-number costs). time_limit in wall-clock seconds: TimeoutError
    when it is reached. With epsilon=E >= 0 an approximate front: every exact point has a returned point within
    (1 + E) in both costs; at time_limit it returns what it found, stopped, with guaranteed_epsilon. Releases the
    GIL; Ctrl-C raises KeyboardInterrupt."""

class AllFronts:
    """Every vertex's exact front from one origin (pareto_fronts)."""

    first: npt.NDArray[np.int64]
    """(n + 1,) offsets: the front of vertex v (1-based) is costs[first[v - 1]:first[v]]."""
    costs: _Costs
    """(m, 2) float32: every vertex's front in turn, each ascending by the first cost."""
    paths: Optional[list[npt.NDArray[np.int64]]]
    """Routes parallel to costs (with_routes=True), or None."""
    origin: int
    labels_settled: int
    labels_extended: int
    labels_queued: int
    largest_queue: int
    peak_bytes: int
    cpu_seconds: float
    @property
    def sizes(self) -> npt.NDArray[np.int64]:
        """(n,) front size of every vertex, 0 where it cannot be reached."""
    def front(self, vertex: int) -> _Costs:
        """The (k, 2) front of vertex (1-based), a view into costs."""
    def front_paths(self, vertex: int) -> list[npt.NDArray[np.int64]]:
        """The routes of vertex's front, parallel to front(vertex)."""
    def __len__(self) -> int: ...

def pareto_fronts(
    graph: Graph, origin: int, with_routes: bool = False, time_limit: Optional[float] = None
) -> AllFronts:
    """The exact front of every vertex from origin, by one search without a destination; with with_routes one
    route per point. time_limit in wall-clock seconds: TimeoutError when it is reached."""

def hypervolume_ratio(approximation: _Points, front: _Points) -> Optional[float]:
    """Hypervolume of approximation over that of front, normalised by front (reference 1.1); None for an empty
    front. Unitless."""

def epsilon_additive(approximation: _Points, front: _Points) -> Optional[float]:
    """Additive epsilon indicator in front's normalised space; inf for an empty approximation, None for an empty
    front."""

def epsilon_multiplicative(approximation: _Points, front: _Points) -> Optional[float]:
    """Multiplicative epsilon indicator minus 1, on the raw costs; inf for an empty approximation, None for an
    empty front or a zero cost in it."""

def best_subset(front: _Points, k: int) -> npt.NDArray[np.int64]:
    """Row indices (0-based, ascending by first cost) of the at most k points of front with the largest
    hypervolume, normalised by front."""

def best_hypervolume_ratio(front: _Points, k: int) -> Optional[float]:
    """The hypervolume ratio the best k points of front keep; None for an empty front."""

class _Generate:
    """The generator's instance families (the submodule mospp.generate), as mospp_generate writes them."""

    def lot_sizing(
        self,
        periods: int,
        horizon: int = 0,
        demand: Tuple[int, int] = (5, 60),
        holding: Tuple[int, int] = (1, 5),
        seed: int = 1,
    ) -> Graph:
        """Uncapacitated single-item lot sizing over periods periods: vertices 1..periods+1 (acyclic)."""
    def grid(self, width: int, height: int, correlation: float = 0.0, max_cost: int = 100, seed: int = 1) -> Graph:
        """A width x height grid, arcs to the four neighbours both ways, costs in 1..max_cost."""
    def random(
        self,
        vertices: int,
        arcs: int,
        zero_percent: int = 0,
        max_cost: int = 100,
        acyclic: bool = False,
        seed: int = 1,
    ) -> Graph:
        """A random digraph with a route from vertex 1 to vertex `vertices`."""
    def road(self, width: int, height: int, removed_percent: int = 20, seed: int = 1) -> Graph:
        """A road-like network: lengths in metres, travel times in seconds."""

generate: _Generate
