"""examples/front.py draws its picture."""

import os
import pathlib
import subprocess
import sys

import pytest

import mospp
from conftest import SOURCE_DIR


def test_front_example_writes_a_png(tmp_path):
    pytest.importorskip("matplotlib")
    picture = tmp_path / "front.png"
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(mospp.__file__).parent), MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "front.py"), "--max-size", "6", "-o",
                           str(picture)], capture_output=True, text=True, env=environment, timeout=120)
    assert done.returncode == 0, done.stderr
    data = picture.read_bytes()
    assert data.startswith(b"\x89PNG\r\n\x1a\n") and len(data) > 10000


def test_front_example_without_a_window_says_so(tmp_path):
    # Without -o and without a display (the Agg backend only writes files):
    # a message and status 1, not a silent success.
    pytest.importorskip("matplotlib")
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(mospp.__file__).parent), MPLBACKEND="Agg")
    environment.pop("DISPLAY", None)
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "front.py"), "--max-size", "6"],
                          capture_output=True, text=True, env=environment, timeout=120, cwd=tmp_path)
    assert done.returncode == 1
    assert "no window can show the picture" in done.stderr and "-o PICTURE.png" in done.stderr
    assert done.stdout == "" and list(tmp_path.iterdir()) == []


def test_front_example_refuses_to_draw_over_its_instance(tmp_path):
    pytest.importorskip("matplotlib")
    instance = tmp_path / "tiny.dat"
    instance.write_text("4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n")
    before = instance.read_bytes()
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(mospp.__file__).parent), MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "front.py"), str(instance), "-o",
                           str(instance)], capture_output=True, text=True, env=environment, timeout=120)
    assert done.returncode == 2, done.stderr
    assert "is the same file as the instance" in done.stderr
    assert instance.read_bytes() == before
