#!/usr/bin/env python3
"""Writes the descriptions of the background decorations and of the effect pieces into data/art/.

- Each theme's background elements (the names its "background elements" template lists) are drawn as
  what they are (arches, banners, crystals, combs, mushrooms, pipes, kelp, ...) in calm, dark tones, so
  the playfield stays the brightest thing on screen. Pieces that already have a size and pivot keep them;
  the others keep the size the game asks for.
- The effect pictures of data/effects/placeholder_effects.json ("effects/<name>") and the effect clips
  of data/animations/ are puffs, sparks, shards, streaks, bones, pages and splashes, and for hits,
  warnings and elements shock rings, hit stars, bolts, warning marks, rays, flames, ice crystals and gusts;
  a clip's frame f of n is drawn at phase f / n (frames grow, shrink or spread and fade), written as
  "<clip>_<f>".
- The maze's pieces (back wall, room pictures, fog, bone arrows, eyes, the dead end's skull) and the
  tunnel's shaft walls.
- Loose pieces of the level (pebbles, motes, bubbles, blast pieces, lava) and the clips of some things (chains,
  spores, door eyes, the cauldron's hand, phantom and portal) as "<clip>_<f>" with the clip's size and pivot.
- The heads-up display's gem beside the gem digits, the chest's shine and its item's sparks, and the door's lock.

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
    # Hits, warnings and elements: after the pieces above, so their names keep their looks.
    (r"telegraph|warning plus", "warning"),
    (r"ember", "spark"),
    (r"lightning|shock|dynamo|lit ring symbol", "lightning"),
    (r"tile fire|fire ring symbol|phoenix revive", "flame"),
    (r"ice ring symbol|ice impact", "flake"),
    (r"wind ring symbol", "gust"),
    (r"bomb ring symbol", "bomb"),
    (r"ring break back", "wave"),
    (r"ring break front", "impact"),
    (r"verava ready", "spark"),
    (r"ring hit|bubble (frog )?pop|verava", "wave"),
    (r"smack|\bbop\b|whackball|collide|hammer slam|hit wall", "impact"),
    (r"chest open|revive|wish", "rays"),
    (r"magicdirt|ghost effect|destroy|expire", "puff"),
    (r"spitter effect|dig effect", "splash"),
    (r"swing", "streak"),
    (r"wand effect|gear effect", "spark"),
    (r"empty pip", "heart"),
]
# Colours by the words of their names; the first that matches wins.
EFFECT_COLOURS = [
    # Names only the hit and warning rules draw; the general words below would mislead them.
    (r"wind ring", "#5ad0a8"),
    (r"magicdirt", "#c080f0"),
    (r"splodroid warning", "#ffffff"),   # tinted by the game
    (r"lit ring|shock|dynamo", "#f8f070"),
    (r"bomb ring symbol", "#3a3a48"),
    (r"bomb ring", "#ff7040"),
    (r"empty pip shell", "#b0a8b8"),
    (r"empty pip", "#6a6270"),
    # Each theme's dirt crumbs in a lighter tone of its own dirt.
    (r"dirt particle smeltworks", "#a0603a"),
    (r"dirt particle fountain", "#7a6e52"),
    (r"dirt particle castle", "#8a7462"),
    (r"dirt particle crystalcore", "#7080aa"),
    (r"coal particle|hard dirt|boulder|dirtpile|warning debris", "#6c6258"),
    # The tinker's wreckage: rusted plate of its plane and ship.
    (r"tinker debris", "#9a6a44"),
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
    (r"telegraph", "#f04830"),
    (r"lightning", "#d4e8ff"),
    (r"chest", "#ffe070"),
    (r"smack hurt", "#f06050"),
    (r"verava", "#a8d4ff"),
    (r"spitter", "#90c040"),
    (r"hammer slam|hit wall|dig effect", "#c8b08a"),
]
DEFAULT_PUFF, DEFAULT_SPARK = "#d0d0d8", "#fff4c0"
EFFECT_SHAPE_NAMES = {shape for _, shape in EFFECT_SHAPES}

# Effect pictures the code draws by name ("effects/<name>", at the size the code asks).
CODE_EFFECTS = ["splodroid warning plus", "warning dust", "ridur spark", "zirovemare ember", "lava smoke particle",
                "glubb puff"]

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
    # The elemental rings: broken (a shock ring behind the hero, a burst in front of him) and ready again.
    "armour_effects": [f"{element} ring {what}" for element in ("wind", "fire", "ice", "lit", "bomb")
                       for what in ("break back", "break front", "verava ready")],
    "tadvolt": ["tadvolt telegraph loop", "tadvolt telegraph"],
    "wizard": ["wizard fireball telegraph"],
}
EFFECT_CLIPS["familiars"] += ["familiar_zudozeda_trail_ring_spawn", "ami_part_zaph_star_up", "ami_part_zaph_star_down",
                              "ami_zaph_bod_summon_cloud"]
# Clips whose words would mislead the rules above.
CLIP_SHAPES = {"ice wand trail": "shard", "snake dirt trail": "puff", "book pile particles idle": "page",
               "dropspark": "spark", "elite guard trail": "streak", "wizard fireball telegraph": "flame",
               "familiar_zudozeda_trail_ring": "wave", "ami_part_zaph_star": "spark", "ami_zaph_bod_summon_cloud": "puff"}

# The tunnel between stages: its shaft walls behind the rocks, calm rock faces darker than any stage.
TUNNEL_BACKDROPS = {
    "tunnel/tunnel_loop": {"terrain": "backdrop", "color": "#3a3230", "shade": "#2c2624", "outline": "#1c1818",
                           "light": "#4a403a"},
    "tunnel/tunnel_crystal_core": {"terrain": "backdrop", "color": "#2e3446", "shade": "#242a3a", "outline": "#161a26",
                                   "light": "#3e4a62"},
}

# The genie arena: the picture behind each room, a violet stone arch round its open middle with a brass
# keystone, at the room's size (33 x 22 tiles of 16).
GENIE_ARENA = {
    "genie boss mid layer": {"size": [528, 352], "pivot": [0.5, 0.5], "ppu": 1,
                             **decor("arch", "#2a2448", "#c89a40")},
}


def first_match(rules, name, default=None):
    for pattern, value in rules:
        if re.search(pattern, name):
            return value
    return default


# Shapes of thin strokes and dashes: an outline would leave nothing of their colour.
UNOUTLINED = {"warning", "gust"}


def effect(shape, colour, phase=None):
    desc = {"shape": shape, "color": colour, "shade": darker(colour, 0.78), "accent": darker(colour, 0.6),
            "outline": darker(colour, 0.45), "empty": mix(colour, "#ffffff", 0.6)}
    if shape in UNOUTLINED:
        del desc["outline"]
    if phase:
        desc["phase"] = round(phase, 4)
    return desc


# The maze of the dead: its rooms' back wall, the pictures behind them, the fog, the bone arrows over the narrow
# exits, the start room's eyes, the dead end's wall skull with its torches, and the bone blocks' damaged looks and
# chips. The game gives most of them no size, so these do (units; the rooms are 34 x 22 tiles of 16).
def maze_pieces():
    BONE, BONE_DARK, CRYPT = "#d8ceb0", "#8a8068", "#2a2630"
    MAZE = {
        # Small, dim skulls: the wall shows behind every open cell, so it stays quieter than the rooms' pictures.
        "Maze_back_wall": {"size": [64, 64], **decor("ossuary", CRYPT, "#3a3530", light="#48423c", legs=2),
                           "shade": CRYPT, "outline": "#201c24"},
        "Maze_background_1": {"size": [160, 112], **decor("arch", "#3a3440", "#4e4652")},
        "Maze_background_2": {"size": [160, 112], **decor("ossuary", "#342e38", "#524a3e", light="#665e4e", legs=3)},
        "Maze_background_3": {"size": [96, 96], **decor("skull", "#5a5446", "#3a3440")},
        "Maze_start_background": {"size": [192, 128], **decor("arch", "#363040", "#4a4250")},
        "Maze_end_background": {"size": [160, 112], **decor("arch", "#45404a", "#7a6a40")},
        "Maze_wrong_way_background": {"size": [160, 112], **decor("ossuary", "#2e2832", "#4a3a34", light="#5e524a", legs=3)},
        "Maze_wall_edge": {"size": [16, 96], **decor("pillar", "#3e3844", "#5a5448")},
        "maze glowing eyes": {"size": [14, 6], **decor("eyes", "#f0d850", "#f0d850", light="#fffbe0")},
    }
    MAZE["maze glowing eyes"]["outline"] = "#20101a"
    for i in (1, 2, 3):
        # Fog: a pale cloud without an outline (the game tints it see-through).
        MAZE[f"Maze_cloud_{i}"] = {"shape": "puff", "color": "#f4f6fa", "shade": "#d8dce6", "empty": "#ffffff",
                                   "accent": "#c8ccd8", "phase": round(0.3 * (i - 1), 4)}
    for side, phase, size in (("right", 0.0, [24, 16]), ("down", 0.25, [16, 24]), ("left", 0.5, [24, 16])):
        MAZE[f"Maze_arrow_{side}"] = {"size": size, **effect("arrow", BONE), "outline": "#1a1420"}
        MAZE[f"Maze_arrow_{side}"]["phase"] = phase
    for name in ("Bone_block", "Bone_block_big"):
        MAZE[f"{name}_damaged"] = {"pivot": [0.5, 0.5], "ppu": 1, "shape": "block", "color": "#cfc5a8", "shade": BONE_DARK,
                                   "accent": "#4a4034", "outline": "#1a1420"}
    for i in (1, 2):
        MAZE[f"Bone_debris_{i}"] = effect("bone", BONE)
    # The dead end's skull: it wakes (its sockets light) over four frames; its eyes spark over eight, the torches
    # beside it and the light behind it coming up at the sixth; the torches burn in four.
    for f in range(4):
        MAZE[f"tomb_skull_wake_{f}"] = {"size": [48, 48], **decor("skull", "#cfc5a8", BONE_DARK), "outline": "#1a1420",
                                        "empty": "#f06040", "phase": f / 4}
        MAZE[f"tomb_skull_side_{f}"] = {"size": [12, 20], **effect("flame", "#f08a30", f / 4)}
    for f in range(8):
        MAZE[f"tomb_skull_eyes_spark_{f}"] = {"size": [24, 10], **decor("eyes", "#f06040", "#f06040", light="#fff0c0"),
                                              "outline": "#20101a", "phase": round(0.15 * (f % 2), 4)}
    # A warm glow on the wall, without an outline (the game fades it in).
    MAZE["tomb_skull_wall_light"] = {"size": [64, 48], "shape": "puff", "color": "#f0a050", "shade": "#c86a38",
                                     "empty": "#ffe0b0", "accent": "#e08848"}
    return MAZE


def piece(shape, colour, accent=None, outline=None, light=None, **extra):
    # Small things of the level: two tones of their colour, outlined darker, lit in a pale tone of it.
    desc = {"shape": shape, "color": colour, "shade": darker(colour, 0.75), "accent": accent or darker(colour, 0.6),
            "outline": outline or darker(colour, 0.4), "empty": light or mix(colour, "#ffffff", 0.55)}
    desc.update(extra)
    return desc


LAVA = {"color": "#e05010", "shade": "#a82c08", "outline": "#4a1006", "light": "#ffc040", "accent": "#ff8a20"}

# Loose pieces drawn at the size the game asks for: sparks, motes, bubbles, stones and the lava.
LOOSE_PIECES = {
    "Door lock debris": effect("shard", "#c8a040"),
    "effects/borscht potion trail 1": effect("splash", "#b02848"),
    "effects/borscht potion trail 2": effect("splash", "#8a2050", 0.4),
    # Sunlight through a grate: a pale beam, the grate's iron bars, and dust glinting in it.
    "effects/light beam": piece("beam", "#fff0b8", accent="#fffbe8", light="#ffffff"),
    "effects/light beam grate": piece("hatch", "#4a4a52", accent="#2c2c34"),
    "effects/light beam dust 1": effect("spark", "#fff4d0"),
    "effects/light beam dust 2": effect("spark", "#f0e4c0", 0.4),
    "effects/poison pip bubble": piece("bubble", "#80d040", accent="#c8f080"),
    "effects/poison well bubble": piece("bubble", "#60b030", accent="#a8e060"),
    # The splodroid's blast along its lines: a hit star at the middle, fire along them, flames licking at the ends.
    "effects/splodexpl center plus": effect("impact", "#ffb040"),
    "effects/splodexpl hor middle": piece("beam", "#ff9030", accent="#fff0a0", light="#ffffc0"),
    "effects/splodexpl hor end": effect("flame", "#ff8a30"),
    "enemies/ridur lance particle": effect("streak", "#e8c870"),
    "enemies/warning debris": piece("rock", "#8a7058"),
    # Molten rock: a glowing pool whose crest is lit, its drops sparks. The depth under the crest is one
    # square the tide stretches over the shaft and tints: plain white, hung from its top left at a pixel a
    # unit as the code's square is (a description's pivot and scale replace the code's).
    "lava/lava_tile": {"terrain": "water", "open": ["top"], **LAVA},
    "lava/lava_solid": {"shape": "box", "color": "#ffffff", "shade": "#ffffff", "pivot": [0, 1], "ppu": 1},
    "lava_particle": effect("spark", "#ffa040"),
    "nightmare ember_0": effect("spark", "#ff6a48"),
    "nightmare smoke_0": effect("puff", "#4a3c5a"),
    "pebble 1": piece("rock", "#7a7068"),
    "pebble 2": piece("rock", "#6a625c"),
    "pebble 3": piece("rock", "#857a6c"),
}

# Clips of the level's things, each frame written as "<clip>_<f>" at phase f / frames with the clip's size and
# pivot: (file, clip) -> description.
THING_CLIPS = {
    ("explosives", "bomb_vortex spawn"): effect("gust", "#9050d0"),
    ("magic_books", "book circle node"): effect("spark", "#c8a0ff"),
    ("brass_guard", "brass guard anchor spin"): effect("shard", "#7a828c"),
    # A chain of iron links hung between its two rings.
    ("crossbow", "crossbow chain top idle"): piece("ring", "#5e5e66", outline="#1a1a20"),
    ("crossbow", "crossbow chain bottom idle"): piece("ring", "#5e5e66", outline="#1a1a20"),
    ("crossbow", "crossbow chain tile idle"): piece("ring", "#7a7a84", outline="#1a1a20"),
    ("cursed_lantern_sign", "cursed lantern sign tel_vfx"): effect("warning", "#c070ff"),
    ("doors", "door eyes idle"): {**decor("eyes", "#f04030", "#f04030", light="#ffd0a0"), "outline": "#20101a"},
    ("magic_cauldron", "magic cauldron hand idle"): piece("orb", "#d8c0f0"),
    ("magic_cauldron", "magic cauldron phantom after image"): piece("floater", "#a0c0e0", eyes=2, legs=2),
    ("magic_cauldron", "magic cauldron portal spawn"): piece("beam", "#60f0d0", accent="#e0fff8", light="#ffffff"),
    ("ridur_capsule", "ridur fart start"): effect("puff", "#9b8f6a"),
    ("ridur_cannon", "ridur secret idle"): piece("shot", "#8a7050", accent="#e0c060"),
    ("spore_enemy", "spore 1"): piece("orb", "#e8d8a0"),
    ("spore_enemy", "spore 2"): piece("orb", "#d8e8a0"),
    ("spore_enemy", "spore 3"): piece("orb", "#f0c8d8"),
    ("spore_enemy", "spore 4"): piece("orb", "#f8f0d0"),
    # Between telegraphs: a last faint glint.
    ("tadvolt", "tadvolt telegraph none"): effect("spark", "#606070", 0.9),
}


def thing_clips():
    out = {}
    for (stem, clip), desc in THING_CLIPS.items():
        entry = next(a for a in json.loads((ROOT / "data/animations" / f"{stem}.json").read_text())["animations"]
                     if a["name"] == clip)
        frames = int(entry.get("frames", 4))
        kept = {k: entry[k] for k in ("size", "pivot", "ppu") if k in entry}
        base = desc.get("phase", 0)
        for f in range(frames):
            frame = {**kept, **desc}
            if frames > 1 or base:
                frame["phase"] = round(base + f / frames, 4)
            out[f"{clip}_{f}"] = frame
    return out


def main():
    out = {}
    for name, desc in DECOR.items():
        kept = ART / f"{name}.json"
        if kept.exists():
            old = json.loads(kept.read_text())
            desc = {**{k: old[k] for k in ("size", "pivot", "ppu") if k in old}, **desc}
        out[name] = desc
    effects = json.loads((ROOT / "data/effects/placeholder_effects.json").read_text())["effects"]
    for e in effects + [{"name": n} for n in CODE_EFFECTS]:
        shape = first_match(EFFECT_SHAPES, e["name"])
        if shape:
            out["effects/" + e["name"]] = effect(shape, first_match(EFFECT_COLOURS, e["name"],
                                                                    DEFAULT_SPARK if shape == "spark" else DEFAULT_PUFF))
    # The splodroid's blast line: a glowing beam along it (the game tints it red and see-through).
    out["effects/splodroid warning line"] = {"shape": "beam", "color": "#f4f4f4", "accent": "#ffffff", "empty": "#ffffff"}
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
    out.update(maze_pieces())
    out.update(TUNNEL_BACKDROPS)
    out.update(GENIE_ARENA)
    # The gem counter's gem on the heads-up display: the one-gem stone, at the counter's size.
    gem = json.loads((ART / "items/gem 1.json").read_text())
    out["ui gem counter"] = {**gem, "size": [10, 10]}
    # The hero's death: a white hit star that opens over the clip's eight frames (the clip is made in code).
    for f in range(8):
        out[f"death effect_{f}"] = {"size": [24, 24], **effect("impact", "#fff8e8", f / 8)}
    out["items/chest_shine"] = effect("spark", "#fff0a0")
    out["items/chest_item_sparks"] = effect("spark", "#fff8d0")
    out["door lock idle_0"] = decor("padlock", "#c8a040", "#8a8c96")
    out["door lock idle_0"]["outline"] = "#1a1420"
    out.update(LOOSE_PIECES)
    out.update(thing_clips())
    for name, desc in sorted(out.items()):
        path = ART / f"{name}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(desc) + "\n")
    print(f"{len(out)} descriptions written")


if __name__ == "__main__":
    main()
