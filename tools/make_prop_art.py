#!/usr/bin/env python3
"""Gives the level's objects and hazards, and the enemy pieces that are not creatures (projectiles, holes,
the drill chaser's parts), pictures that read as what they are: spike rows, rocks, blocks, reeds, planks,
beams, lenses, levers, wheels, bubbles, hatches, mines, cells, lump piles, nests, orbs, holes, shots and bolts.

Three kinds of output, all in the same fields as the other art scripts:
  - clips listed in data/animations/: the entry's picture fields (done for the enemy files by
    make_enemy_art.py, which asks this table first, so running either keeps the other's work);
  - clips the code makes with no entry (CODE_CLIPS): one data/art/<clip>_<frame>.json per frame, at the
    frame's phase, without size or pivot, so the picture keeps the size and pivot the code asks for;
  - sprites by name (SPRITES): data/art/<name>.json with the pivot and scale the code draws them at.
Names, frame counts, sizes, pivots and timing stay as they are. Run again after editing a table."""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ART = ROOT / "data/art"
INK = "#1a1420"
PICTURE_FIELDS = ("shape", "outline", "shade", "accent", "eyes", "legs", "top", "pose", "phase")


def look(shape, colour, accent=None, **extra):
    out = {"shape": shape, "color": colour}
    if accent:
        out["accent"] = accent
    out.update(extra)
    return out


IRON = "#8a8e9c"
BONE = "#e4dcc4"
ROCK = "#8a7460"
SAND = "#d8b878"
BRASS = "#c89a40"
WOOD = "#9a6434"
LASER = "#e83838"
WATER = "#4aa0e0"
FIRE = "#f07a28"

# Clip or sprite name prefix -> look; the longest matching prefix wins.
LOOKS = {
    # Spikes: iron teeth on a stone base, one look for every theme (the clips are not per theme).
    "spike": look("spikes", IRON, "#b8bcc8"),
    "spike genie boss": look("spikes", "#9050c0", "#e0a0ff"),
    "spike flower": look("reeds", "#4a8a3c", "#e05a7a"),
    "Bone_block": look("block", BONE, "#a89c80"),
    "Bone_block_big": look("block", BONE, "#a89c80"),
    "bone_X_smelt": look("block", BONE, "#6a5a48"),
    "bone_X_water": look("block", BONE, "#4a7aa0"),
    "boulder": look("rock", ROCK),
    "boulder gems": look("rock", ROCK, "#f04a7a"),
    "boulder broken": look("rock", "#7a6452"),
    "boulder gems broken": look("rock", "#7a6452", "#f04a7a"),
    "sand block": look("block", SAND),
    "sand block gem": look("block", SAND, "#f04a7a"),
    "sand block small": look("block", SAND),
    "sand block small gem": look("block", SAND, "#f04a7a"),
    "weight block": look("block", "#5c6070", "#c8ccd8"),
    "weight block active": look("block", "#5c6070", "#f0c040"),
    "weight block big active": look("block", "#5c6070", "#f0c040"),
    "triggered block": look("block", "#6a4a8a", "#7a6a90"),
    "triggered block on": look("block", "#6a4a8a", "#e0a0ff"),
    "smelt moving block": look("block", "#a05a30", "#f0b040"),
    "Stone_big": look("rock", "#8c8c98"),
    "Stone_small": look("rock", "#9c9ca8"),
    "stone dirt outline": look("rock", "#6a5a4a"),
    "Coal_lump": look("lumps", "#34303a", FIRE),
    "reeds": look("reeds", "#5a9a40", "#c09040"),
    "bouncy mushroom": look("blob", "#e8dcc8", "#d04848", eyes=0, top="cap"),
    "chandelier platform": look("plank", BRASS, "#f0e080"),
    "screw platform": look("plank", IRON, BRASS),
    "production line mouth": look("hole", "#5c6070", "#f0b040"),
    "production line ridur": look("block", "#707880", "#a0a8b0"),
    "production line ridur head": look("lens", "#707880", "#f04040"),
    "small laser": look("beam", LASER, "#ff9a7a", empty="#fff0e0"),
    "small laser orb": look("lens", "#5c6070", LASER),
    "small laser end": look("lens", "#5c6070", "#ff9a7a"),
    "small laser lever turn on": look("lever", "#5c6070", LASER, phase=0.0),
    "small laser lever turn off": look("lever", "#5c6070", LASER, phase=0.5),
    "small laser switch turn on": look("lever", IRON, "#40d060", phase=0.0),
    "small laser switch turn off": look("lever", IRON, "#40d060", phase=0.5),
    "big laser beam": look("beam", LASER, "#ff9a7a", empty="#fff0e0"),
    "big laser generator": look("lens", "#5c6070", LASER),
    "big laser engine": look("lens", "#707880", "#f0b040"),
    "big laser drill": look("cog", "#8a8e9c", "#5c6070"),
    "water wheel": look("wheel", WOOD, "#c8a070"),
    "water wheel door": look("hatch", WOOD, IRON),
    "water wheel door top": look("hatch", WOOD, IRON),
    "water wheel door bottom": look("hatch", WOOD, IRON),
    "water zapper": look("lens", "#405070", "#f0f060"),
    # P-dirt: the spot's marker where dirt or a gem will form, and the trigger buried in the dirt.
    "p dirt spot": look("cell", "#8a4ab0", "#e0a0ff"),
    "p dirt trigger": look("lens", "#6a3a8a", "#e0a0ff"),
    "water projectile": look("shot", WATER, "#a0d8ff"),
    "bubbles/bubble block": look("bubble", "#a0d8f0", "#60a0c0"),
    "bubble": look("bubble", "#a0d8f0"),
    "bubble grow bomb": look("bubble", "#a0d8f0", "#3a3a48"),
    "bubble grow water": look("bubble", "#a0d8f0", WATER),
    "bubble loop bomb": look("bubble", "#a0d8f0", "#3a3a48"),
    "bubble loop cog": look("bubble", "#a0d8f0", IRON),
    "bubble loop fish": look("bubble", "#a0d8f0", "#4080c0"),
    "bubble loop frog": look("bubble", "#a0d8f0", "#58b848"),
    "bubble loop pink gem": look("bubble", "#a0d8f0", "#f07ab0"),
    "bubble loop red gem": look("bubble", "#a0d8f0", "#e03040"),
    "bubble loop spike ball": look("bubble", "#a0d8f0", "#b08850"),
    "bubble loop sponge": look("bubble", "#a0d8f0", "#e0d060"),
    "bubble loop water": look("bubble", "#a0d8f0", WATER),
    "tunnel/Tunnel rock": look("rock", "#7a6a5a"),
    # The arrow rocks show the way of their sequence: a yellow arrow on the stone (a quarter turn points down).
    "tunnel/Tunnel rock arrow right": look("arrowrock", "#7a6a5a", "#f0d040"),
    "tunnel/Tunnel rock arrow down": look("arrowrock", "#7a6a5a", "#f0d040", phase=0.25),
    "tunnel/Tunnel rock arrow left": look("arrowrock", "#7a6a5a", "#f0d040", phase=0.5),
    "trap door": look("hatch", WOOD, IRON),
    # The smelt works close their shut exits with riveted iron plates.
    "smelt_cover_panel": look("block", "#6e6a66", "#a0502e"),
    "smelt_cover_panel_hor": look("block", "#6e6a66", "#a0502e"),
    # A twinkle in the dirt where a secret lies buried.
    "secret dirt hint": look("spark", "#f4e6a8", outline="#b09040", shade="#e0c870", empty="#fffbe8"),
    "mine": look("mine", "#4a4e58", "#e04040"),
    "mine explode": look("shot", FIRE, "#f0d040", empty="#fff0c0"),
    "cell nucleus": look("cell", "#d08ab0", "#f0c0e0"),
    "coal lump": look("lumps", "#34303a"),
    "coal lump lit": look("lumps", "#34303a", FIRE, phase=0.5),
    "coal pebble": look("lumps", "#3a3640"),
    "coal pebble lit": look("lumps", "#3a3640", FIRE, phase=0.5),
    "coal pile": look("lumps", "#2c2830"),
    "coal pile shine": look("lumps", "#2c2830", "#f0e0a0", phase=0.5),
    "furnace": look("hole", "#6a5a50", "#3a3030"),
    "furnace on": look("hole", "#6a5a50", FIRE),
    "furnace eat": look("hole", "#6a5a50", "#f0a040"),
    "gear/nest": look("nest", "#8a6a3c"),
    "gear/nest fairy": look("nest", "#8a6a3c", "#f0b0e0"),
    "gear/nest fruddle": look("nest", "#8a6a3c", "#f0a060"),
    "gear/nest glubb": look("nest", "#8a6a3c", "#50b060"),
    "gear/nest grivane": look("nest", "#8a6a3c", "#e05020"),
    "genie": look("floater", "#5a78e0", "#f0c040", eyes=2, legs=2, top="cap"),
    "genie orb": look("orb", "#80e0f0", "#f0c040"),
    # The genie boss's electric bolt and the burst it leaves.
    "genie boss projectile": look("orb", "#40e08c", "#e8fff0"),
    "genie boss projectile burst": look("spiky", "#40e08c", "#ffffff", eyes=0),
    # The genie arena's cloud blocks: pale puffs that darken to a warning and crackle green.
    "genie boss cloud": look("block", "#e8ecff", "#b8c0f0"),
    "genie boss cloud telegraph_disappear": look("block", "#c8cce0", "#8890b0"),
    "genie boss cloud telegraph_electrocute": look("block", "#d0ffe0", "#40e08c"),
    "genie boss cloud appear_telegraph_electrocute": look("block", "#d0ffe0", "#40e08c"),
    "genie boss cloud electrocute": look("block", "#40e08c", "#f0fff0"),
    "genie boss cloud electricity": look("spark", "#40e08c", "#f0fff0"),
    # The genie's arms that push out of the walls: a blue forearm, a hand with gold cuffs.
    "genie boss attacking arm": look("rod", "#5a78e0", "#40e08c"),
    "genie boss attacking hand": look("blob", "#5a78e0", "#f0c040", eyes=0),
    "genie boss arm electricity": look("spark", "#40e08c", "#f0fff0"),
    "genie boss arm shoot flash": look("spiky", "#40e08c", "#ffffff", eyes=0),
    "genie boss vulnerable arm": look("rod", "#7a90f0", "#f0c040"),
    "grub burrow": look("hole", "#7a5a3c", "#b08860"),
    "grub burrow out": look("hole", "#7a5a3c", "#e0d0a0"),
    "hive spitter pipe": look("hole", "#e0b020", "#604010"),
    # Enemy projectiles.
    "spit ball": look("shot", "#90c040", "#d0f080"),
    "spike ball": look("spiky", "#b08850", "#e0c080", eyes=0),
    "spitter bullet": look("shot", "#e0b020", "#fff0a0"),
    "cursed lantern projectile": look("shot", "#8050c0", "#e0a030"),
    "firedrake fireball": look("shot", FIRE, "#f0d040"),
    "wizard fireball": look("shot", "#a060f0", "#f080ff"),
    "black zirove fireball": look("shot", "#3a2a48", "#b65ae6"),
    "lava/lava wave ball": look("shot", "#f05a20", "#f0c040"),
    "crossbow bolt idle": look("bolt", "#8a5a30", "#d8d8e0"),
    "ridur projectile": look("bolt", "#707880", "#f04040"),
    # The drill chaser's parts.
    "enemies/ridur arm top": look("hatch", "#707880", "#a0a8b0"),
    "enemies/ridur arm bottom": look("hatch", "#707880", "#a0a8b0"),
    "enemies/ridur arm screw": look("cog", IRON, "#5c6070"),
    "enemies/ridur armadillo": look("rock", "#707880", "#a0a8b0"),
    "enemies/ridur armour": look("block", "#707880", "#a0a8b0"),
    "enemies/ridur bit": look("cog", "#a8b0bc", "#5c6070"),
    "enemies/ridur bit zirovemare": look("cog", "#b65ae6", "#f4c834"),
    "enemies/ridur elbow": look("orb", "#707880", "#a0a8b0"),
    "enemies/ridur shoulder": look("orb", "#707880", "#a0a8b0"),
    "enemies/ridur joint": look("orb", "#707880", "#a0a8b0"),
    "enemies/ridur guard part": look("hatch", "#5c6070", BRASS),
    "enemies/ridur guard bit": look("hatch", "#5c6070", BRASS),
    "enemies/ridur wrist guard": look("hatch", "#5c6070", BRASS),
    "enemies/ridur root": look("lens", "#5c6070", "#f04040"),
    "enemies/ridur screw": look("cog", IRON, "#5c6070"),
    "enemies/ridur screw zirovemare": look("cog", "#b65ae6", "#f4c834"),
    "enemies/ridur lance": look("beam", "#a0a8b0", "#e0f0ff", empty="#ffffff"),
    "enemies/ridur lance tile": look("beam", "#a0a8b0", "#e0f0ff", empty="#ffffff"),
    # Moving ground: the belts' rollers (treads turning towards the dirt's way), the crystal core's
    # floating crystals (brighter while stood on) and the path platforms.
    "conveyor roller": look("roller", "#4a4e5a", "#a8acb8", empty="#d8dce4"),
    "crystal core platform": look("gem", "#5ab8d8"),
    "crystal core platform flash on": look("gem", "#b8f0ff"),
    "crystal core platform flash off": look("gem", "#88d8ec"),
    "moving platform": look("hatch", WOOD, IRON),
    # The water outlets: a stone spout with the water showing in its mouth.
    "water source outlet": look("lens", "#58687a", WATER, phase=0.75),
    # Teleporters: the shimmering surface between the two ends, the stone basin under it and the end posts.
    # (neighbouring middles shimmer out of step)
    **{f"portal middle {n}": look("beam", "#8a38c8", "#d070f0", empty="#f4c8ff", phase=round((n - 1) / 3, 4)) for n in (1, 2, 3)},
    "portal border": look("block", "#6e5488"),
    "portal end": look("lens", "#5a4e6a", "#e070ff", phase=0.75),
    # Dirt piles: a heap of clods, one with an egg in it; in the landfill a heap of loose pages.
    **{f"dirt_pile_{n}": look("lumps", "#7a4e2e") for n in (1, 2, 3)},
    **{f"dirt_pile_egg_{n}": look("nest", "#7a4e2e", "#f0e8d0") for n in (1, 2, 3)},
    **{f"dirt_pile_glass_egg_{n}": look("nest", "#7a4e2e", "#a8e8f8") for n in (1, 2, 3)},
    **{f"page_pile_{n}": look("pile", "#e8dcc0", "#8a5ab0") for n in (1, 2, 3)},
    # Flamethrowers: an iron base (square, or round on the rotating ones) under a nozzle whose eye glows
    # while it fires, dims when off and flickers yellow before it starts.
    "flamethrower base": look("block", IRON, FIRE),
    "flamethrower round base": look("wheel", IRON, FIRE),
    "flamethrower top off": look("lens", "#5c6070", "#5a3020"),
    "flamethrower top on": look("lens", "#5c6070", FIRE),
    "flamethrower top warning": look("lens", "#5c6070", "#f0d040"),
    # The balls of fire it throws: an orange core with a hot yellow front.
    "flamethrower ball": look("orb", FIRE, "#f8d040"),
    "flamethrower ball front": look("orb", "#f8d040", "#fff4c0"),
    # The gold bags of a run that ended badly, one size a value.
    "money bag": look("bag", "#c8a060", "#6a4020"),
    # The burrow a dung beetle rolls out of.
    "beetle hole": look("hole", ROCK, "#3a2a1e"),
    # The springy mushroom: a pale stem (a stub once cut) under a pink cap.
    "springy mushroom stem": look("rod", "#e8dcc8", "#c8b48c"),
    "springy mushroom head": look("mushroom", "#e05a7a", "#f8e0e8"),
    # Doors across side exits: a plain wooden one, one with a brass lock, one of bones for the skeleton key.
    "path door": look("door", WOOD, IRON),
    "key door": look("door", WOOD, BRASS),
    "skeleton door": look("door", BONE, "#5a5048"),
    # A side exit's cracked wall, and the pad a bouncy teleporter throws the hero out of.
    "wall crack": look("breakable", ROCK, "#3a2a1e"),
    "bouncy teleport exit": look("lens", "#5a4e6a", "#e070ff"),
}
# Pieces named like a prop above that are not it: effects, debris and overlays stay as they are.
NOT_A_PROP = re.compile(r"\b(debris|particles?|sparks?|ping|smoke|trail|collide|despawn|glow|outline|backdrop|"
                        r"explosion|telegraph|death|flames?|plop)\b|^spike (particle|check)")

# Clips the code makes with no entry in data/animations (name: frames).
CODE_CLIPS = {
    **{f"secret dirt hint {n}": 4 for n in ("A", "B")},
    **{f"spike {n}": 4 for n in ("single", "middle", "left", "right", "genie boss a", "genie boss b")},
    **{f"spike flower {n}": 4 for n in ("single", "single alt", "middle", "middle alt", "left", "right", "single stepped",
                                        "single alt stepped", "middle stepped", "middle alt stepped", "left stepped",
                                        "right stepped")},
    **{f"reeds {n}": 4 for n in ("idle", "cut", "left start", "left loop", "left end", "right start", "right loop",
                                 "right end")},
    "triggered block on": 4, "triggered block off": 4,
    **{f"bouncy mushroom {n}": 4 for n in ("idle", "bounce", "exit")},
    **{f"screw platform {n}": 4 for n in ("idle", "turn", "hit block")},
    **{f"small laser {p}{n}": 4 for p in ("", "end ", "orb ") for n in ("loop", "turn on", "turn off")},
    **{f"small laser {p} turn {n}": 4 for p in ("lever", "switch") for n in ("on", "off")},
    **{f"furnace {n}": 4 for n in ("idle", "eat", "on")},
    **{f"coal {k} {n}": 4 for k in ("lump", "pebble") for n in ("idle", "lit")},
    **{f"coal pile {n}": 4 for n in ("idle", "dig", "shine")},
    **{f"cell nucleus {n}": 4 for n in ("idle", "wake", "active", "start", "end")},
}

# Clips the code makes whose frames are not of the code's size (name: frames, size, pivot, and whether
# the motion runs backwards). The belts' "dirt out" turns the roller the other way.
SIZED_CLIPS = {
    "conveyor roller dirt in": (4, [16, 16], [0.5, 0.0], False),
    "conveyor roller dirt out": (4, [16, 16], [0.5, 0.0], True),
    **{f"crystal core platform {n}": (4, [32, 12], [0.5, 0.5], False) for n in ("idle", "flash on", "flash off")},
    **{f"flamethrower top {n}": (4, [16, 16], [0.5, 0.5], False) for n in ("off", "on", "warning")},
    **{f"flamethrower ball {n}": (4, [12, 12], [0.5, 0.5], False) for n in ("start", "shrink")},
    "money bag small": (4, [16, 16], [0.5, 0.5], False), "money bag medium": (4, [20, 20], [0.5, 0.5], False),
    "money bag big": (4, [26, 26], [0.5, 0.5], False),
    **{f"flamethrower ball front {n}": (4, [8, 8], [0.5, 0.5], False) for n in ("start", "shrink")},
    # The crushers cover 4 by 4 grid cells (32 units) or, the big ones, 8 by 8.
    **{f"weight block {n}": (4, [32, 32], [0.5, 0.5], False) for n in ("active", "inactive")},
    **{f"weight block big {n}": (4, [64, 64], [0.5, 0.5], False) for n in ("active", "inactive")},
    "moving platform forward": (4, [32, 8], [0.5, 0.5], False),
    "moving platform backward": (4, [32, 8], [0.5, 0.5], True),
}

# Sprites by name: (pivot, pixels per unit[, size]) as the code draws them; without a size the picture
# keeps the size the code asks for.
CENTRE = ([0.5, 0.5], 1)
SPRITES = {
    "Bone_block": CENTRE, "Bone_block_big": CENTRE,
    "secret dirt hint": CENTRE, "bone_X_smelt": CENTRE,
    # The smelt works' plates close an exit where other themes wall it up with a block of 10 x 10 (top)
    # or 10 x 8 (side) half-tiles: each plate is that block's size.
    "smelt_cover_panel": (*CENTRE, [80, 80]), "smelt_cover_panel_hor": (*CENTRE, [80, 64]), "bone_X_water": CENTRE,
    "boulder": CENTRE, "boulder gems": CENTRE, "boulder broken 1": CENTRE, "boulder broken 2": CENTRE,
    "boulder gems broken 1": CENTRE, "boulder gems broken 2": CENTRE,
    "sand block": CENTRE, "sand block gem": CENTRE, "sand block small": CENTRE, "sand block small gem": CENTRE,
    "smelt moving block": CENTRE, "Stone_big": CENTRE, "Stone_small": CENTRE, "Coal_lump": CENTRE,
    "chandelier platform": CENTRE, "production line mouth": CENTRE, "production line ridur": CENTRE,
    "production line ridur head": CENTRE, "water wheel": CENTRE, "water wheel door": CENTRE,
    "water wheel door top": CENTRE, "water wheel door bottom": CENTRE, "water projectile": CENTRE,
    "gear/nest fairy": CENTRE, "gear/nest fruddle": CENTRE, "gear/nest glubb": CENTRE, "gear/nest grivane": CENTRE,
    "bubbles/bubble block": CENTRE, "lava/lava wave ball": CENTRE, "water zapper": CENTRE,
    "p dirt spot": (*CENTRE, [16, 16]), "p dirt trigger": (*CENTRE, [16, 16]),
    **{f"tunnel/Tunnel rock {n}": CENTRE for n in ("1", "2", "3", "4", "arrow left", "arrow right", "arrow down")},
    **{f"enemies/ridur {n}": CENTRE for n in ("root", "armadillo", "shoulder", "arm top", "arm screw", "elbow", "arm bottom",
                                              "bit", "bit normal", "bit zirovemare", "screw", "screw zirovemare",
                                              "wrist guard", "guard part", "guard bit", "armour", "joint idle",
                                              "joint spin", "joint empty")},
    "enemies/ridur lance": ([0.5, 0.0], 1),
    **{f"enemies/ridur lance tile {n}": CENTRE for n in range(4)},
    "water source outlet": CENTRE, "water source outlet left": CENTRE,
    **{f"portal middle {n}": CENTRE for n in (1, 2, 3)},
    **{f"portal border {k}{n}": CENTRE for k in ("horizontal ", "horizontal left ", "horizontal right ", "vertical ",
                                                  "vertical top ", "vertical bottom ") for n in (1, 2)},
    "portal end": CENTRE,
    **{f"{k}_{n}": ([0.5, 0.0], 1, [24, 16]) for k in ("dirt_pile", "dirt_pile_egg", "dirt_pile_glass_egg", "page_pile")
       for n in (1, 2, 3)},
    "flamethrower base": (*CENTRE, [16, 16]), "flamethrower round base": (*CENTRE, [32, 32]),
    "beetle hole": ([0.5, 0.0], 1, [32, 32]),
    "springy mushroom stem": ([0.5, 0.0], 1, [8, 16]), "springy mushroom stem cut": ([0.5, 0.0], 1, [8, 8]),
    "springy mushroom head": (*CENTRE, [24, 12]),
    "path door": (*CENTRE, [16, 48]), "key door": (*CENTRE, [16, 48]), "skeleton door": (*CENTRE, [16, 48]),
    "wall crack": ([0.0, 1.0], 1, [16, 16]),
    "bouncy teleport exit": (*CENTRE, [16, 16]),
}


# The animation files holding props (the enemy files are make_enemy_art.py's, which asks prop_look). The cell
# dirt keeps its pictures: its palette sets name the colours they are drawn in.
PROP_FILES = {"armour_effects", "big_laser", "bubbles", "explosives", "genie", "portals"}


# Pictures by name drawn at the size and pivot the game already gives them: wooden signs on their boards,
# the digging tools and the mushroom boss's bones (one frame each).
FIXED = {
    **{f"sign_{n}": look("plank", WOOD, "#e0c890") for n in ("didarod", "dovovi", "generic", "genie", "genie_cursed",
                                                           "super_skeleton", "tombola", "varuzuvevoru", "zedivedazazi")},
    "trowel": look("rod", IRON, WOOD),
    "Secret_hammer": look("rod", WOOD, IRON),
}
FIXED_CLIPS = {f"mushdoom bone {n}": (1, [28, 28], [0.5, 0.5], look("rod", "#f0e6c8", "#c8b48c"))
               for n in ("vertical", "horizontal", "diagonal top left", "diagonal top right", "diagonal bottom left",
                         "diagonal bottom right")}
# The fountain's spout hole in the floor (its "telegraph" clip is the hole, not an effect's warning).
FIXED_CLIPS.update({f"fountain hole {n}": (4, [32, 16], [0.5, 0.5], look("hole", "#58687a", WATER))
                    for n in ("idle", "open", "telegraph", "close")})


def longest_prefix(name, table):
    best = None
    for prefix in table:
        if (name == prefix or name.startswith(prefix + " ")) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


def prop_look(name):
    """The look of a prop clip or sprite, or None for a name this table does not draw."""
    best = longest_prefix(name, LOOKS)
    if best is None or NOT_A_PROP.search(name):
        return None
    return dict(LOOKS[best])


def darker(colour, f=0.68):
    v = int(colour[1:], 16)
    r, g, b = (v >> 16) & 255, (v >> 8) & 255, v & 255
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def describe(entry, lk):
    for key in PICTURE_FIELDS + ("empty",):
        entry.pop(key, None)
    entry["color"] = lk["color"]
    entry["shape"] = lk["shape"]
    entry["outline"] = lk.get("outline", INK)
    entry["shade"] = lk.get("shade", darker(lk["color"]))
    for key in ("accent", "eyes", "legs", "top", "empty"):
        if key in lk:
            entry[key] = lk[key]
    return entry


def write_json(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(doc) + "\n"
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def describe_file(path, look_for):
    """Writes the picture fields of every clip look_for answers; a file keeps its layout (one field a
    line at its indent, or one clip a line)."""
    text = path.read_text()
    doc = json.loads(text)
    described = 0
    tail = text[len(text.rstrip("\n")):]
    indent = next((n for n in (1, 2, 4) if json.dumps(doc, indent=n) + tail == text), None)
    if indent is not None:
        for entry in doc["animations"]:
            lk = look_for(entry["name"])
            if lk is not None:
                describe(entry, lk)
                described += 1
        new = json.dumps(doc, indent=indent) + tail
        if new != text:
            path.write_text(new)
        return described
    lines = text.split("\n")
    for i, line in enumerate(lines):
        m = re.match(r'^(\s*)(\{"name": .*\})(,?)\s*$', line)
        if not m:
            continue
        entry = json.loads(m.group(2))
        lk = look_for(entry["name"])
        if lk is None:
            continue
        describe(entry, lk)
        described += 1
        lines[i] = m.group(1) + json.dumps(entry) + m.group(3)
    new = "\n".join(lines)
    if new != text:
        path.write_text(new)
    return described


def main():
    sys.path.insert(0, str(ROOT / "tools"))
    import make_enemy_art  # noqa: E402  (asks prop_look first for the enemy files)

    described = 0
    for path in sorted((ROOT / "data/animations").glob("*.json")):
        if path.stem not in PROP_FILES:
            continue
        described += describe_file(path, prop_look)
    for clip, frames in CODE_CLIPS.items():
        lk = prop_look(clip)
        if lk is None:
            continue
        start = float(lk.pop("phase", 0.0))
        for f in range(frames):
            desc = describe({}, lk)
            desc["phase"] = round((start + f / frames) % 1.0, 4)
            write_json(ART / f"{clip}_{f}.json", desc)
            described += 1
    for clip, (frames, size, pivot, backwards) in SIZED_CLIPS.items():
        lk = prop_look(clip)
        start = float(lk.pop("phase", 0.0))
        for f in range(frames):
            desc = {"size": size, "pivot": pivot}
            desc.update(describe({}, lk))
            step = -f if backwards else f
            desc["phase"] = round((start + step / frames) % 1.0, 4)
            write_json(ART / f"{clip}_{f}.json", desc)
            described += 1
    for name, (pivot, ppu, *size) in SPRITES.items():
        lk = prop_look(name)
        if lk is None:
            continue
        phase = lk.pop("phase", None)
        desc = {"size": size[0]} if size else {}
        desc.update({"pivot": pivot, "ppu": ppu})
        desc.update(describe({}, lk))
        if phase is not None:
            desc["phase"] = phase
        write_json(ART / f"{name}.json", desc)
        described += 1
    for name, lk in FIXED.items():
        write_json(ART / f"{name}.json", describe({}, lk))
        described += 1
    for clip, (frames, size, pivot, lk) in FIXED_CLIPS.items():
        for f in range(frames):
            desc = {"size": size, "pivot": pivot}
            desc.update(describe({}, lk))
            desc["phase"] = round(f / frames, 4)
            write_json(ART / f"{clip}_{f}.json", desc)
            described += 1
    print(f"{described} prop pictures described")
    make_enemy_art.main()


if __name__ == "__main__":
    main()
