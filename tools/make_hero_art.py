#!/usr/bin/env python3
"""Writes the hero's frame descriptions into data/art/ (one file per frame, named <clip>_<frame>.json).

Frame counts, sizes and pivots are read from data/animations/player.json so the pictures follow the clips."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LOOK = {"shape": "figure", "color": "#6c7a86", "shade": "#46505c", "outline": "#1a1420", "tool": "#b8b0a0"}
# clip -> (pose, whether the phase runs over the frames)
POSES = {
    "idle": ("stand", False), "turn": ("stand", False), "run": ("run", True), "jump": ("jump", True),
    "fall": ("jump", False), "fall normal": ("jump", False), "prepare dig down": ("dig down", False),
    "dig down": ("dig down", True), "dig down end": ("dig down", True), "dig side": ("dig side", True),
    "hurt": ("hurt", True), "death": ("fallen", True),
}


def main():
    clips = {a["name"]: a for a in json.loads((ROOT / "data/animations/player.json").read_text())["animations"]}
    for name, (pose, moving) in POSES.items():
        clip = clips[name]
        frames = clip["frames"]
        for f in range(frames):
            phase = f / (frames - 1) if moving and frames > 1 else 0.0
            if pose == "run":
                phase = f / frames   # a loop: the last frame leads back into the first
            desc = {"size": clip["size"], "pivot": clip["pivot"], **LOOK, "pose": pose, "phase": round(phase, 3)}
            (ROOT / "data/art" / f"{name}_{f}.json").write_text(json.dumps(desc) + "\n")


if __name__ == "__main__":
    main()
