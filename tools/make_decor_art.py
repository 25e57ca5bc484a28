#!/usr/bin/env python3
"""Writes the descriptions of the background decorations and of the effect pieces into data/art/.

- Each theme's background elements (the names its "background elements" template lists) are drawn as
  what they are (arches, banners, crystals, combs, mushrooms, pipes, kelp, ...) in calm, dark tones, so
  the playfield stays the brightest thing on screen. Pieces that already have a size and pivot keep them;
  the others keep the size the game asks for.
- The effect pictures of data/effects/placeholder_effects.json ("effects/<name>") and the effect clips
  of data/animations/ are puffs, sparks, shards, streaks, bones, pages and splashes; a clip's frame f of n
  is drawn at phase f / n (frames grow, shrink or spread and fade), written as "<clip>_<f>".
- The chest's shine and its item's sparks, and the door's lock.

Only descriptions are written (no sizes but those kept); run again after editing the tables."""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
ART = ROOT / "data/art"


def mix(colour, other, t):
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def darker(colour, f=0.72):
    return "#" + "".join(f"{round(int(colour[i:i + 2], 16) * f):02x}" for i in (1, 3, 5))


def decor(shape, colour, accent, light=None, legs=None):
    # Calm pieces: outlined in a dark tone of their own colour rather than ink.
    desc = {"shape": shape, "color": colour, "shade": darker(colour), "accent": accent, "outline": darker(colour, 0.5)}
    if light:
        desc["empty"] = light
    if legs is not None:
        desc["legs"] = legs
    return desc


# Background elements by name: (shape, colour, accent, light, count)
DECOR = {
    "bg castle banner": decor("banner", "#5a2a32", "#7c6a3c"),
    "bg castle pillar": decor("pillar", "#4a4652", "#5a5662"),
    "bg castle chandelier": decor("chandelier", "#5a4e3c", "#6a5c40", light="#a08c5c"),
    "bg castle armour": decor("armour", "#565a64", "#6a3234"),
    "bg castle arch": decor("arch", "#4a4650", "#5c5864"),
    "bg crystal core crystal spike": decor("crystal", "#3a5876", "#2c2a36", light="#587a98", legs=1),
    "bg crystal core crystal shard": decor("crystal", "#4a4a7a", "#2c2a36", light="#6a6a9c", legs=2),
    "bg crystal core geode": decor("geode", "#3c3842", "#40345c", light="#66588c"),
    "bg crystal core crystal cluster": decor("crystal", "#3c5e6e", "#2c2a36", light="#5a8090", legs=3),
    "bg crystal core crystal column": decor("pillar", "#34485e", "#3c3a4c"),
    "bg hive comb": decor("comb", "#5a4424", "#76581e"),
    "bg magic landfill junk pile": decor("pile", "#4a4238", "#5e5040"),
    "bg magic landfill broken wand": decor("rod", "#4a3a2c", "#5a4a72"),
    "bg magic landfill hanging tome": decor("book", "#4c2c3e", "#3a2832", light="#7a7062"),
    "bg magic landfill bottle": decor("bottle", "#2e4a3c", "#5a4432", light="#6a6450"),
    "bg magic landfill trash column": decor("pillar", "#443c34", "#54483a"),
    "bg mushroom stalk": decor("mushroom", "#5a3a4a", "#5c5648", light="#7a6472"),
    "bg mushroom stalk short": decor("mushroom", "#4e4060", "#5a5448", light="#6e6280"),
    "bg mushroom cap": decor("mushroom", "#603c40", "#5c5648", light="#7e6462"),
    "bg mushroom cluster": decor("mushroom", "#4c4a62", "#5a5448", light="#6c6a80", legs=3),
    "bg mushroom column": decor("pillar", "#4a4448", "#56505a"),
    "bg smelt works pipe": decor("pipe", "#484c52", "#5c4a38", light="#5e6470"),
    "bg smelt works chimney": decor("chimney", "#4c3430", "#3c3434"),
    "bg smelt works gear": decor("cog", "#4c4a44", "#3a3834"),
    "bg smelt works crucible": decor("crucible", "#3e3a3a", "#8a4c22"),
    "bg smelt works girder": decor("girder", "#4a3e36", "#584a3e"),
    "bg water reed": decor("weed", "#2e4a3e", "#3e5a44", legs=3),
    "bg water coral": decor("coral", "#5a3c4e", "#6e4e5c"),
    "bg water bubble rock": decor("froth", "#3e5a6e", "#3e5a6e", light="#6a8aa0"),
    "bg water shell": decor("shell", "#5a5248", "#4a4238"),
    "bg water kelp column": decor("weed", "#244038", "#2e5040", legs=2),
}
# The hive's ceiling chain is comb too, each piece in a slightly different tone.
for i in range(9):
    DECOR[f"bg hive ceiling {i}"] = decor("comb", mix("#54401f", "#5e4a2a", i / 8), "#70521c")

# Tunnel mouths by the names' theme words, drawn in the stone of that theme's walls.
TUNNEL_STONE = {"mushroom": "mushroom", "smeltworks": "smelt_works", "fountain": "water", "hive": "hive",
                "magiclandfill": "magic_landfill", "dk_castle": "dk_castle", "crystalcore": "chrystal_core"}

# Effect pieces by the words of their names; the first rule that matches wins.
EFFECT_SHAPES = [
    (r"\bbones?\b", "bone"),
    (r"\bpages?\b", "page"),
    (r"splash|landing|plop|drop land|tears burst", "splash"),
    (r"trail|strikethrough|swirl", "streak"),
    (r"shards?\b|debris|dirt particle|dirtwrecker|magiclandfill particle|sandstone|coal", "shard"),
    (r"puff|poof|smoke|steam|dust|burst|explosion(?! telegraph)|vortex|spawn|appear|teleport|toss", "puff"),
    (r"spark|twinkle|particle|glint|shine|flash|glow", "spark"),
]
# Colours by the words of their names; the first that matches wins.
EFFECT_COLOURS = [
    (r"coal particle|hard dirt|boulder|dirtpile|warning debris", "#6c6258"),
    (r"poison", "#80d060"),
    (r"electric|beam|lance|ridur spark", "#f0f080"),
    (r"gold|gilded|chance|dropspark|gear", "#f4d050"),
    (r"genie", "#f478d8"),
    (r"curse|dark|phantom|hoop|vazovi|ghost", "#9a6ac8"),
    (r"ice|glass|wind", "#bfe8f8"),
    (r"fire|flame|lava|fiery|coal|phoenix|ember|red", "#f08a30"),
    (r"heart|health|tears|berserker", "#f05a6a"),
    (r"pink|pixie|rainbow", "#f0a0c8"),
    (r"water|bubble|amk|portal fx blue", "#8cc8f0"),
    (r"portal fx red", "#e05050"),
    (r"mushroom|spore", "#b0a070"),
    (r"bone", "#e8dcc0"),
    (r"smoke|ridur|zirovemare|wizard|cannon|steam", "#8c8c98"),
    (r"dust|dirt|badger|sandstone|mlf|snake|iron boots", "#a08a68"),
]
DEFAULT_PUFF, DEFAULT_SPARK = "#d0d0d8", "#fff4c0"
EFFECT_SHAPE_NAMES = {shape for _, shape in EFFECT_SHAPES}

# Effect clips of data/animations/: (file, clip), drawn frame by frame.
EFFECT_CLIPS = {
    "bolthoof": ["bolthoof debris"],
    "brass_guard": ["brass guard debris"],
    "crossbow": ["crossbow sparks loop", "crossbow spark ping", "crossbow bolt debris despawn"],
    "elite_guard": ["elite guard trail A", "elite guard trail B"],
    "familiars": ["familiar_zudozeda_tel_dust_toss", "familiar_zudozeda_dust_toss", "familiar_zudozeda_trail_spawn",
                  "familiar_zudozeda_trail_disappear", "familiar_zudozeda_trail_sparks_spawn",
                  "familiar_zudozeda_trail_sparks_disappear"],
    "magic_books": ["book pile particles idle"],
    "magic_cauldron": ["magic cauldron debris idle", "magic cauldron portal particle", "magic cauldron steam idle"],
    "portals": ["portal fx red small splash", "portal fx red big splash", "portal fx blue small splash",
                "portal fx blue big splash"],
    "relic": ["blueprint particle"],
    "relic_objects": [f"ice wand trail {i}" for i in range(7)] + ["dropspark"],
    "ridur_cannon": ["ridur cannon smoke"],
    "ridur_capsule": ["ridur capsule cog flash", "ridur capsule string cog flash"],
    "ridur_soldier": [f"ridur soldier debris {i}" for i in range(3)],
    "sinedagger": ["sinedagger debris"],
    "snake": ["snake dirt trail"],
    "sponge_glubb": ["amk pirrouettespark", "amk splash up", "amk splash down"],
    "zanzim": ["zanzim glow appear"],
}
# Clips whose words would mislead the rules above.
CLIP_SHAPES = {"ice wand trail": "shard", "snake dirt trail": "puff", "book pile particles idle": "page",
               "dropspark": "spark", "elite guard trail": "streak"}


def first_match(rules, name, default=None):
    for pattern, value in rules:
        if re.search(pattern, name):
            return value
    return default


def effect(shape, colour, phase=None):
    desc = {"shape": shape, "color": colour, "shade": darker(colour, 0.78), "accent": darker(colour, 0.6),
            "outline": darker(colour, 0.45), "empty": mix(colour, "#ffffff", 0.6)}
    if phase:
        desc["phase"] = round(phase, 4)
    return desc


def main():
    out = {}
    for name, desc in DECOR.items():
        kept = ART / f"{name}.json"
        if kept.exists():
            old = json.loads(kept.read_text())
            desc = {**{k: old[k] for k in ("size", "pivot", "ppu") if k in old}, **desc}
        out[name] = desc
    effects = json.loads((ROOT / "data/effects/placeholder_effects.json").read_text())["effects"]
    for e in effects:
        shape = first_match(EFFECT_SHAPES, e["name"])
        if shape:
            out["effects/" + e["name"]] = effect(shape, first_match(EFFECT_COLOURS, e["name"],
                                                                    DEFAULT_SPARK if shape == "spark" else DEFAULT_PUFF))
    # Pooled pieces whose pictures carry their own names (the catalogues' variants), where no picture
    # is described yet and no clip of that name draws them.
    pooled = set()

    def variants(v):
        if isinstance(v, dict):
            pooled.update(x for x in v.get("variants", []) if isinstance(x, str))
            for x in v.values():
                variants(x)
        elif isinstance(v, list):
            for x in v:
                variants(x)

    for path in sorted((ROOT / "data/catalogues").glob("*.json")):
        variants(json.loads(path.read_text()))
    clip_names = {a["name"] for path in (ROOT / "data/animations").glob("*.json")
                  for a in json.loads(path.read_text()).get("animations", [])}
    placeholder_names = {e["name"] for e in effects}
    for name in sorted(pooled - clip_names - placeholder_names):
        shape = first_match(EFFECT_SHAPES, name)
        described = ART / f"{name}.json"
        if not shape or (described.exists() and json.loads(described.read_text()).get("shape") not in EFFECT_SHAPE_NAMES):
            continue
        out[name] = effect(shape, first_match(EFFECT_COLOURS, name, DEFAULT_SPARK if shape == "spark" else DEFAULT_PUFF))
    for stem, clips in EFFECT_CLIPS.items():
        entries = {a["name"]: a for a in json.loads((ROOT / "data/animations" / f"{stem}.json").read_text())["animations"]}
        for clip in clips:
            entry = entries[clip]
            shape = next((s for prefix, s in CLIP_SHAPES.items() if clip.startswith(prefix)), None) \
                or first_match(EFFECT_SHAPES, clip)
            frames = int(entry.get("frames", 1))
            # A frame's description replaces the clip's, so it carries the clip's pivot and scale.
            kept = {k: entry[k] for k in ("pivot", "ppu") if k in entry}
            for f in range(frames):
                out[f"{clip}_{f}"] = {**kept, **effect(shape, entry.get("color", DEFAULT_PUFF), f / frames)}
    # The shaft mouths a stage's tunnel opens from and into: stone arches in the theme's own stone, at the
    # size and pivot the game gives them.
    for theme, stone in TUNNEL_STONE.items():
        colour = json.loads((ART / f"wall_{stone}.json").read_text())["color"]
        mouth = {"pivot": [0.0, 1.0], **decor("arch", colour, mix(colour, "#ffffff", 0.15))}
        out[f"tunnel/Tunnel_bottom_{theme}"] = mouth
        # The crystal core has no top of its own and opens from the editor's.
        out["tunnel/Editor_tunnel_top" if theme == "crystalcore" else f"tunnel/Tunnel_top_{theme}"] = mouth
    out["items/chest_shine"] = effect("spark", "#fff0a0")
    out["items/chest_item_sparks"] = effect("spark", "#fff8d0")
    out["door lock idle_0"] = decor("padlock", "#c8a040", "#8a8c96")
    out["door lock idle_0"]["outline"] = "#1a1420"
    for name, desc in sorted(out.items()):
        path = ART / f"{name}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(desc) + "\n")
    print(f"{len(out)} descriptions written")


if __name__ == "__main__":
    main()
