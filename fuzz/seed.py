#!/usr/bin/env python3
"""Writes the seed corpus of a fuzz target: fuzz/seed.py TARGET DIR [DICT].

content: one seed per content file, its index (in sorted order, as the harness picks it) as the
first byte, then the file; and a few shipped files changed to reach what they leave unused
(bindings that store an object path as their value). physics_settings: content/physics.json.
input_script: the scripts of content/inputs/ and fuzz/seeds/input_script/ (among them restarts
on every frame and a drag thrown off any screen). data_dir: a data directory with each of the
game's files missing, plain, a FIFO, a directory or a link that leads nowhere. Content seeds also
hold the runner's sway tuning at the ends of its ranges and beyond, a pile of bodies on one spot
and a key given twice. Seeds are named by what they come from, so writing them again changes
nothing.

With DICT, also writes a libFuzzer dictionary for the target there: for content, every key and
short text the shipped content uses; for the others, fuzz/TARGET.dict when there is one.
"""
import json
import pathlib
import sys

here = pathlib.Path(__file__).resolve().parent
root = here.parent / "content"


def json_files():
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*.json"))


def content_seed(index, text):
    return bytes([index % 256]) + text.encode()


def stored_path_seeds(files):
    """Shipped files with bindings whose "value" is an object path: the camera turned to look
    at another object when the game starts, by a scene and by the camera rig prefab."""
    seeds = {}
    level = "scenes/level_01.json"
    if level in files:
        doc = json.loads((root / level).read_text())
        for obj in doc["objects"]:
            if obj.get("name") != "LevelManager":
                continue
            for comp in obj["components"]:
                fields = comp.get("fields", {})
                if fields.get("gameEvent") == "GameStarted":
                    fields["response"] += [
                        {"target": "/CameraRig", "component": "CameraParentFollow",
                         "operation": "ChangeCameraTarget", "value": "/Player/Sensor"},
                        {"target": "/CameraRig/Camera", "component": "CameraFollow",
                         "operation": "ChangeCameraTarget", "value": "/FinishLine"},
                    ]
        seeds["stored-path-level"] = content_seed(files.index(level), json.dumps(doc, indent=1))
    rig = "prefabs/camera_rig.json"
    if rig in files:
        doc = json.loads((root / rig).read_text())
        doc["components"].append({
            "type": "VoidListener",
            "fields": {
                "gameEvent": "GameStarted",
                "response": [{"target": ".", "component": "CameraParentFollow",
                              "operation": "ChangeCameraTarget", "value": "Camera"}],
            },
        })
        seeds["stored-path-prefab"] = content_seed(files.index(rig), json.dumps(doc, indent=1))
    return seeds


def runner_fields(doc):
    for obj in doc["objects"]:
        for comp in obj.get("components", []):
            if comp.get("type") == "PlayerController":
                return comp["fields"]
    return None


def attack_seeds(files):
    """Level 1 changed the ways that once got past validation: the sway tuning at the ends of
    its ranges and far beyond them, dynamic bodies piled on one spot, a key given twice."""
    seeds = {}
    level = "scenes/level_01.json"
    if level not in files:
        return seeds
    index = files.index(level)
    text = (root / level).read_text()
    for name, values in {
        "tuning-range-ends": {"heightAmplitudeSensitivity": 3, "curviness": 4,
                              "heightCurvinessFactor": 0, "wiggliness": 1},
        "tuning-beyond": {"heightAmplitudeSensitivity": 1e6, "curviness": -1e6,
                          "heightCurvinessFactor": -1e6, "wiggliness": -1e6},
    }.items():
        doc = json.loads(text)
        runner_fields(doc).update(values)
        seeds[name] = content_seed(index, json.dumps(doc, indent=1))
    for name, count in {"body-pile-small": 60, "body-pile-refused": 200}.items():
        doc = json.loads(text)
        doc["objects"] += [{"name": f"Ball{i}", "transform": {"position": [0, 3, 20]},
                            "collider": {"shape": "sphere"}, "rigidBody": {}}
                           for i in range(count)]
        seeds[name] = content_seed(index, json.dumps(doc, indent=1))
    seeds["duplicate-key"] = content_seed(index, text.replace('"objects": [',
                                                              '"objects": [], "objects": [', 1))
    return seeds


# What stands where each of the data directory's files goes (see data_dir_fuzz.cpp): 0 missing,
# 1 a plain file, 3 a FIFO, 4 a directory, 5 a dangling link, 6 a loop of links, 7 /dev/zero.
DATA_DIR_SEEDS = {
    "all-plain": [1, 0, 0, 0, 1, 1, 1],
    "journal-fifo": [1, 3, 0, 0, 0, 0, 0],
    "wal-fifo": [1, 0, 3, 0, 0, 0, 0],
    "store-fifo": [3, 0, 0, 0, 0, 0, 0],
    "lock-loop": [0, 0, 0, 0, 6, 0, 0],
    "lock-dangling": [0, 0, 0, 0, 5, 0, 0],
    "lock-directory": [0, 0, 0, 0, 4, 0, 0],
    "analytics-fifo": [0, 0, 0, 0, 0, 3, 0],
    "settings-zero": [0, 0, 0, 0, 0, 0, 7],
    "settings-fifo": [0, 0, 0, 0, 0, 0, 3],
    "store-cut": [1, 0, 0, 0, 0, 0, 0],
}


def content_words():
    """The content's keys and short texts as JSON strings, and a few bare JSON values."""
    words = {"value", "component", "operation", "target", "/", "..", "."}
    def walk(v):
        if isinstance(v, dict):
            for k, x in v.items():
                words.add(k)
                walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)
        elif isinstance(v, str) and len(v) <= 40:
            words.add(v)
    for rel in json_files():
        walk(json.loads((root / rel).read_text()))
    bare = ["true", "false", "null", "1e6", "-1e6", "1e7", "-1", "0", "0.5", "1", "3", "4", "{}",
            "[]", "[0, 0, 0]", '"rigidBody": {}', '"shape": "sphere"']
    return [json.dumps(w) for w in sorted(words)] + bare


def dict_line(word):
    escaped = "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else f"\\x{ord(c):02x}"
                      for c in word)
    return f'"{escaped}"\n'


target, out = sys.argv[1], pathlib.Path(sys.argv[2])
out.mkdir(parents=True, exist_ok=True)
if target == "content":
    files = json_files()
    for i, rel in enumerate(files):
        (out / f"seed-{i:03d}").write_bytes(bytes([i % 256]) + (root / rel).read_bytes())
    for name, data in {**stored_path_seeds(files), **attack_seeds(files)}.items():
        (out / f"seed-{name}").write_bytes(data)
elif target == "physics_settings":
    (out / "seed-physics").write_bytes((root / "physics.json").read_bytes())
elif target == "input_script":
    for folder in (root / "inputs", here / "seeds" / "input_script"):
        for p in sorted(folder.glob("*.txt")):
            (out / f"seed-{p.stem}").write_bytes(p.read_bytes())
elif target == "data_dir":
    for name, kinds in DATA_DIR_SEEDS.items():
        # the plain files hold the start of a database header, cut short
        (out / f"seed-{name}").write_bytes(bytes(kinds) + b"SQLite format 3\0" * 7)
else:
    sys.exit(f"seed.py: unknown target {target}")

if len(sys.argv) > 3:
    dict_out = pathlib.Path(sys.argv[3])
    if target == "content":
        dict_out.write_text("".join(dict_line(w) for w in content_words()))
    elif (here / f"{target}.dict").exists():
        dict_out.write_text((here / f"{target}.dict").read_text())
    elif dict_out.exists():
        dict_out.unlink()
