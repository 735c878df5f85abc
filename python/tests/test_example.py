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
