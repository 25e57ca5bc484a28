#!/usr/bin/env python3
"""Writes the descriptions of the things' pictures into data/art/: food and potions, chests and keys,
bombs, cogs, bags, doors, relics and their icons, the feats' icons, and the HUD's magic pieces.

Descriptions give no size (but the doors', which keep theirs), so each picture keeps the size the game asks for; gems take the colours of
the gem table's values already described in data/art/items/gem N.json."""
import json
import pathlib
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
ART = ROOT / "data/art"
INK = "#1a1420"

# Materials: (colour, shade, accent)
WOOD = ("#9a6434", "#6a4020", "#d8b040")
METAL = ("#a8b0bc", "#6c7480", "#e8ecf0")
GLASS = ("#9ce4f0", "#58a8c0", "#e8fcff")
GOLD = ("#f4c834", "#b88818", "#fff0a0")
ZIROVE = ("#b65ae6", "#7430a8", "#f4c834")
STONE = ("#8c8c98", "#5c5c68", "#b4b4c0")


def look(shape, colours, **extra):
    colour, shade, accent = colours
    return {"shape": shape, "color": colour, "shade": shade, "accent": accent, "outline": INK, **extra}


def gem(value):
    desc = json.loads((ART / "items" / f"gem {value}.json").read_text())
    return {k: v for k, v in desc.items() if k in ("shape", "color", "shade", "outline")}


FRESH = {"apple": look("fruit", ("#e04040", "#a02828", "#4a8a30")),
         "carrot": look("root", ("#f08a2c", "#b85c18", "#4aa040")),
         "meat": look("drumstick", ("#b05a3c", "#7c3824", "#f0e8d8"))}
ROTTEN = {"apple": look("fruit", ("#8a7a3c", "#5c5024", "#4a3a20")),
          "carrot": look("root", ("#8a6a3c", "#5c4424", "#4a5a30")),
          "meat": look("drumstick", ("#6a7a4c", "#48543a", "#c8c0a8"))}
KEYS = {"metal": METAL, "wood": WOOD, "glass": GLASS, "zirovemare": ZIROVE, "skeleton": ("#e8e0cc", "#a89e88", "#5c5448"),
        "relic": GOLD}

# Relics by item ID: what they look like in the hand, on the pedestal and in the HUD's box.
RELICS = {
    "FIRE_ROD": look("rod", ("#8a5a30", "#5c3a1c", "#f05a28")), "FIRE_ROD_LVL_99": look("rod", ("#3a3a48", "#24242e", "#f02828")),
    "ICE_WAND": look("rod", ("#c8d8e8", "#8098b0", "#58c8f0")), "WIND_ROD": look("rod", ("#8aa86a", "#5a7444", "#e8f4f0")),
    "EARTH_ROD": look("rod", ("#7a5a3c", "#4c3824", "#5cb048")), "DARK_MAGIC_HOOP": look("ring", ("#4a3468", "#2c1e44", "#c058f0")),
    "FISHING_ROD": look("rod", ("#c89c5c", "#8a6834", "#e8e8f0")), "GHOST_CAST": look("bag", ("#dce4f4", "#9ca8c4", "#7c88b0")),
    "MOBILE_GEAR": look("cog", ("#a8b0bc", "#6c7480", "#f4c834")), "MAGIC_SCREWDRIVER": look("rod", ("#d0d4dc", "#8c909c", "#e85ab0")),
    "BLITZSHARPER": look("rod", ("#5c6470", "#3a4048", "#f4e050")), "TROWEL": look("rod", ("#8a5a30", "#5c3a1c", "#c0c8d0")),
    "REVERSE_AXE": look("rod", ("#8a5a30", "#5c3a1c", "#d04040")), "PET_ROCK": look("bag", STONE),
    "BUBBLE_FROG": look("fruit", ("#58b848", "#347a2c", "#a8e0f8")), "COFFER": look("chest", WOOD),
    "FULTON_DEVICE": look("bag", ("#d8c89c", "#a09068", "#e04040")), "FRIENDLY_GLUBB": look("fruit", ("#60c8b0", "#348878", "#f0f0f0")),
    "WAR_HORN": look("root", ("#e8dcc0", "#aca080", "#8a5a30")), "RISING_DAGGER": look("rod", ("#c0c8d0", "#7c8490", "#f4c834")),
}


# Pickups' effects, the familiars and the relics' moving parts: sprites by name, clips by clip (every frame).
PINK = ("#f478d8", "#b0409c", "#fff0a0")
FIRE = ("#f08a2c", "#c04018", "#ffe070")
ICE = ("#9ce4f0", "#58a8c0", "#e8fcff")
BLUEPRINT = ("#4c78c8", "#2c4c90", "#c8dcf8")
SPRITES = {
    "blueprint spawn_0": look("scroll", ("#4c78c8", "#2c4c90", "#2c4c90"), empty="#c8dcf8"),
    "blueprint tunnel plank 1": look("plank", BLUEPRINT, empty="#c8dcf8"),
    "blueprint tunnel plank 2": look("plank", BLUEPRINT, empty="#c8dcf8"),
    "coffer appear_0": look("chest", WOOD), "relics/coffer delvar": look("chest", WOOD),
    "dark magic hoop_0": look("ring", ("#4a3468", "#2c1e44", "#c058f0")),
    "flame jump spawn_0": look("flame", FIRE),
    "fulton lift balloon": {"shape": "round", "color": "#e04040", "shade": "#a02828", "outline": INK},
    # The gear page's world map: grey stones for rooms not reached, a lit path, a marker for the hero
    # and an orb for the run's well; each world is its own emblem (big beside its name, small on its node).
    "map node": look("round", ("#6c6c78", "#484850", "#9c9ca8")),
    "map path grey": look("round", ("#5c5c66", "#3c3c44", "#7c7c88")),
    "map path white": look("round", ("#f0f0e8", "#b8b8b0", "#ffffff")),
    "map orb": look("orb", ("#b65ae6", "#7430a8", "#f4c834")),
    "map overworld": look("round", ("#58a8e0", "#3a78b0", "#60b048")),
    "map pip": look("gem", GOLD),
    "map hero": look("heart", ("#e04040", "#a02828", "#ffd0d0")),
    # The paused HUD's touch play button: a pointing arrow on the touch buttons' green.
    "ui touch play": look("arrow", ("#4aa060", "#2e6a3c", "#f0f0e0")),
    # The folded balloon pack the hero throws: the balloon's red with a brass clasp.
    "fulton device": look("bag", ("#e04040", "#a02828", "#c89a40")),
    "gear/familiar glubb idle 0": look("blob", ("#60c8b0", "#348878", "#f0f0f0"), eyes=2),
    "ghost": look("floater", ("#dce4f4", "#9ca8c4", "#7c88b0"), eyes=2, legs=2),
    "items/bomb_sparks": look("spark", ("#ffe070", "#f08a2c", "#fff8d0")),
    "items/chest_lock_particle": look("shard", ("#f4c834", "#b88818", "#fff0a0")),
    "items/cloche_lid_left": look("lamp", METAL), "items/cloche_lid_right": look("lamp", METAL),
    "items/silver_plate": look("plank", METAL, empty="#e8ecf0"),
    "items/floor_grate": look("hatch", ("#5c6470", "#3a4048", "#28221e")),
    "items/gem collect small": gem(1), "items/gem collect big": gem(50), "items/gem collect biggest": gem(100),
    "items/genie_open_bombable_wall": look("rays", PINK), "items/genie_open_locked_door": look("rays", PINK),
    "items/genie_open_secret w1": look("rays", PINK), "items/genie_open_skeleton_door": look("rays", PINK),
    "items/lantern_sign": look("lamp", GOLD),
    "items/pickup glow twinkle": look("spark", ("#fff0a0", "#f4c834", "#ffffff")),
    "items/ridur capsule buff prize": look("ring", GOLD),
    "items/ridur capsule health prize": {"shape": "heart", "color": "#f0a0b8", "shade": "#c06080", "outline": INK},
    "items/ridur capsule out of stock": look("icon", ("#28221e", "#1c1814", "#5c5048")),
    "mobile gear idle_0": look("cog", ("#a8b0bc", "#6c7480", "#f4c834")),
    "phasing delvar_0": look("figure", ("#9cc8f0", "#5c88c0", "#e8fcff"), pose="stand"),
    "relics chest chest_0": look("chest", GOLD),
    "relics/bubble frog bubble": look("bubble", ICE, empty="#ffffff"),
    "relics/reverse axe": look("rod", ("#8a5a30", "#5c3a1c", "#d04040")),
    "skeleton head": look("skull", ("#e8e0cc", "#a89e88", "#5c5448")),
}
FAMILIARS = {"amiibo delvar": look("figure", ("#4c8cf4", "#2a52b8", "#f0d8b8"), pose="stand"),
             "amiibo gold delvar": look("figure", GOLD, pose="stand"),
             "amiibo kelbrin": look("figure", ("#58b848", "#347a2c", "#f0d8b8"), pose="stand"),
             "amiibo ostrum": look("figure", ("#a8b0bc", "#6c7480", "#f0d8b8"), pose="stand"),
             "amiibo zaphet": look("figure", ("#b65ae6", "#7430a8", "#f0d8b8"), pose="stand"),
             "fairy": look("winged", PINK, eyes=2, legs=0),
             "fruddle": look("blob", ("#e8a040", "#a86820", "#f0f0f0"), eyes=2),
             "grivane": look("winged", FIRE, eyes=2, legs=0, top="flame")}
SMALL_COG = look("cog", GOLD, outline="#7a5010")   # at 8 px a black rim would swallow the teeth
CLIPS = {"bomb cell off": look("bomb", ("#3c3c50", "#24242e", "#a8a8b8"), phase=0),
         "cog on string return idle": SMALL_COG, "gear collected rise": SMALL_COG,
         "earth rod block": look("rock", ("#7a5a3c", "#4c3824", "#5cb048")),
         "familiar zudozeda wings": look("winged", ("#b65ae6", "#7430a8", "#e8d8f8"), eyes=0, legs=0),
         "familiar_zudozeda_idle": look("floater", ("#b65ae6", "#7430a8", "#f4c834"), eyes=2, legs=2),
         "fire rod genie right": look("shot", PINK), "fire rod right": look("shot", FIRE),
         "grivane fireball": look("shot", FIRE), "ice spell fly": look("shot", ICE),
         "flare razer flame burn": look("flame", FIRE),
         "lantern field loop": look("lightning", ("#fff070", "#c8a018", "#ffffff")),
         "lantern ring normal": look("ring", GOLD), "lantern ring out a": look("wave", GOLD),
         "magic screwdriver spin": look("rod", ("#d0d4dc", "#8c909c", "#e85ab0")),
         "pet rock whacked": look("rock", STONE), "pink ping idle": look("orb", PINK),
         "relic collect": look("rays", GOLD),
         "ridur capsule bottom idle": look("block", METAL), "ridur capsule middle idle": look("crate", METAL),
         "ridur capsule top idle": look("block", METAL), "ridur capsule glass norm": look("bubble", GLASS, empty="#ffffff"),
         "wind rod gust": look("gust", ("#e8f4f0", "#a8c8c0", "#ffffff"))}
for _kind, _desc in FAMILIARS.items():
    CLIPS[f"familiar {_kind} idle"] = _desc
    CLIPS[f"familiar {_kind} wings"] = look("winged", (_desc["accent"] if _kind == "grivane" else "#f0f4ff", "#a8b0c8",
                                                      "#ffffff"), eyes=0, legs=0)


STILL = {"bomb cell off"}   # an unlit bomb's fuse stays dark in every frame


def clip_frames(out):
    """Every frame of each clip, at the entry's size and pivot, moving through the phase as the entry would."""
    entries = {}
    for path in sorted((ROOT / "data/animations").glob("*.json")):
        for entry in json.loads(path.read_text()).get("animations", []):
            entries.setdefault(entry["name"], entry)
    for clip, desc in CLIPS.items():
        entry = entries.get(clip, {})
        frames = entry.get("frames", 4)
        kept = {k: entry[k] for k in ("size", "pivot", "ppu") if k in entry}
        for frame in range(frames):
            moving = clip not in STILL
            out[f"{clip}_{frame}"] = {**kept, **desc, "phase": desc.get("phase", 0) + moving * frame / frames}


# The decision room's path signs: a post a kind of well (green for a nice one, red for a hard one ...)
# and the symbols of what the well holds, each its own shape and colour, so two wells tell apart.
SIGN_POSTS = {"post nice": "#4aa060", "post neutral": "#7a8aa0", "post risk reward": "#9050c0", "post hard": "#c04838",
              "post ultra hard": "#7a1c24", "post relic room": "#c89a40", "post genie bonus stage": "#e070c8",
              "post spin end short": "#4aa060", "post spin end medium": "#4aa060", "post spin end tall": "#4aa060"}
SIGN_SYMBOLS = {
    "food": ("fruit", "#e04040", "#4a8a30"), "gold": ("gem", "#f4c834", "#f4c834"), "magic": ("potion", "#4c8cf4", "#a06a3a"),
    "relics": ("ring", "#c89a40", "#e04070"), "infinite_magic": ("ring", "#4c8cf4", "#f4c834"),
    "no_big_ridur": ("cog", "#8a8e9c", "#4aa060"), "slow_big_ridur": ("cog", "#8a8e9c", "#4c8cf4"),
    "fast_big_ridur": ("cog", "#8a8e9c", "#e04040"), "didarod": ("chest", "#9a6434", "#c89a40"),
    "zedivedazazi": ("bag", "#6a8a40", "#c89a40"), "varuzu_vevoru": ("book", "#8a3a6a", "#f0e0a0"),
    "tombola": ("ring", "#e070c8", "#f4c834"), "dovovi": ("crate", "#7a5a3a", "#c8a060"), "genie": ("lamp", "#f4c834", "#e070c8"),
    "special_bomb_vortex": ("bomb", "#3c3c50", "#f07a28"), "special_poison_well": ("potion", "#60c040", "#3a6a20"),
    "special_flame_landing": ("flame", "#f07a28", "#f8d040"), "special_sidedrill": ("cog", "#a8b0bc", "#5c6070"),
    "special_lava_well": ("flame", "#e04020", "#f0a030"), "special_ridur_lance": ("rod", "#a0a8b0", "#e0f0ff"),
    "special_queen_bee": ("comb", "#e0a818", "#3a2a1e"), "bopping_well": ("round", "#e05a7a", "#e05a7a"),
    "blank": ("icon", "#3a3040", "#a89070"),
    "element_flamethrower": ("flame", "#8a8e9c", "#f07a28"), "element_small_laser": ("lightning", "#e83838", "#f8c0c0"),
    "mine": ("mine", "#4a4e5a", "#e04040"), "ridur_block": ("crate", "#707880", "#f04040"),
    "ash_dirt": ("pile", "#6a6470", "#a8a0a8"), "moving_platform": ("plank", "#9a6434", "#8a8e9c"),
}
# The creatures a well brings: a skull in the creature's colour.
SIGN_CREATURES = {
    "glubb": "#60c8b0", "glubb_fire": "#e0602c", "cloddle": "#8a6040", "bonerattle": "#e0e0d0", "flying_rat": "#7a6a70",
    "shroom_goon": "#c86a8a", "mushroom_spitter": "#a84a8a", "mushdoom": "#e8dcc8", "brassguard": "#c89a40",
    "pecklet": "#e0c060", "splodroid": "#b04a3a", "spongeglubb": "#e0d060", "driftlet": "#8c6b4c",
    "driftlet_electric": "#7060c0", "plungewyrm": "#4a8a5a", "crab": "#d0603c", "frog": "#5ab04a", "torpeeto": "#5a7890",
    "bonerattle_helmet": "#e8dca8", "grub": "#d8c080", "zanzim_fire": "#c8402c", "zanzim_ice": "#68b8e8",
    "zanzim_wind": "#b8d8d0", "magic_book": "#2f7a4c", "trashbadger": "#6a6a70", "bolthoof": "#8a5a3a",
    "brassguard_hammer": "#c07040", "ridur_soldier": "#8090a0", "elite": "#a04040",
}
# The continuous threats of the themes, a shape each.
SIGN_THREATS = {
    "big_laser": ("lightning", "#e83838", "#f8c0c0"), "bubbles": ("round", "#8ad0f0", "#8ad0f0"),
    "crossbow": ("rod", "#9a6434", "#c8ccd8"), "fire_sorcerer": ("flame", "#c8402c", "#f8d040"),
    "fish": ("shell", "#4aa0e0", "#f0e0a0"), "fuzzfly": ("spark", "#e0c060", "#fff4c0"),
    "hive_spitter": ("comb", "#e0a818", "#7a4a18"), "hive_swarmer": ("comb", "#f0c040", "#3a2a1e"),
    "magic_cauldron": ("crucible", "#4a3a5a", "#60c040"), "shrinking_spores": ("puff", "#c8a0e0", "#f0e0ff"),
    "sinedagger": ("shard", "#c8ccd8", "#5c6070"), "trash_goon": ("pile", "#7a7a68", "#c8b048"),
}


def sign_art():
    out = {f"signs/{name}": look("pillar", (colour, darker(colour), "#e0c890")) for name, colour in SIGN_POSTS.items()}
    out["signs/top"] = look("icon", ("#3a3040", "#2a2230", "#a89070"))
    # The compendium's well records show the kind of sign a well had, in its post's colour.
    for kind, post in (("good", "post nice"), ("neutral", "post neutral"), ("hard", "post hard")):
        colour = SIGN_POSTS[post]
        out[f"compendium sign {kind}"] = look("icon", (colour, darker(colour), "#e0c890"))
    out["signs/spin prompt"] = look("arrow", ("#f4c834", "#b88818", "#fff0a0"))
    for name, (shape, colour, accent) in SIGN_SYMBOLS.items():
        out[f"signs/{name}"] = look(shape, (colour, darker(colour), accent))
    for name, colour in SIGN_CREATURES.items():
        out[f"signs/enemy_{name}"] = look("skull", (colour, darker(colour), "#1a1420"))
    for name, (shape, colour, accent) in SIGN_THREATS.items():
        out[f"signs/threat_{name}"] = look(shape, (colour, darker(colour), accent))
    return out


# The gear page's, compendium's and shops' icons of the items with no picture of their own, from the
# item table: a shape for the kind of item (a suit for an armour, a charm for a buff, a scroll for a
# move, a lamp for a wish, ...) in one of a set of colours picked by the item's ID, so neighbours differ.
ICON_COLOURS = ["#e04040", "#f08a2c", "#f4c834", "#60c040", "#40b0a0", "#4c8cf4", "#7060c0", "#b65ae6", "#e070c8",
                "#a06a3a", "#8a8e9c", "#c8ccd8"]
ICON_SHAPES = {"ARMOUR": "armour", "BUFF": "ring", "MOVE": "scroll", "WISHES_AND_CURSES": "lamp"}
ICON_WORDS = [("SKIP_TO", "arrow"), ("CAPSULE", "crate"), ("CONTAINER", "crate"), ("EGG", "round"), ("AMIIBO", "ring"),
              ("LEADERBOARD", "banner"), ("SAW", "cog"), ("COG", "cog"), ("HEART", "heart"), ("MAGIC", "potion"),
              ("BOMB", "bomb"), ("KEY", "key"), ("FOOD", "drumstick")]


def item_icons(out):
    items = json.loads((ROOT / "data/items/items.json").read_text())["items"]
    for item in items:
        name = "items/" + item["id"].lower()
        if name in out or item.get("sprite") or item["type"] == "RELIC":
            continue
        shape = ICON_SHAPES.get(item["type"])
        if shape is None:
            shape = next((s for word, s in ICON_WORDS if word in item["id"]), None)
        if shape is None:
            continue
        colour = ICON_COLOURS[zlib.crc32(item["id"].encode()) % len(ICON_COLOURS)]
        out[name] = look(shape, (colour, darker(colour), "#f4c834" if colour != "#f4c834" else "#a06a3a"))


# The feats screen's icons, from the feat list: a shape for what the feat is about (a word of its ID), else
# one for its kind, in a colour picked by its ID; a feat whose shape and colour another already has takes
# the next colour, so every feat reads apart from the rest.
FEAT_WORDS = [("TUTORIAL", "book"), ("RELIC", "rod"), ("MUSHROOM", "mushroom"), ("SECRET", "padlock"), ("COG", "cog"),
              ("PURCHASE", "bag"), ("LEADER", "banner"), ("DAPPER", "armour"), ("PATH", "arrow"), ("OOLOGY", "round"),
              ("HORN", "root"), ("GEAR", "cog"), ("FLARE", "flame"), ("DEAD", "skull"), ("BLITZ", "lightning"),
              ("ICE", "crystal"), ("TRAP", "mine"), ("WEED", "weed"), ("MONEY", "bag"), ("HAUNT", "eyes"),
              ("FROG", "fruit"), ("DAGGER", "rod"), ("DAMAGE", "heart"), ("FOOD", "drumstick"), ("GEM", "gem"),
              ("SWING", "impact"), ("KEY", "key"), ("KILL", "skull"), ("QUICK", "lightning"), ("TOUCH", "heart"),
              ("BOP", "arrow"), ("SHOCK", "lightning"), ("BUY", "chest"), ("SPENDER", "chest"), ("GAME", "crystal"),
              ("ENDING", "book"), ("RADIDI", "scroll"), ("OWL", "eyes"), ("RIDUR", "armour"), ("GRIMEY", "bag"),
              ("BUG", "comb"), ("VARUZU", "scroll"), ("PETS", "round")]
FEAT_KINDS = {"EASY": "ring", "RELIC": "rod", "COMPLETION": "crystal", "SKILL": "impact", "WEIRDO": "eyes"}


def feat_icons(out):
    feats = json.loads((ROOT / "data/story/feats.json").read_text())["feats"]
    taken = set()
    for feat in feats:
        if not feat.get("sprite"):
            continue
        shape = next((s for word, s in FEAT_WORDS if word in feat["id"]), FEAT_KINDS.get(feat.get("type"), "ring"))
        pick = zlib.crc32(feat["id"].encode()) % len(ICON_COLOURS)
        for step in range(len(ICON_COLOURS)):
            colour = ICON_COLOURS[(pick + step) % len(ICON_COLOURS)]
            if (shape, colour) not in taken:
                break
        taken.add((shape, colour))
        out[feat["sprite"]] = look(shape, (colour, darker(colour), "#f4c834" if colour != "#f4c834" else "#a06a3a"))


def darker(colour, f=0.68):
    v = int(colour[1:], 16)
    r, g, b = (v >> 16) & 255, (v >> 8) & 255, v & 255
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


# The world map's emblems by world: (shape, colours).
MAP_WORLDS = {
    "UI_MAP_SURFACE": ("round", ("#58a8e0", "#3a78b0", "#60b048")),
    "UI_MAP_MUSHROOM": ("mushroom", ("#d04848", "#8a2c2c", "#f0e8d8")),
    "UI_MAP_SMELT_WORKS": ("crucible", ("#8a6a58", "#5a4234", "#f08a2c")),
    "UI_MAP_WATER": ("shell", ("#58a8c0", "#386c88", "#e8fcff")),
    "UI_MAP_HIVE": ("comb", ("#e0a830", "#a07018", "#fff0a0")),
    "UI_MAP_MAGIC_LANDFILL": ("pile", ("#7a8a4c", "#4c5a30", "#c058f0")),
    "UI_MAP_DK_CASTLE": ("arch", ("#8c8c98", "#5c5c68", "#d04040")),
    "UI_MAP_CHRYSTAL_CORE": ("crystal", ("#58c8f0", "#3078a8", "#e8fcff")),
    "UI_MAP_SKIPPED": ("round", ("#48484e", "#303036", "#6c6c74")),
}


# The interface's own pictures: the gear page's empty move slots and move-kind badges (an arrow down
# for the downthrust, up for the air slash, ahead for the slash, a bolt for the charge), its upgrade
# rows, frames and page arrow, the swap prompts, the item-kind badges of the description box, the
# feat and achievement frames, the relic box's level figures and the nightmare levels' numerals.
# A picture that already has a description keeps its size, pivot and pixels per unit.
MOVE_KINDS = {"downthrust": ("arrow", 0.25), "jump slash": ("arrow", 0.75), "slash": ("arrow", 0.0),
              "charge": ("lightning", 0.0)}
SLOT = ("#b4aca4", "#7c746c", "#e8e0d8")
FRAME = ("#3a3040", "#2a2230", "#a89070")
SWAP = ("#9ce4f0", "#58a8c0", "#e8fcff")


def ui_art():
    out = {}
    # Drawn at twice the slots' size so the small marks read.
    for kind, (shape, phase) in MOVE_KINDS.items():
        out[f"move slot {kind}"] = look(shape, SLOT, phase=phase, size=[20, 20], ppu=2)
        out[f"move type {kind}"] = look(shape, GOLD, phase=phase, size=[20, 20], ppu=2)
    out["item type move"] = out["ui item type move"] = look("impact", ("#dbcf33", "#9a9024", "#fff0a0"))
    out["gear heart container"] = {"shape": "heart", "color": "#e04040", "shade": "#a02828", "outline": INK}
    out["gear magic bottle"] = look("potion", ("#4c8cf4", "#2a52b8", "#a06a3a"), empty="#d8f0f8")
    out["gear item icon border"] = out["gear relic slot"] = out["endpanel empty relic"] = look("icon", FRAME)
    out["gear pages indicator"] = look("arrow", GOLD)
    out["gear swap follow items"] = out["relic swap prompt touch"] = look("arrow", SWAP, phase=0.5)
    out["ui touch back"] = look("arrow", ("#d86a6a", "#a04040", "#f0f0e0"), phase=0.5)
    out["ui touch back down"] = look("arrow", ("#a04040", "#702828", "#d0d0c0"), phase=0.5)
    out["ui touch ok"] = {"shape": "round", "color": "#48b048", "shade": "#2e7a2e", "outline": INK}
    out["ui touch ok down"] = {"shape": "round", "color": "#2e7a2e", "shade": "#1e5a1e", "outline": INK}
    out["ui touch blank"] = look("icon", ("#5a5470", "#3a3450", "#8a84a0"))
    out["ui touch blank down"] = look("icon", ("#3a3450", "#2a2440", "#6a6480"))
    out["ui item type temporary"] = {"shape": "round", "color": "#da47ff", "shade": "#9830b2", "outline": INK}
    out["ui item type permanent"] = {"shape": "gem", "color": "#6cb856", "shade": "#4a7e3a", "outline": INK}
    out["ui item type relic"] = look("rod", ("#fb4a04", "#b03402", "#f4c834"))
    out["ui item type buff"] = look("ring", ("#58a2ff", "#3c70b2", "#f4c834"))
    out["ui item type armour"] = look("armour", ("#6cb856", "#4a7e3a", "#f4c834"))
    out["ui item type unlock"] = look("padlock", ("#d37b00", "#945600", "#f4c834"))
    # The HUD's relic box: opaque, so nothing of the stage or the tunnel shows through its slot.
    out["relic container"] = look("icon", ("#1a1424", "#120e1a", "#a89070"))
    out["relic container conjurers coat"] = look("icon", ("#1a1424", "#120e1a", "#b65ae6"))
    # The new-item box's burst: pale pieces, which the box tints gold.
    out["new item ring"] = {"shape": "wave", "color": "#fff8e0", "shade": "#f4e0a0", "outline": "#e8c860"}
    out["new item ring inner"] = {"shape": "wave", "color": "#ffffff", "shade": "#fff0c0", "outline": "#f4e0a0"}
    out["new item sparkle"] = {"shape": "spark", "color": "#ffffff", "shade": "#fff0c0", "outline": "#f4e0a0"}
    for name in ("new item beam vertical", "new item beam diagonal"):
        out[name] = look("beam", ("#ffffff", "#fff0c0", "#fff8e0"))
    out["ui prompt ok"] = look("round", ("#60c040", "#41822b", "#f0f0e0"))
    out["achievement border unlocked"] = look("icon", ("#2a2438", "#1c1828", "#f4c834"))
    out["achievement border locked"] = look("icon", ("#2a2438", "#1c1828", "#6c6c74"))
    out["feat placeholder"] = look("ring", GOLD)
    out["compendium record placeholder"] = look("scroll", ("#8a8e9c", "#5c5c68", "#5c5c68"), empty="#c8ccd8")
    out["quest horseshoe"] = look("ring", GOLD)
    out["relic grimey"] = look("bag", ("#6a5a3a", "#4a3e28", "#3a3020"))
    for name in ("vial of revival used", "vial of revival used small"):
        out[name] = look("potion", ("#8a8e9c", "#5c5c68", "#a06a3a"), empty="#c8ccd8")
    # The info bubbles over characters and things to use: a round mark coloured by its look (the far
    # one keeps its smaller size).
    for kind, (color, shade) in {"ellipsis": ("#f0f0e8", "#b8b8b0"), "quest": ("#f4c834", "#b08a1c"),
                                 "important": ("#e04040", "#a02828"), "door": ("#c08850", "#8a5a30")}.items():
        for name in (f"info bubble {kind}", f"info bubble {kind} far"):
            out[name] = {"shape": "round", "color": color, "shade": shade, "outline": INK}
    for level in range(1, 6):
        out[f"relic level {level}"] = {"shape": "numeral", "number": level, "size": [12, 16], "color": "#f4e050",
                                       "shade": "#c0a020", "outline": INK}
        for name in (f"blitzsharpener icon 80 {level}", f"relic icon BLITZSHARPER {level}"):
            out[name] = RELICS["BLITZSHARPER"]
    for level in range(1, 11):
        out[f"zirovemare level {level}"] = {"shape": "numeral", "number": level, "size": [16, 16], "color": "#e8c8ff",
                                            "shade": "#b65ae6", "outline": INK}
    for name in out:
        desc = out[name] = dict(out[name])   # pictures that look alike keep sizes of their own
        path = ART / f"{name}.json"
        if path.exists():
            kept = json.loads(path.read_text())
            desc.update({k: kept[k] for k in ("size", "pivot", "ppu") if k in kept and k not in desc})
        desc.setdefault("pivot", [0.5, 0.5])
    return out


def main():
    out = {}
    for world, (shape, colours) in MAP_WORLDS.items():
        out[f"map icon small {world}"] = out[f"map icon big {world}"] = look(shape, colours)
    for kind, desc in FRESH.items():
        out[f"items/food {kind}"] = desc
        out[f"items/food rotten {kind}"] = ROTTEN[kind]
    out["items/Apple"], out["items/Apple_rotten"] = FRESH["apple"], ROTTEN["apple"]
    out["items/Carrot"] = FRESH["carrot"]
    out["items/chicken"] = out["items/chicken_leg"] = FRESH["meat"]
    for name in ("potion", "auto potion"):
        out[f"items/{name}"] = look("potion", ("#e03c6c", "#a0244a", "#a06a3a"), empty="#d8f0f8")
    # The magic counter: a flask full, empty, genie-coloured or cursed.
    out["potion full"] = look("potion", ("#4c8cf4", "#2a52b8", "#a06a3a"), empty="#d8f0f8")
    out["potion empty"] = look("potion", ("#d8f0f8", "#98b8c8", "#a06a3a"), empty="#d8f0f8")
    out["potion genie"] = look("potion", ("#f478d8", "#b0409c", "#f4c834"), empty="#d8f0f8")
    out["potion less magic curse"] = look("potion", ("#6a3a8a", "#44245c", "#3a2a2a"), empty="#b8a8c8")
    out["infinite magic symbol"] = look("ring", ("#4c8cf4", "#2a52b8", "#f4c834"))
    out["relic container second"] = look("icon", ("#3a3040", "#2a2230", "#a89070"))
    out["gold gear"] = look("cog", GOLD)
    out["gear slot"] = look("icon", ("#28221e", "#1c1814", "#5c5048"))
    for prefix, colours in (("items/chest", WOOD), ("items/chest_locked", ("#6a6a78", "#44444e", "#f4c834"))):
        out[prefix] = look("chest", colours)
        out[prefix + "_open"] = look("chest", colours, phase=1)
    for kind, colours in KEYS.items():
        out[f"items/key_{kind}"] = look("key", colours)
        if kind in ("metal", "wood", "glass", "zirovemare"):
            out[f"items/Key_{kind}"] = look("key", colours)
    for name in ("items/bomb", "items/Bomb_collectible"):
        out[name] = look("bomb", ("#3c3c50", "#24242e", "#a8a8b8"), phase=1)
    for clip, lit in (("bomb start", False), ("bomb almost", True)):
        for frame in range(2):
            out[f"{clip}_{frame}"] = look("bomb", ("#3c3c50", "#24242e", "#a8a8b8"), phase=1 if lit or frame else 0)
    for name in ("items/Gear_collectible", "items/gear collected", "items/gear on a string", "items/ridur capsule cog",
                 "items/ridur capsule string cog"):
        out[name] = look("cog", GOLD)
    for name in ("items/money bag", "items/chest_bag", "items/death bag small", "items/death bag medium",
                 "items/death bag big"):
        out[name] = look("bag", ("#c8a060", "#8a6a3a", "#6a4020"))
    for name in ("items/genie_lamp", "items/genie_lamp_open"):
        out[name] = look("lamp", GOLD)
    for name in ("items/Blueprint", "items/blueprint"):
        out[name] = look("scroll", ("#4c78c8", "#2c4c90", "#2c4c90"), empty="#c8dcf8")
    out["items/relic_pedestal"] = look("crate", STONE)
    out["items/egg"] = look("round", ("#f0e8d8", "#c0b4a0", "#f0e8d8"))
    out["items/egg_glass"] = look("round", GLASS)
    out["items/egg_zirovemare"] = look("round", ZIROVE)
    for name in ("items/Generic_Temp_Heart_Container", "items/chest_heart_container"):
        out[name] = {"shape": "heart", "color": "#f0a0b8", "shade": "#c06080", "outline": INK}
    for name in ("items/Generic_Max_Magic_Container", "items/chest_magic_container"):
        out[name] = look("potion", ("#4c8cf4", "#2a52b8", "#f4c834"), empty="#d8f0f8")
    out["items/Generic_Buff"] = look("ring", GOLD)
    # The glow behind a pickup that asks for one: a pale ring, clear in the middle so the item shows through.
    out["items/pickup_glow"] = {"shape": "wave", "color": "#fff0a0", "shade": "#f4c834", "outline": "#b88818"}
    # Gems by value.
    for name, value in (("items/Gem_new1", 1), ("items/Gem_new2", 5), ("items/Gem_new3", 10), ("items/Gem_big_1", 50),
                        ("items/Gem_big_2", 100), ("items/Gem_big_force_cog", 50), ("items/chest_big_gem", 100),
                        ("items/Gem_genie", "genie"), ("items/Gem_big_genie", "genie"), ("items/Gem_giant_genie", "genie"),
                        ("items/chest_big_gem_genie", "genie")):
        out[name] = gem(value)
    # A relic waiting to be taken glows gold; each relic has its own picture under its item ID.
    for frame in range(2):
        out[f"relic fall_{frame}"] = {"shape": "round", "color": "#f4e070" if frame else "#f4c834", "shade": "#b88818",
                                      "outline": INK}
    out["items/chest_relic"] = look("chest", GOLD)
    for item, desc in RELICS.items():
        out[f"items/{item.lower()}"] = desc
    # The ambush doors' leaves keep their sizes, pivots and tones, drawn as planked doors in iron frames.
    for variant in ("", " active", " appear", " transition"):
        for small in ("", " small"):
            name = f"door leaf{variant}{small}"
            kept = json.loads((ART / f"{name}.json").read_text())
            kept = {k: kept[k] for k in ("size", "pivot", "color", "ppu") if k in kept}
            out[name] = {**kept, "shape": "door", "accent": "#4a4a58", "outline": INK}
    out.update(SPRITES)
    out.update(sign_art())
    out.update(ui_art())
    item_icons(out)
    feat_icons(out)
    clip_frames(out)
    for name, desc in sorted(out.items()):
        if desc["shape"] in ("round", "heart", "gem"):
            desc.pop("accent", None)   # only the object shapes have a second material
        path = ART / f"{name}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(desc) + "\n")


if __name__ == "__main__":
    main()
