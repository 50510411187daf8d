#!/usr/bin/env python3
"""Writes the seed corpus of a fuzz target from the shipped content: fuzz/seed.py TARGET DIR.

content: one seed per content file, its index (in sorted order, as the harness picks it) as the
first byte, then the file. physics_settings: content/physics.json. input_script: the scripts of
content/inputs/. Seeds are named by their index, so writing them again changes nothing.
"""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent / "content"
target, out = sys.argv[1], pathlib.Path(sys.argv[2])
out.mkdir(parents=True, exist_ok=True)
if target == "content":
    files = sorted(p.relative_to(root).as_posix() for p in root.rglob("*.json"))
    for i, rel in enumerate(files):
        (out / f"seed-{i:03d}").write_bytes(bytes([i % 256]) + (root / rel).read_bytes())
elif target == "physics_settings":
    (out / "seed-physics").write_bytes((root / "physics.json").read_bytes())
elif target == "input_script":
    for p in sorted((root / "inputs").glob("*.txt")):
        (out / f"seed-{p.stem}").write_bytes(p.read_bytes())
else:
    sys.exit(f"seed.py: unknown target {target}")
