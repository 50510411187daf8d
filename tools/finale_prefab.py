#!/usr/bin/env python3
"""Writes content/prefabs/finale.json, the finale area placed behind every level's finish line.

    tools/finale_prefab.py            # eaters from content/prefabs/eater.json when it exists,
                                      # simple stand-in faces otherwise
    tools/finale_prefab.py --stand-ins

The prefab's origin is the finish line. A stage beyond the end of the track carries the five
eaters in a row, x1 on the left to x5 on the right, each with its "MouthPoint", and the
multiplier painted on the stage's front below each (x and digit built of bars). The five empty
anchors "MouthStack1".."MouthStack5" wait just past the line: anchor k sits at the height where
mouth k's share begins on a pile that has just crossed the line, so that when an anchor is sent
to its mouth its share arrives with its lowest item at the mouth.
"""
import argparse
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "prefabs" / "finale.json"

# The pile on the runner's head: container at 0.5 + 0.55, bottom seat 0.1, 0.25 per item.
PILE_BASE = 1.05 + 0.1
ITEM_SPACING = 0.25
SHARE_STARTS = [0, 14, 31, 51, 74]  # first item of each mouth's share, counted from the bottom
ANCHOR_Z = 2.0                       # just past the finish line

STAGE_FRONT = 10.5   # the track ends 10 units past the finish line
STAGE_DEPTH = 7.0
STAGE_HEIGHT = 0.9
EATER_Z = STAGE_FRONT + 3.5
EATER_X = [-4.8, -2.4, 0.0, 2.4, 4.8]
COLOURS = ["#6cc24a", "#2fa8e0", "#f2c12e", "#f3852b", "#e0344b"]
PALE = ["#b5e6a1", "#a5dcf5", "#f9e49a", "#f9c69a", "#f5a5b0"]
MOUTH_POINT = [0, 1.55, -0.75]  # in the eater's space, at the top front of its face
EATER_SCALE = 1.6               # the eater prefab is drawn about 1.5 units tall


def mesh(shape, size, colour, offset=None, shadows=True):
    m = {"shape": shape, "size": size, "color": colour, "castShadows": shadows}
    if offset:
        m["offset"] = offset
    return m


def stand_in(k):
    """A round face on a round body, looking up towards the food."""
    c, pale = COLOURS[k - 1], PALE[k - 1]
    eyes = []
    for side, x in (("L", -0.38), ("R", 0.38)):
        eyes.append({"name": "Eye" + side, "transform": {"position": [x, 0.4, -0.62]},
                     "mesh": mesh("sphere", [0.42, 0.46, 0.3], "#ffffff")})
        eyes.append({"name": "Pupil" + side, "transform": {"position": [x, 0.42, -0.78]},
                     "mesh": mesh("sphere", [0.2, 0.22, 0.1], "#1d1d28")})
    return {
        "name": f"Eater{k}",
        "transform": {"position": [EATER_X[k - 1], STAGE_HEIGHT, EATER_Z]},
        "children": [
            {"name": "Body", "mesh": mesh("sphere", [2.0, 1.7, 1.6], c, offset=[0, 0.85, 0])},
            {
                "name": "Head",
                "transform": {"position": [0, 1.45, 0], "rotation": [30, 0, 0]},
                "children": [
                    {"name": "Face", "mesh": mesh("sphere", [1.8, 1.6, 1.6], pale)},
                    {"name": "Mouth", "transform": {"position": [0, -0.12, -0.7]},
                     "mesh": mesh("sphere", [1.1, 0.5, 0.36], "#4a1020")},
                    {"name": "Tongue", "transform": {"position": [0, -0.25, -0.78]},
                     "mesh": mesh("sphere", [0.6, 0.18, 0.2], "#e8708a")},
                ] + eyes,
            },
            {"name": "MouthPoint", "transform": {"position": MOUTH_POINT}},
        ],
    }


EATER_COLORS = ["#7bd389", "#5fa8ff", "#ffb347", "#ff6f91", "#b388ff"]


def eater_instance(k):
    """The eater prefab, told its multiplier and its mouth stack."""
    return {
        "prefab": "eater",
        "overrides": {
            "name": f"Eater{k}",
            "transform": {"position": [EATER_X[k - 1], STAGE_HEIGHT, EATER_Z],
                          "scale": [EATER_SCALE] * 3},
            "children": {"Head": {
                "components": {"MouthAnimation": {
                    "myMultiplier": k, "myStack": f"/Finale/MouthStack{k}"}},
                # Each eater its own colour, and blinks out of step with its neighbours.
                "children": {"Face": {"children": {
                    "Skull": {"mesh": {"color": EATER_COLORS[k - 1]}},
                    "Blink": {"components": {"Animator": {"startTime": round(0.7 * k, 2)}}}}}}}},
        },
    }


# Bars of a seven-segment digit: a top, b upper right, c lower right, d bottom, e lower left,
# f upper left, g middle.
DIGIT_BARS = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd"}
W, H, T, D = 0.3, 0.5, 0.08, 0.03


def bar(name, pos, size, rot=None):
    o = {"name": name, "transform": {"position": pos},
         "mesh": mesh("box", size, "#ffffff", shadows=False)}
    if rot is not None:
        o["transform"]["rotation"] = [0, 0, rot]
    return o


def mark(k):
    x0 = 0.18  # the digit's centre; the x stands to its left
    places = {
        "a": ([x0, H / 2, 0], [W, T, D]), "g": ([x0, 0, 0], [W, T, D]),
        "d": ([x0, -H / 2, 0], [W, T, D]),
        "b": ([x0 + W / 2, H / 4, 0], [T, H / 2, D]), "c": ([x0 + W / 2, -H / 4, 0], [T, H / 2, D]),
        "e": ([x0 - W / 2, -H / 4, 0], [T, H / 2, D]), "f": ([x0 - W / 2, H / 4, 0], [T, H / 2, D]),
    }
    bars = [bar("Times1", [-0.3, -0.08, 0], [0.07, 0.36, D], 45),
            bar("Times2", [-0.3, -0.08, 0], [0.07, 0.36, D], -45)]
    bars += [bar("Bar" + s, *places[s]) for s in DIGIT_BARS[k]]
    return {
        "name": f"Mark{k}",
        "transform": {"position": [EATER_X[k - 1], STAGE_HEIGHT / 2, STAGE_FRONT - 0.03]},
        "mesh": mesh("box", [1.9, 0.74, 0.04], COLOURS[k - 1], shadows=False),
        "children": [{"name": "Glyph", "transform": {"position": [0, 0, -0.03]},
                      "children": bars}],
    }


def anchors():
    return [{"name": f"MouthStack{k}",
             "transform": {"position": [0, round(PILE_BASE + ITEM_SPACING * s - 0.1, 3),
                                        ANCHOR_Z]}}
            for k, s in enumerate(SHARE_STARTS, start=1)]


def finale(use_prefab):
    eaters = [eater_instance(k) if use_prefab else stand_in(k) for k in range(1, 6)]
    stage = {
        "name": "Stage",
        "transform": {"position": [0, STAGE_HEIGHT / 2, STAGE_FRONT + STAGE_DEPTH / 2]},
        "mesh": mesh("box", [13, STAGE_HEIGHT, STAGE_DEPTH], "#8a5a3c"),
    }
    pads = [{"name": f"Pad{k}",
             "transform": {"position": [EATER_X[k - 1], STAGE_HEIGHT + 0.01, EATER_Z]},
             "mesh": mesh("cylinder", [2.2, 0.02, 2.2], COLOURS[k - 1], shadows=False)}
            for k in range(1, 6)]
    return {
        "name": "Finale",
        "children": [stage] + pads + [{"name": "Marks", "children": [mark(k) for k in range(1, 6)]}]
        + eaters + anchors(),
    }


def dump(v, indent=0):
    """JSON with short objects and arrays kept on one line, like the other content files."""
    flat = json.dumps(v)
    if len(flat) + indent <= 96 or not isinstance(v, (dict, list)):
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(v, dict):
        items = [f"{inner}{json.dumps(k)}: {dump(x, indent + 2)}" for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    items = [inner + dump(x, indent + 2) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + pad + "]"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--stand-ins", action="store_true", help="stand-in faces even when the eater prefab exists")
    a = p.parse_args()
    use_prefab = not a.stand_ins and (ROOT / "content" / "prefabs" / "eater.json").exists()
    OUT.write_text(dump(finale(use_prefab)) + "\n")
    print(f"wrote {OUT.relative_to(ROOT)} ({'eater prefab' if use_prefab else 'stand-in eaters'})")


if __name__ == "__main__":
    main()
