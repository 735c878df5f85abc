#!/usr/bin/env python3
"""Draws the exact front of a query, the bounded search's labels and the best
subset of the same size, with matplotlib.

    python3 examples/front.py [INSTANCE] [--from V] [--to V] [--max-size K] [--rule NAME] [-o PICTURE.png]

Without -o the picture opens in a window; where there is none to open (no
display, or a non-interactive matplotlib backend) it says so and exits with
status 1, so give -o there. Needs the module `mospp` on the Python path (see
docs/python.md) and python3-matplotlib.
"""

import argparse
import os
import pathlib
import sys

import matplotlib

import mospp

SHIPPED = pathlib.Path(__file__).resolve().parent.parent / "input" / "DLP_210.dat"


def shows_windows(backend):
    """Whether matplotlib's `backend` opens windows (Agg, PDF and the like
    only write files)."""
    try:
        from matplotlib import rcsetup
        interactive = [name.lower() for name in rcsetup.interactive_bk]
    except (ImportError, AttributeError):
        return backend.lower() not in ("agg", "cairo", "pdf", "pgf", "ps", "svg", "template")
    return backend.lower() in interactive


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("instance", nargs="?", default=SHIPPED, help="instance file (default: the shipped one)")
    parser.add_argument("--from", dest="origin", type=int, default=1, help="origin, 1-based (default 1)")
    parser.add_argument("--to", dest="destination", type=int, help="destination, 1-based (default: the last vertex)")
    parser.add_argument("--max-size", type=int, default=10, help="label limit of the bounded search (default 10)")
    parser.add_argument("--rule", default="geometric", choices=mospp.rules, help="replacement rule")
    parser.add_argument("-o", "--output", help="write the picture to this PNG file instead of showing it")
    options = parser.parse_args()
    # The picture never replaces the instance it is drawn from.
    if options.output and os.path.exists(options.output) and os.path.samefile(options.output, options.instance):
        parser.error("-o '%s' is the same file as the instance '%s'; name another output"
                     % (options.output, options.instance))
    if options.output:
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    if not options.output and not shows_windows(plt.get_backend()):
        print("front.py: no window can show the picture (matplotlib's backend is '%s': no display?); "
              "write it to a file with -o PICTURE.png" % plt.get_backend(), file=sys.stderr)
        return 1

    graph = mospp.read_instance(options.instance)
    destination = options.destination or graph.vertex_count
    front = mospp.pareto_front(graph, options.origin, destination)
    bounded = mospp.solve(graph, options.origin, destination, options.max_size, rule=options.rule)
    best = front.costs[mospp.best_subset(front.costs, options.max_size)]
    ratio = mospp.hypervolume_ratio(bounded.costs, front.costs)
    ceiling = mospp.best_hypervolume_ratio(front.costs, options.max_size)

    figure, axes = plt.subplots(figsize=(7.5, 5), dpi=120)
    axes.plot(front.costs[:, 0], front.costs[:, 1], ".", color="0.7", markersize=3,
              label="exact front (%d points, %.3f s)" % (len(front), front.cpu_seconds))
    axes.plot(best[:, 0], best[:, 1], "s", markerfacecolor="none", markeredgecolor="tab:blue", markersize=9,
              label="best %d of the front (hypervolume ratio %.3f)" % (options.max_size, ceiling))
    axes.plot(bounded.costs[:, 0], bounded.costs[:, 1], "x", color="tab:red", markersize=8, markeredgewidth=1.8,
              label="bounded search, max_size %d, %s (ratio %.3f)" % (options.max_size, options.rule, ratio))
    axes.set_xlabel("first cost")
    axes.set_ylabel("second cost")
    axes.set_title("%s, %d -> %d" % (pathlib.Path(str(options.instance)).name, options.origin, destination))
    axes.grid(True, color="0.9")
    axes.legend(loc="upper right")
    figure.tight_layout()
    if options.output:
        figure.savefig(options.output)
    else:
        plt.show()
    return 0


if __name__ == "__main__":
    sys.exit(main())
