#!/usr/bin/env python3
"""Writes the hero's frame descriptions into data/art/ (one file per frame, named <clip>_<frame>.json), for
every clip of data/animations/player.json and the loading screen's running hero.

Frame counts, sizes and pivots are read from data/animations/player.json so the pictures follow the clips."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LOOK = {"shape": "figure", "color": "#6c7a86", "shade": "#46505c", "outline": "#1a1420", "tool": "#b8b0a0"}
# clip -> (pose, how the phase runs over the frames: "still", "on" 0 to 1, "back" 1 to 0, "loop")
POSES = {
    "idle": ("stand", "still"), "turn": ("stand", "still"), "run": ("run", "loop"), "jump": ("jump", "on"),
    "fall": ("jump", "still"), "fall normal": ("jump", "still"), "prepare dig down": ("dig down", "still"),
    "dig down": ("dig down", "on"), "dig down end": ("dig down", "on"), "dig side": ("dig side", "on"),
    "hurt": ("hurt", "on"), "death": ("fallen", "on"),
    # Ducking, landing, shrinking and curling up bend his knees; getting back up runs the other way.
    "idle duck": ("crouch", "still"), "run snowglobe skid": ("crouch", "still"), "slam": ("dig down", "on"),
    "first land": ("crouch", "back"), "first land zirovemare": ("crouch", "back"),
    "first land for vault room": ("crouch", "back"), "first land mole thief steal": ("crouch", "back"),
    "first land for screwdriver": ("crouch", "back"), "sack land slam": ("crouch", "back"),
    "battle land start": ("crouch", "on"), "battle land end": ("crouch", "back"), "sacrifice start": ("crouch", "on"),
    "sacrifice end": ("crouch", "back"), "shrink": ("crouch", "on"), "shrink again": ("crouch", "on"),
    "regrow": ("crouch", "back"), "armadillo start": ("crouch", "on"), "armadillo": ("crouch", "still"),
    "armadillo stop": ("crouch", "back"), "phoenix revive": ("fallen", "back"),
    # Falls of every kind keep the jump's look.
    "fall ornate": ("jump", "still"), "sack falling": ("jump", "still"), "fall glidecloud down": ("jump", "still"),
    "fall glidecloud down start": ("jump", "on"),
    "lava hit": ("hurt", "on"), "electrocuted hit": ("hurt", "on"),
    # Swings and thrusts sideways or down.
    "toe poke": ("dig side", "back"), "dig side whip": ("dig side", "on"), "dig side 180 slash": ("dig side", "on"),
    "dig side charge": ("dig side", "on"), "dig side boomerang": ("dig side", "on"), "air attack side": ("dig side", "on"),
    "air attack side charge": ("dig side", "on"), "air attack side boomerang": ("dig side", "on"),
    "air attack full": ("dig down", "on"), "air attack full 2": ("dig down", "on"), "flare razer prepare": ("dig side", "back"),
    "flare razer": ("dig side", "on"), "flare razer end": ("dig side", "on"),
    "blitzsharper": ("dig side", "on"), "blitzsharper 1": ("dig side", "on"), "blitzsharper 2": ("dig side", "on"),
    "blitzsharper 3": ("dig side", "on"), "blitzsharper 4": ("dig side", "on"), "blitzsharper 5": ("dig side", "on"),
    # What he holds up: prizes, relics raised, the horn, the slam's wind-up.
    "slam prepare": ("hold up", "on"), "chest collect": ("hold up", "on"), "big_gem_collect": ("hold up", "on"),
    "item prize": ("hold up", "on"), "war horn": ("hold up", "on"), "relic up": ("hold up", "on"),
    "grimey relic": ("hold up", "on"), "fulton device": ("hold up", "on"), "rising dagger": ("hold up", "still"),
    "rising dagger out": ("hold up", "back"), "tinker zirove phase one victory": ("hold up", "on"),
    "alert": ("stand", "still"),
    # Pulled into the scrap boss's bag: tumbling as it falls in.
    "sucky bag start": ("jump", "on"), "sucky bag": ("fallen", "on"),
    # What he points ahead: wands, casts, the fishing rod, the thrown screwdriver.
    "fire wand": ("cast", "on"), "ice wand": ("cast", "on"), "wind wand": ("cast", "on"), "earth wand": ("cast", "on"),
    "genie wand": ("cast", "on"), "relic side": ("cast", "on"), "relic dud": ("cast", "back"),
    "throw screwdriver": ("cast", "on"), "ghost cast start": ("cast", "on"), "ghost cast restore": ("cast", "back"),
    "fishing cast start": ("cast", "on"), "fishing idle": ("cast", "still"), "fishing pull": ("cast", "back"),
    "fishing pull end": ("cast", "back"), "bubble frog start": ("cast", "on"), "bubble frog": ("cast", "still"),
    "run snowglobe reach": ("cast", "on"), "pet owl": ("cast", "on"),
    "shopping start": ("stand", "still"), "shopping": ("stand", "still"), "drop to random armour": ("stand", "still"),
}
# Clips of other files that show the hero.
OTHER_CLIPS = {"loading.json": {"loading": ("run", "loop")}}


def phase_of(motion, f, frames):
    if motion == "loop":
        return f / frames   # the last frame leads back into the first
    if motion == "still" or frames < 2:
        return 0.0
    t = f / (frames - 1)
    return t if motion == "on" else 1.0 - t


def write_clip(clip, pose, motion):
    frames = clip["frames"]
    for f in range(frames):
        desc = {"size": clip["size"], "pivot": clip["pivot"], **LOOK, "pose": pose,
                "phase": round(phase_of(motion, f, frames), 3)}
        (ROOT / "data/art" / f"{clip['name']}_{f}.json").write_text(json.dumps(desc) + "\n")


def main():
    clips = {a["name"]: a for a in json.loads((ROOT / "data/animations/player.json").read_text())["animations"]}
    for name, clip in clips.items():
        # The shrunken hero's clips take the poses of his full-size ones.
        pose, motion = POSES.get(name.removeprefix("tiny "), ("stand", "still"))
        write_clip(clip, pose, motion)
    for file, poses in OTHER_CLIPS.items():
        others = {a["name"]: a for a in json.loads((ROOT / "data/animations" / file).read_text())["animations"]}
        for name, (pose, motion) in poses.items():
            write_clip(others[name], pose, motion)

if __name__ == "__main__":
    main()
