#!/usr/bin/env python3
"""Writes the ground art descriptions under data/art/ from one palette table per theme.

Each theme's dirt and stone get their own texture names (set in the tile sets' "texture"), whose
descriptions carry the palette; the dirt rims, stone bevels, moss patches, hard dirt, dirt grain and
the backdrop tiles are described by sprite name. Run from the repository root; the output is
committed and the same every run.
"""
import json
import os
import re

ART = "data/art"
TILESETS = "data/tilesets"


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def scale(c, f):
    return hexc(tuple(v * f for v in rgb(c)))


def lighten(c, t):
    return hexc(tuple(v + (255 - v) * t for v in rgb(c)))


def mix(a, b, t):
    return hexc(tuple(x + (y - x) * t for x, y in zip(rgb(a), rgb(b))))


# Per theme: dirt body, pebbles, roots; stone body and its lit tone; moss or growth on stone tops;
# the backdrop's tone (darker and duller than the playfield).
THEMES = {
    "mushroom": dict(dirt="#7a4e2e", pebble="#9c958a", root="#b07a48", stone="#6c7266", stone_light="#a2aa92",
                     moss="#5f8a3c", backdrop="#1f2233"),
    "smelt_works": dict(dirt="#7a3a26", pebble="#8c8078", root="#a0603a", stone="#5c5856", stone_light="#8e8882",
                        moss="#a0522d", backdrop="#221a18"),
    "water": dict(dirt="#564e3a", pebble="#82919a", root="#5a7846", stone="#58687a", stone_light="#8ca0b0",
                  moss="#3e8a6e", backdrop="#142230"),
    "hive": dict(dirt="#a8742e", pebble="#c8a060", root="#7a5020", stone="#5e4426", stone_light="#8e6a3c",
                 moss="#e8b838", backdrop="#2a1c0c"),
    "magic_landfill": dict(dirt="#684856", pebble="#968caa", root="#8c5a78", stone="#6a5e78", stone_light="#9c90b0",
                           moss="#8a5ab0", backdrop="#1e1828"),
    "dk_castle": dict(dirt="#605046", pebble="#96969a", root="#785a3c", stone="#70707c", stone_light="#a8a8b6",
                      moss="#6c7a5a", backdrop="#18181e"),
    # The core's dirt is the blue of its sections everywhere: its start and tomb rooms dig the theme's own set.
    "chrystal_core": dict(dirt="#505e86", pebble="#8cbed2", root="#7a5a8a", stone="#3e4a7a", stone_light="#7890d0",
                          moss="#6ad0e0", backdrop="#121428"),
    "genie": dict(dirt="#7a6040", pebble="#c0a878", root="#8a6a3a", stone="#96804e", stone_light="#d0b478",
                  moss="#d8b050", backdrop="#241c10"),
}

# Dirt tile sets: file -> (texture name, theme, body override or None).
DIRT_SETS = {
    "mushroom_dirt": ("dirt_mushroom", "mushroom", None),
    "smelt_works_dirt": ("dirt_smelt_works", "smelt_works", None),
    "water_dirt": ("dirt_water", "water", None),
    "hive_dirt": ("dirt_hive", "hive", None),
    "magic_landfill_dirt": ("dirt_magic_landfill", "magic_landfill", None),
    "castle_dirt": ("dirt_dk_castle", "dk_castle", None),
    "castle_cell_dirt": ("dirt_dk_castle_cell", "dk_castle", "#6e5a48"),
    "crystal_core_dirt": ("dirt_chrystal_core", "chrystal_core", None),
    "crystal_dirt": ("dirt_crystal", "chrystal_core", None),
    "coal_dirt": ("dirt_coal", "smelt_works", "#34302e"),
    "ash_dirt": ("dirt_ash", "smelt_works", "#77726c"),
    "magic_dirt": ("dirt_magic", "magic_landfill", "#6e4690"),
    "spiky_dirt": ("dirt_spiky", "hive", "#7a3a2e"),
}

# Wall tile sets: suffix -> (texture suffix, tone factor). The second front set (breakable walls) is
# lighter and its blocks cracked; the back walls are darker, behind the playfield.
WALL_SETS = {
    "walls": ("", 1.0, False),
    "walls_2": ("_2", 1.12, True),
    "walls_3": ("_3", 0.92, False),
    "side_walls": ("_side", 0.96, False),
    "back_walls": ("_back", 0.55, False),
}

# The themes by number (the bombable walls' template names count from 1 in this order).
BOMBABLE_THEMES = ("mushroom", "smelt_works", "water", "hive", "magic_landfill", "dk_castle", "chrystal_core")
BLAST_MARK = "#d04a28"

# The water's cells: name -> (frames, open sides, pivot, behind the playfield). Drawn only in the water
# tile set's six colours (its "m_Electrified" "colours"), which the electrified look swaps one for one.
WATER_TILESET = "water_tiles"
TOP_LEFT, CENTRE = [0.0, 1.0], [0.5, 0.5]
WATER_CELLS = {
    "water start": (1, ["top"], TOP_LEFT, False),
    "water bubble start": (8, [], TOP_LEFT, False),
    "water right": (8, ["top"], TOP_LEFT, False),
    "water down": (8, ["left", "right"], TOP_LEFT, False),
    "water right to down": (8, ["top", "right"], TOP_LEFT, False),
    "water down to right": (8, ["left"], TOP_LEFT, False),
    "water down to right and left": (8, ["top"], TOP_LEFT, False),
    "water front": (8, ["top", "right"], CENTRE, False),
    "water back horizontal": (8, [], TOP_LEFT, True),
    "water back vertical": (8, ["left", "right"], TOP_LEFT, True),
}

HARD_DIRT = dict(color="#3c3028", shade="#2a211c", outline="#140f0c", light="#6a5a4c")


def write(name, desc):
    with open(os.path.join(ART, name + ".json"), "w") as f:
        json.dump(desc, f, indent=2)
        f.write("\n")


def read(name):
    path = os.path.join(ART, name + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)


def set_texture(tileset, texture):
    path = os.path.join(TILESETS, tileset + ".json")
    with open(path) as f:
        text = f.read()
    text = re.sub(r'("texture":\s*)"[^"]*"', lambda m: m.group(1) + '"' + texture + '"', text, count=1)
    with open(path, "w") as f:
        f.write(text)


def dirt_palette(body, theme):
    t = THEMES[theme]
    return {"color": body, "shade": scale(body, 0.66), "outline": scale(body, 0.4), "light": t["pebble"],
            "accent": t["root"]}


def rim_palette(body):
    return {"color": body, "shade": scale(body, 0.55), "outline": scale(body, 0.3), "light": lighten(body, 0.35)}


DIRT_BORDERS = {
    "flat top": {"open": ["top"]},
    "flat bottom": {"open": ["bottom"]},
    "flat side": {"open": ["right"]},
    "corner top": {"open": ["top", "right"]},
    "corner bottom": {"open": ["bottom", "right"]},
    "inside corner top": {"corners": ["top right"]},
    "inside corner bottom": {"corners": ["bottom right"]},
    "slope top": {"slope": "top"},
    "slope bottom": {"slope": "bottom"},
}
DIRT_EDGES = {"top": {"open": ["top"]}, "bottom": {"open": ["bottom"]}, "side": {"open": ["right"]},
              "corner": {"open": ["top", "right"]}}
WALL_BORDERS = {
    "top": {"open": ["top"]},
    "bottom": {"open": ["bottom"]},
    "side": {"open": ["right"]},
    "side top": {"open": ["right"], "corners": ["top right"]},
    "side crack": {"open": ["right"], "cracked": True},
    "corner top": {"open": ["top", "right"]},
    "corner bottom": {"open": ["bottom", "right"]},
    "anticorner top": {"corners": ["top right"]},
    "anticorner bottom": {"corners": ["bottom right"]},
}


def patch_look(rest):
    words = [w for w in rest.split() if w not in ("start", "end")]
    rest = " ".join(words)
    if rest.startswith("anticorner "):
        return {"corners": [rest[len("anticorner "):]]}
    if rest.startswith("corner "):
        return {"open": rest[len("corner "):].split()}
    return {"open": [rest]}


def tileset_sprites(tileset, field):
    with open(os.path.join(TILESETS, tileset + ".json")) as f:
        doc = json.load(f)
    out = []
    for entry in doc.get(field, []):
        if isinstance(entry, str):
            out.append(("", entry))
        else:
            out.extend((entry["name"], s) for s in entry["sprites"])
    return out


def main():
    # Dirt textures, their rims, edges and grain.
    for tileset, (texture, theme, body) in DIRT_SETS.items():
        body = body or THEMES[theme]["dirt"]
        set_texture(tileset, texture)
        write(texture, dirt_palette(body, theme))
        for piece, sprite in tileset_sprites(tileset, "m_DigBorderSprites"):
            desc = read(sprite)
            out = {"size": desc.get("size", [8, 8]), "pivot": desc.get("pivot", [0.5, 0.5]), "terrain": "rim"}
            out.update(DIRT_BORDERS[piece])
            out.update(rim_palette(body))
            write(sprite, out)
        for piece, sprite in tileset_sprites(tileset, "m_InternalBorders"):
            out = {"size": [8, 8], "pivot": [0.5, 0.5], "terrain": "rim"}
            out.update(DIRT_EDGES[piece])
            out.update(rim_palette(scale(body, 0.85)))
            write(sprite, out)
        with open(os.path.join(TILESETS, tileset + ".json")) as f:
            deco = json.load(f).get("m_TopInsideSprites16", [])
        for sprite in deco:
            out = {"size": [16, 16], "pivot": [0.5, 0.5], "terrain": "grain"}
            out.update(dirt_palette(body, theme))
            write(sprite, out)

    # Stone textures, their bevels, cracked variants and the growth on their tops.
    wall_files = sorted(f[:-5] for f in os.listdir(TILESETS)
                        if f.endswith(".json") and ("wall" in f or f.startswith("autotilingset_genie")))
    for tileset in wall_files:
        if tileset == "autotilingset_genie_boss":
            theme, kind = "genie", "walls"
        else:
            theme = next(t for t in THEMES if tileset.startswith(t + "_"))
            kind = tileset[len(theme) + 1:]
        suffix, tone, cracked = WALL_SETS[kind]
        t = THEMES[theme]
        body = scale(t["stone"], tone)
        texture = "wall_" + theme + suffix
        set_texture(tileset, texture)
        palette = {"color": body, "shade": scale(body, 0.62), "outline": scale(body, 0.36),
                   "light": scale(t["stone_light"], min(1.0, tone))}
        if cracked:
            palette["cracked"] = True
        write(texture, palette)
        if kind != "walls" and tileset != "autotilingset_genie_boss":
            continue   # one set of pieces per theme, drawn over any of its stones
        trim = {"color": t["stone"], "shade": scale(t["stone"], 0.55), "outline": scale(t["stone"], 0.3),
                "light": t["stone_light"]}
        for piece, sprite in tileset_sprites(tileset, "m_BorderSprites"):
            out = {"size": [16, 16], "pivot": [0.5, 0.5], "terrain": "trim"}
            out.update(WALL_BORDERS[piece])
            out.update(trim)
            write(sprite, out)
        for _, sprite in tileset_sprites(tileset, "m_BackLayerVariantSprites"):
            out = {"size": [16, 16], "pivot": [0.5, 0.5], "terrain": "trim", "cracked": True}
            out.update(trim)
            write(sprite, out)
        moss = t["moss"]
        for _, sprite in tileset_sprites(tileset, "m_AddedLayerSprites"):
            out = {"size": [16, 16], "pivot": [0.5, 0.5], "terrain": "rim"}
            out.update(patch_look(sprite.split(" patch ", 1)[1]))
            out.update({"color": moss, "shade": scale(moss, 0.6), "outline": scale(moss, 0.35),
                        "light": lighten(moss, 0.3)})
            write(sprite, out)

    # Hard dirt: darker than any dirt, cracked.
    write("hard_dirt_big", dict(size=[32, 32], pivot=[0.25, 0.75], terrain="slab", cracked=True, **HARD_DIRT))
    for i in (1, 2):
        write("hard_dirt_small_%d" % i, dict(size=[16, 16], pivot=[0.5, 0.5], terrain="slab", cracked=True, **HARD_DIRT))
        write("hard_dirt_pebble_%d" % i, dict(size=[10 + 2 * i, 9 + i], pivot=[0.5, 0.5], terrain="pebble", cracked=True,
                                              **HARD_DIRT))

    # Bombable walls, one per theme in the order of the themes' numbers: the breakable stone, lighter
    # than the walls round it, with a painted blast mark across it (hard dirt is dark and unmarked).
    for number, theme in enumerate(BOMBABLE_THEMES, start=1):
        body = scale(THEMES[theme]["stone"], 1.2)
        write("bombable wall %d" % number, {"size": [16, 32], "pivot": [0.5, 0.5], "shape": "breakable", "color": body,
                                            "shade": scale(body, 0.62), "outline": scale(body, 0.3),
                                            "empty": lighten(body, 0.3), "accent": BLAST_MARK})

    # The crystal core lays a single far piece (its grid is one by one): its picture is large enough to fill
    # the widest view on its own, its stone drawn across it as on the other themes' tiles.
    BACKDROP_SIZES = {"background tile crystalcore": [640, 640]}
    # Backdrops: the far tiles, calm and darker than the playfield (the "bg …" decorations in front of
    # them are tools/make_decor_art.py's).
    for f in sorted(os.listdir(ART)):
        name = f[:-5]
        if not f.endswith(".json") or not name.startswith("background tile "):
            continue
        desc = read(name)
        flat = name.replace(" ", "").replace("crystal", "chrystal")
        key = next((t for t in THEMES if t.replace("_", "") in flat), None)
        base = THEMES[key]["backdrop"] if key else "#1c1c24"
        if "front" in name:
            base = lighten(base, 0.06)
        out = {"size": BACKDROP_SIZES.get(name, desc.get("size", [16, 16])), "pivot": desc.get("pivot", [0.5, 0.5]),
               "terrain": "backdrop", "color": base, "shade": scale(base, 0.8)}
        if "ppu" in desc:
            out["ppu"] = desc["ppu"]
        write(name, out)

    water_cells()
    water_spray()
    cell_dirt()


# Cell dirt: packed cells, each outlined, lit from the upper left. Only the three tones the cell's
# palette sets key on (body, pattern, border), never a blend, so electrified and waking cells recolour.
CELL_DIRT = {"shape": "box", "color": "#7e5e4c", "shade": "#584235", "outline": "#392a22"}
CELL_DIRT_MASKS = ["single", "up", "down", "up down", "left", "left up", "left down", "up down left",
                   "left right", "left right up", "left right down", "all"]


def cell_dirt():
    for mask in CELL_DIRT_MASKS:
        for f in range(4):
            write("cell dirt %s_%d" % (mask, f), dict(CELL_DIRT))


def water_cells():
    with open(os.path.join(TILESETS, WATER_TILESET + ".json")) as f:
        c = json.load(f)["m_Electrified"]["colours"]   # lightest first
    front = {"light": c[0], "accent": c[1], "color": c[2], "shade": c[3], "outline": c[5]}
    back = {"light": c[3], "accent": c[3], "color": c[4], "shade": c[5], "outline": c[5]}
    for name, (frames, open_sides, pivot, behind) in WATER_CELLS.items():
        for f in range(frames):
            out = {"size": [8, 8], "pivot": pivot, "terrain": "water", "open": open_sides, "phase": f / frames}
            out.update(back if behind else front)
            write(name if frames == 1 else "%s %d" % (name, f + 1), out)


# The water's spray: name -> effect shape, 4 frames of 8 x 8 hung from the top left like the cells.
# The spray keeps its own colours when the water is electrified (only the cells are swapped), so it
# is foam white outlined in the stream's blue to stand out against it.
WATER_SPRAY = {
    "water splash middle": "splash",
    "water splash edge": "puff",
    "water fall effect": "splash",
    "water wall effect": "puff",
    "water corner effect": "splash",
}
SPRAY_FRAMES = 4


def water_spray():
    with open(os.path.join(TILESETS, WATER_TILESET + ".json")) as f:
        c = json.load(f)["m_Electrified"]["colours"]
    foam = "#e6f6ff"
    tones = {"color": foam, "shade": mix(foam, c[0], 0.35), "accent": mix(foam, c[0], 0.6), "outline": c[2],
             "empty": "#ffffff"}
    for name, shape in WATER_SPRAY.items():
        for f in range(SPRAY_FRAMES):
            out = {"size": [8, 8], "pivot": TOP_LEFT, "shape": shape, "phase": f / SPRAY_FRAMES}
            out.update(tones)
            write("%s %d" % (name, f + 1), out)


if __name__ == "__main__":
    main()
