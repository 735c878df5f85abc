#!/usr/bin/env python3
"""The one-line reads of docs/formats.md ("Reading the tables in a notebook"):
each table is made by its command and read by its pandas or R line, which
must give every row of the file, its record in every row (version, commit,
instance) and the costs as numbers.

    notebook_reads_test.py pandas|r FORMATS_MD BIN_DIR WORK_DIR

Exit status 77 (skipped, with a message) when pandas, or Rscript with
jsonlite, is not installed."""

import csv
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

TINY = "4\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n"
TINY_D = "p sp 4 5\na 1 2 1\na 2 4 1\na 1 3 2\na 3 4 0.5\na 1 4 5\n"
TINY_T = "p sp 4 5\na 1 2 1\na 2 4 2\na 1 3 1\na 3 4 1\na 1 4 0.3\n"


def table_rows(formats_md):
    """The (made by, pandas, R) code of each row of the page's table."""
    text = open(formats_md, encoding="utf-8").read()
    section = text.split("## Reading the tables in a notebook", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        if not line.startswith("| ") or line.startswith("| table") or line.startswith("|---"):
            continue
        code = re.findall(r"`([^`]*)`", line)
        if len(code) != 3:
            raise SystemExit("formats.md: a row of the notebook table without three code spans: " + line)
        rows.append(code)
    if len(rows) < 10:
        raise SystemExit("formats.md: the notebook table has only %d rows" % len(rows))
    return rows


def file_of(read):
    return re.search(r'"([^"]+)"', read).group(1)


def expected(path):
    """Rows and columns of the file as Python's csv module or json module
    reads it."""
    with open(path, encoding="utf-8") as f:
        if path.endswith(".jsonl"):
            objects = [json.loads(line) for line in f]
            return len(objects), set(objects[0])
        rows = list(csv.reader(f))
        assert all(len(r) == len(rows[0]) for r in rows), path + ": rows of another length than the header"
        return len(rows) - 1, set(rows[0])


def check(path, rows, columns, how):
    want_rows, want_columns = expected(path)
    assert rows == want_rows, "%s by %s: %d rows, the file holds %d" % (path, how, rows, want_rows)
    assert set(columns) == want_columns, "%s by %s: columns %s, not %s" % (path, how, sorted(columns),
                                                                           sorted(want_columns))
    for member in ("version", "commit", "instance", "instance_sha256"):
        assert member in columns, "%s by %s: no %s" % (path, how, member)
    assert not any(c.startswith("#") for c in columns), path


def main():
    which, formats_md, bin_dir, work = sys.argv[1:5]
    bin_dir = os.path.abspath(bin_dir)
    if which == "pandas":
        try:
            import pandas as pd  # noqa: F401
        except ImportError:
            print("pandas is not installed (scripts/setup notebook installs python3-pandas): skipped")
            return 77
    else:
        if shutil.which("Rscript") is None or subprocess.run(
                ["Rscript", "-e", "library(jsonlite)"], capture_output=True).returncode != 0:
            print("Rscript with jsonlite is not installed (scripts/setup notebook installs r-base-core and "
                  "r-cran-jsonlite): skipped")
            return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name, text in (("tiny.dat", TINY), ("tiny-d.gr", TINY_D), ("tiny-t.gr", TINY_T),
                       ("tiny.queries", "1 4\n2 4\n")):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    for made_by, pandas_read, r_read in table_rows(formats_md):
        done = subprocess.run(shlex.split(made_by) + ["-q"], cwd=work, env=env, capture_output=True, text=True)
        assert done.returncode == 0, made_by + ": " + done.stderr
        read = pandas_read if which == "pandas" else r_read
        path = os.path.join(work, file_of(read))
        if which == "pandas":
            import pandas as pd
            previous = os.getcwd()
            os.chdir(work)
            try:
                df = eval(read, {"pd": pd})
            finally:
                os.chdir(previous)
            check(path, len(df), list(df.columns), read)
            for cost in ("first", "second"):
                if cost in df.columns:
                    assert pd.api.types.is_numeric_dtype(df[cost]), "%s: %s is not numeric" % (read, cost)
        else:
            script = ("df <- %s; cat('-- rows\\n', nrow(df), '\\n', sep = ''); cat(names(df), sep = '\\n'); "
                      "for (cost in intersect(c('first', 'second'), names(df))) stopifnot(is.numeric(df[[cost]]))"
                      % read)
            done = subprocess.run(["Rscript", "-e", script], cwd=work, capture_output=True, text=True)
            assert done.returncode == 0, read + ": " + done.stderr
            lines = done.stdout.split("-- rows\n", 1)[1].split("\n")
            check(path, int(lines[0]), [c for c in lines[1:] if c], read)
        print("read:", read)
    return 0


if __name__ == "__main__":
    sys.exit(main())
