#!/usr/bin/env python3
"""Writes the seed corpus of a fuzz target: fuzz/seed.py TARGET DIR [DICT].

content: one seed per content file, its index (in sorted order, as the harness picks it) as the
first byte, then the file; and a few shipped files changed to reach what they leave unused
(bindings that store an object path as their value). physics_settings: content/physics.json.
input_script: the scripts of content/inputs/ and fuzz/seeds/input_script/. Seeds are named by
what they come from, so writing them again changes nothing.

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
    bare = ["true", "false", "null", "1e6", "1e7", "-1", "0.5", "{}", "[]", "[0, 0, 0]"]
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
    for name, data in stored_path_seeds(files).items():
        (out / f"seed-{name}").write_bytes(data)
elif target == "physics_settings":
    (out / "seed-physics").write_bytes((root / "physics.json").read_bytes())
elif target == "input_script":
    for folder in (root / "inputs", here / "seeds" / "input_script"):
        for p in sorted(folder.glob("*.txt")):
            (out / f"seed-{p.stem}").write_bytes(p.read_bytes())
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
