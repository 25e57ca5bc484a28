#!/usr/bin/env python3
"""Gives every enemy kind's clips in data/animations/ a creature picture of its own (shape, colours, eyes,
legs, headgear), so kinds tell apart; pictures of enemies drawn from code get data/art/ descriptions.

Only the picture fields of an entry are written; names, frame counts, sizes, pivots and timing stay as
they are. Pieces that are not the creature (projectiles, debris, effects, overlays) are left alone.
Run again after editing the table: it replaces the fields it wrote before."""
import json
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import make_prop_art  # noqa: E402
OUTLINE = "#1a1420"
# The animation files of enemies, the hive, castle, water and air creatures and the queen bee.
ENEMY_FILES = """armadillo_spin bolthoof brass_guard cloddle crossbow cursed_lantern_sign dragon driftlet dung_beetle
    elite_guard fire_glubb firedrake fish flyers follow_curses genie_boss giant_crab glubb grub grub_nest hive_spitter hive_swarm
    lava_well lull_wyrm magic_books magic_cauldron millbug mushdoom mushroom_spitter pecklet queen_bee ridur_cannon
    ridur_soldier shroom_goon sinedagger skeleton snake splodroid sponge_glubb spore_enemy super_skeleton tadvolt torpeeto
    trash_badger trash_goon wizard zanzim zorid_ozavuv""".split()
PICTURE_FIELDS = ("shape", "outline", "shade", "accent", "eyes", "legs", "top", "pose", "phase", "empty")

# clip-name prefix -> look; the longest matching prefix wins.
LOOKS = {
    "all spin": dict(shape="spiky", color="#b08850", accent="#e0c080", eyes=0, legs=6),
    "hor spin": dict(shape="spiky", color="#b08850", accent="#e0c080", eyes=0, legs=6),
    "vert spin": dict(shape="spiky", color="#b08850", accent="#e0c080", eyes=0, legs=6),
    "bolthoof": dict(shape="quadruped", color="#4a5ab0", accent="#f0e050", eyes=1, top="horns"),
    "brass guard": dict(shape="biped", color="#c8a040", accent="#8a6a28", eyes=1, top="helmet"),
    "cloddle": dict(shape="blob", color="#8a6040", accent="#b08860", eyes=2, legs=3),
    "crossbow": dict(shape="turret", color="#8a5a30", accent="#c0c0c8", eyes=0, legs=3),
    "cursed lantern sign": dict(shape="floater", color="#4a3a60", accent="#e0a030", eyes=2, top="antennae"),
    "dragon": dict(shape="winged", color="#c03a30", accent="#e08040", eyes=1, legs=2, top="horns"),
    "driftlet": dict(shape="floater", color="#50b8d0", accent="#e0ff80", eyes=2),
    "dung beetle": dict(shape="beetle", color="#3a3550", accent="#7a6aa0", eyes=1, legs=3, top="horns"),
    "elite guard": dict(shape="biped", color="#50507a", accent="#c03040", eyes=1, top="horns"),
    "fire glubb": dict(shape="blob", color="#e05020", accent="#ffd040", eyes=2, top="flame"),
    "cloud glubb": dict(shape="blob", color="#c8d8f0", accent="#ffffff", eyes=2),
    "firedrake": dict(shape="winged", color="#e07020", accent="#f0c040", eyes=1, top="flame"),
    "fish": dict(shape="fish", color="#4080c0", accent="#80c0f0", eyes=1),
    "flying rat": dict(shape="winged", color="#7a6a60", accent="#c09090", eyes=1, legs=2),
    "fuzz fly": dict(shape="winged", color="#a0c040", accent="#e0f0ff", eyes=2, top="antennae"),
    "giant crab": dict(shape="quadruped", color="#d04a30", accent="#f08060", eyes=2, legs=6, top="antennae"),
    "glubb": dict(shape="blob", color="#50b060", accent="#a0e0a0", eyes=2),
    "grub": dict(shape="worm", color="#e0d0a0", accent="#c0a870", eyes=1, legs=3),
    "grub nest": dict(shape="blob", color="#a05070", accent="#d08090", eyes=3),
    "hive spitter": dict(shape="turret", color="#e0b020", accent="#604010", eyes=1),
    "swarm enemy": dict(shape="winged", color="#e0a020", accent="#d0e0f0", eyes=1, legs=2, top="antennae"),
    "charflounder": dict(shape="fish", color="#402020", accent="#ff6020", eyes=1, top="flame"),
    "lull wyrm": dict(shape="worm", color="#7060a0", accent="#a090d0", eyes=2, legs=6, top="horns"),
    "magic book": dict(shape="floater", color="#6040a0", accent="#e0d0a0", eyes=2),
    # Its pages pile in it, but the clip shows the book itself.
    "magic book open with pile": dict(shape="floater", color="#6040a0", accent="#e0d0a0", eyes=2, piece=True),
    "falling book": dict(shape="floater", color="#a04040", accent="#e0d0a0", eyes=2),
    "magic cauldron": dict(shape="floater", color="#404048", accent="#60e060", eyes=2, legs=2),
    "magic cauldron back": dict(shape="floater", color="#404048", accent="#60e060", eyes=0, legs=2),
    "magic cauldron phantom": dict(shape="blob", color="#c0d0ff", accent="#ffffff", eyes=2),
    "millbug": dict(shape="winged", color="#806040", accent="#c0a060", eyes=1, legs=3, top="antennae"),
    "mushdoom": dict(shape="blob", color="#e0d0c0", accent="#c03030", eyes=2, top="cap"),
    "mushroom spitter": dict(shape="turret", color="#c0a080", accent="#a03060", eyes=1, top="cap"),
    "pecklet": dict(shape="winged", color="#e0e060", accent="#c08030", eyes=1),
    "queen bee small": dict(shape="winged", color="#f0c020", accent="#fff0c0", eyes=1, top="crown"),
    "queen bee head": dict(shape="blob", color="#f0c020", accent="#402010", eyes=2, top="crown"),
    "queen bee part": dict(shape="blob", color="#e0b010", accent="#302010", eyes=0),
    "ridur cannon": dict(shape="turret", color="#707880", accent="#383c44", eyes=1),
    "ridur soldier": dict(shape="biped", color="#8090a0", accent="#506070", eyes=1, top="helmet"),
    "ridur soldier legs": dict(shape="beetle", color="#607080", accent="#404850", eyes=0, legs=4, piece=True),
    "shroom goon": dict(shape="biped", color="#e0d0b0", accent="#b04040", eyes=2, top="cap"),
    "sinedagger": dict(shape="fish", color="#c0c0d0", accent="#8060a0", eyes=1, top="horns"),
    "skeleton": dict(shape="biped", color="#e0e0d0", accent="#a0a090", eyes=1),
    # The super skeleton: larger bones with a cyan glint, horned.
    "super skeleton": dict(shape="biped", color="#e8e4d0", accent="#60d0f0", eyes=2, top="horns"),
    "snake": dict(shape="worm", color="#50a040", accent="#d0c040", eyes=0),
    "snake head": dict(shape="worm", color="#50a040", accent="#d0c040", eyes=1),
    "splodroid": dict(shape="biped", color="#d05030", accent="#404040", eyes=1, top="antennae"),
    "splodroid blue": dict(shape="biped", color="#3060d0", accent="#404040", eyes=1, top="antennae"),
    # The sight and helmet kinds draw their layer over the droid: the same droid, with three eyes or a helmet.
    "splodroid sight": dict(shape="biped", color="#d05030", accent="#404040", eyes=3, top="antennae", piece=True),
    "splodroid helmet": dict(shape="biped", color="#d05030", accent="#808890", eyes=1, top="helmet", piece=True),
    "spongeglubb": dict(shape="blob", color="#e0d060", accent="#c0a030", eyes=2, legs=2),
    "spore enemy": dict(shape="spiky", color="#a060c0", accent="#e0a0ff", eyes=1),
    "tadvolt": dict(shape="fish", color="#306080", accent="#f0f060", eyes=1, top="antennae"),
    "torpeeto": dict(shape="beetle", color="#607080", accent="#c0d0e0", eyes=1, legs=4, top="horns"),
    "trash badger": dict(shape="quadruped", color="#404040", accent="#e0e0e0", eyes=1),
    "badger": dict(shape="quadruped", color="#504838", accent="#d0c8b0", eyes=1),
    "trash goon": dict(shape="blob", color="#708050", accent="#a08060", eyes=2, legs=2),
    "wizard": dict(shape="biped", color="#5040a0", accent="#8060e0", eyes=1, top="cap"),
    "zanzim": dict(shape="biped", color="#30a0a0", accent="#e0c060", eyes=1, top="crown"),
    "evil spirit": dict(shape="winged", color="#b090e0", accent="#f0e0ff", eyes=2),
    # The drill boss: a purple biped with a golden drill arm; its back is turned while it waits, its
    # drill form a spinning bolt and its top form a wheel; the arm glows when it charges a shot, and
    # green when it calls the dirt.
    "zorid ozavuv": dict(shape="biped", color="#7a4fb0", accent="#e0b040", eyes=2),
    "zorid ozavuv idle_back": dict(shape="biped", color="#7a4fb0", accent="#e0b040", eyes=0),
    "zorid ozavuv alert": dict(shape="biped", color="#7a4fb0", accent="#e0b040", eyes=3),
    **{f"zorid ozavuv {n}": dict(shape="biped", color="#7a4fb0", accent="#e0b040", eyes=2, pose="jump")
       for n in ("fall", "jump_rise", "jump_peak", "landtransform", "downattack_hover_to_drop", "downattack_fall_drop")},
    **{f"zorid ozavuv {n}": dict(shape="bolt", color="#7a4fb0", accent="#c0c8d0", eyes=2, piece=True)
       for n in ("ridur_body", "transform_liftoff")},
    "zorid ozavuv top_spin": dict(shape="wheel", color="#7a4fb0", accent="#c0c8d0", eyes=2, piece=True),
    **{f"zorid ozavuv {n}": dict(shape="biped", color="#7a4fb0", accent="#ff7040", eyes=2)
       for n in ("shoot_charge", "cling_charge")},
    **{f"zorid ozavuv direct_{n}_loop": dict(shape="biped", color="#7a4fb0", accent="#80ff80", eyes=2) for n in ("left", "right")},
}
# Pieces that are not creatures but show with one: plain drawn shapes.
PIECES = {
    "dung beetle ball": dict(shape="round", color="#7a5a34"),
    # The super skeleton's bone pile, its lantern by tier, the ring of light, the bursts and the slam's waves.
    "super skeleton pile": dict(shape="spiky", color="#d8d4c0", legs=6, eyes=0),
    **{f"super_skeleton_lamp_t{t}": dict(shape="round", color=c) for t, c in
       ((1, "#60d0f0"), (2, "#60f0a0"), (3, "#f0d060"), (4, "#f06070"))},
    **{f"lantern_ring_skeleton_t{t}": dict(shape="ring", color=c) for t, c in
       ((1, "#80e8ff"), (2, "#80ffc0"), (3, "#ffe880"), (4, "#ff8090"))},
    "super skeleton lantern burst": dict(shape="spiky", color="#a0f0ff", eyes=0),
    "super skeleton lantern burst_ultimate": dict(shape="spiky", color="#ffa0f0", eyes=0),
    "super skeleton shockwave": dict(shape="spiky", color="#40d8ff", eyes=0),
    "super skeleton shockwave trail": dict(shape="spiky", color="#50c8f0", eyes=0),
    # The ultimate's bullets and the origin that fires them, and the lantern's thrown flames.
    "super skeleton bullet idle": dict(shape="round", color="#ff70d0"),
    "super skeleton bullet disappear": dict(shape="spiky", color="#ffc0f0", eyes=0),
    **{f"super skeleton bullet origin {n}": dict(shape=sh, color=c, eyes=0) for n, sh, c in
       (("appear", "round", "#ff90e0"), ("telegraph", "round", "#ffb0f0"), ("spawn bullets", "round", "#ffd0ff"),
        ("disappear", "spiky", "#ff90e0"), ("sparkle", "spiky", "#fff0ff"), ("burst", "spiky", "#ffa0f0"))},
    **{f"super skeleton projectile {n}": dict(shape=sh, color=c, eyes=0, top="flame") for n, sh, c in
       (("flame_air", "round", "#60d0f0"), ("flame_tel", "spiky", "#50c8f0"), ("flame_out", "spiky", "#3a90b0"))},
    "queen bee small mid bulb": dict(shape="round", color="#f0d040"),
    "queen bee small bottom bulb": dict(shape="round", color="#f0d040"),
    # The little legs under the snake's straight segments: a spiny, scuttling fringe darker than its scales.
    "snake legs": dict(shape="spiky", color="#6a5020", outline="#1a1420", shade="#4a3818", legs=6, eyes=0),
    # What the drill boss leaves and throws: mounds, dust, sparks, its shot drill, its bag and the giant drill.
    "zorid ozavuv molehill": dict(shape="hole", color="#6b4a2e", accent="#8a6a48"),
    "zorid ozavuv trail": dict(shape="orb", color="#c0c8d0", accent="#ffffff"),
    "zorid ozavuv bag": dict(shape="blob", color="#a08050", accent="#e0b040", eyes=0),
    "zorid ozavuv bigdrill_trail tipglow": dict(shape="orb", color="#ffe080", accent="#ffffff"),
    "zorid ozavuv bigdrill_trail exhaustblast": dict(shape="orb", color="#ff9040", accent="#ffe080"),
    **{f"zorid ozavuv {n}": dict(shape="blob", color="#b8a890", accent="#e0d8c8", eyes=0)
       for n in ("brake dust", "land effect", "fart cloud")},
    "zorid ozavuv unstuck": dict(shape="blob", color="#c0c8d0", accent="#ffffff", eyes=0),
    "zorid ozavuv skate": dict(shape="orb", color="#c0e0ff", accent="#ffffff"),
    "zorid ozavuv shot drill": dict(shape="bolt", color="#c0c8d0", accent="#ff7040"),
    "zorid ozavuv wall shoot effect": dict(shape="round", color="#ffd080", accent="#ffffff"),
    "zorid ozavuv punch effect": dict(shape="round", color="#ffffff", accent="#ffffff"),
    "dk big ridur armour closed": dict(shape="round", color="#6a6470", accent="#c0a060"),
    "dk big ridur armour open": dict(shape="ring", color="#6a6470", accent="#c0a060"),
    "dk big ridur screw spark": dict(shape="round", color="#ffe080", accent="#ffffff"),
}
# Pieces of an enemy that are not its body.
NOT_THE_CREATURE = re.compile(
    r"\b(ball|bullet|projectile|debris|bone|particles?|sparks?|ping|smoke|trail|fireball|bolt|chain|lance|streak|"
    r"portal|pile|summon|node|flames?|flame start|flame end|coal|core|bulb|nobulb|sac|stinger|pipe|glow|tel_vfx|"
    r"splash|pirrouettespark|hand|burrow|shadow|top idle|cheese|after image|claw|legs|arm|sight|helmet|secret|"
    r"antennae|dirt trail|rubbing|dead explode|death|head spin)\b|^spore \d|^amk|^queen bee (dead|death)|^tadvolt telegraph|^grub dirt|anchor spin")
# Clips whose name says how the creature holds itself.
POSES = [(re.compile(r"\b(dead|die|defeat)\b"), "fallen"),
         (re.compile(r"\b(hurt\d?|electrocuted?|electrify|dizzy|stunned|bopped|parried)\b"), "hurt"),
         (re.compile(r"\b(jump|bounce)\b"), "jump")]
# Skeletons that lost their head have no eyes.
HEADLESS = re.compile(r"\bnohead\b")

# Enemies drawn from code: their sprite names, sizes and pivots as the code makes them.
CODE_SPRITES = {
    # The snake's gem segments carry a cut gem over their scales (a large one on the large-gem segment);
    # plain segments a yellow spot of the scales' accent.
    "enemies/snake gem small": dict(size=[8, 8], pivot=[0.5, 0.5], shape="gem", color="#f04a7a"),
    "enemies/snake gem large": dict(size=[8, 8], pivot=[0.5, 0.5], shape="gem", color="#4ad0f0"),
    **{f"enemies/snake centre {n}": dict(size=[8, 8], pivot=[0.5, 0.5], shape="round", color="#d0c040")
       for n in ("side", "up", "turn")},
    "enemies/ridur small": dict(size=[8, 16], pivot=[0.5, 0.5], shape="biped", color="#8090a0", accent="#506070",
                                eyes=1, top="helmet"),
    "enemies/side ridur": dict(size=[96, 32], pivot=[0.5, 0.5], shape="turret", color="#707880", accent="#a0a8b0",
                               eyes=1),
    "driftlet debris": dict(size=[14, 6], pivot=[0.5, 0.5], shape="box", color="#8c6b4c"),
    "enemies/driftlet electric debris": dict(size=[14, 6], pivot=[0.5, 0.5], shape="box", color="#6a5c9a"),
    "enemies/ridur small homing": dict(size=[8, 16], pivot=[0.5, 0.5], shape="biped", color="#b05060",
                                       accent="#506070", eyes=1, top="antennae"),
}

# Kinds that play one enemy's clips and tell apart by pictures of their own (the templates pick them
# up frame by frame): template -> (the shared clips' prefix, the fields the kind draws differently).
# Written as data/art/enemies/<template>/<clip>_<i>.json for every creature frame of those clips.
KINDS = {
    "Zanzim_fire": ("zanzim", dict(color="#c8402c", accent="#f0a030", top="flame")),
    "Zanzim_ice": ("zanzim", dict(color="#68b8e8", accent="#eef8ff", top="shards")),
    "Zanzim_earth": ("zanzim", dict(color="#8a6238", accent="#9a9a88", top="rocks")),
    "Zanzim_wind": ("zanzim", dict(color="#b8d8d0", accent="#50b0a0", top="swirl")),
    "SkeletonBomb": ("skeleton", dict(color="#a8a098", accent="#d06828", top="bomb")),
    "SkeletonHive": ("skeleton", dict(color="#e8dca8", accent="#e0a818", top="comb")),
    "Brassguard_ridur": ("brass guard", dict(color="#c07040", accent="#7a8490", top="antennae")),
    "Brassguard_anchor": ("brass guard", dict(color="#a89058", accent="#404a58", top="cap")),
    "Driftlet_electric": ("driftlet", dict(color="#7060c0", accent="#f8f040", top="antennae")),
    "FlyingRat_with_bomb": ("flying rat", dict(color="#5a4e56", accent="#d06828", top="bomb")),
    "FlyingRat_with_ridur": ("flying rat", dict(color="#8a8270", accent="#7a8490", top="helmet")),
    "MagicBookSnaptrap_death": ("magic book", dict(color="#34303c", accent="#e0dcc8", top="horns")),
    "MagicBookSnaptrap_treasure": ("magic book", dict(color="#2f7a4c", accent="#f0c840", top="crown")),
    "MagicBookSnaptrap_cheese": ("magic book", dict(color="#c8a030", accent="#f8e890")),
    "MagicBookSnaptrap_fire": ("magic book", dict(color="#e06818", accent="#f8d060", top="flame")),
    # Every size of armoured beetle; the dung ball it rolls stays the plain one's.
    "DungBeetle_Armoured": ("dung beetle", dict(color="#5a6472", accent="#b8c4d0", top="helmet")),
}
# A headless frame has nothing to wear.
HEADLESS_TOP = "none"


def darker(colour, f=0.68):
    v = int(colour[1:], 16)
    r, g, b = (v >> 16) & 255, (v >> 8) & 255, v & 255
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def longest_prefix(name, table):
    best = None
    for prefix in table:
        if (name == prefix or name.startswith(prefix + " ")) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


def look_for(name):
    # Projectiles, holes and other props among an enemy's clips take the prop pictures.
    prop = make_prop_art.prop_look(name)
    if prop is not None:
        prop.pop("phase", None)
        return prop
    piece = longest_prefix(name, PIECES)
    if piece is not None:
        return dict(PIECES[piece])
    best = longest_prefix(name, LOOKS)
    if best is None or (NOT_THE_CREATURE.search(name) and not LOOKS[best].get("piece")):
        return None
    look = dict(LOOKS[best])
    look.pop("piece", None)
    for pattern, pose in POSES:
        if pattern.search(name):
            look["pose"] = pose
            break
    if HEADLESS.search(name):
        look["eyes"] = 0
    return look


def strip(entry):
    for key in PICTURE_FIELDS:
        entry.pop(key, None)
    return entry


def describe(entry, look):
    strip(entry)
    entry["color"] = look["color"]
    entry["shape"] = look["shape"]
    entry["outline"] = OUTLINE
    entry["shade"] = darker(look["color"])
    for key in ("accent", "eyes", "legs", "top", "pose", "empty"):
        if key in look:
            entry[key] = look[key]
    return entry


def kind_frames(entries):
    """The kinds' frame descriptions for the animation entries given: {picture name: description}."""
    out = {}
    for kind, (prefix, fields) in KINDS.items():
        for entry in entries:
            name = entry["name"]
            if not (name == prefix or name.startswith(prefix + " ")) or "frameSprites" in entry:
                continue
            if longest_prefix(name, PIECES) is not None:   # what it carries keeps its look
                continue
            look = look_for(name)
            if look is None:
                continue
            look.update(fields)
            if HEADLESS.search(name):
                look["top"] = HEADLESS_TOP
            frames = int(entry.get("frames", 1))
            for f in range(frames):
                desc = {"size": entry["size"], "pivot": entry["pivot"]}
                desc.update(describe({}, look))
                phase = (float(entry.get("phase", 0.0)) + f / frames) % 1.0
                if phase:
                    desc["phase"] = round(phase, 4)
                out["enemies/%s/%s_%d" % (kind, name, f)] = desc
    return out


def main():
    described = 0
    entries = []
    for path in sorted((ROOT / "data/animations").glob("*.json")):
        if path.stem not in ENEMY_FILES:
            continue
        text = path.read_text()
        doc = json.loads(text)
        entries += doc["animations"]
        if json.dumps(doc, indent=1) == text:
            # A file written one field a line keeps that layout.
            for entry in doc["animations"]:
                look = look_for(entry["name"])
                if look is None:
                    strip(entry)
                    continue
                describe(entry, look)
                described += 1
            path.write_text(json.dumps(doc, indent=1))
            continue
        lines = text.split("\n")
        changed = False
        for i, line in enumerate(lines):
            m = re.match(r'^(\s*)(\{"name": .*\})(,?)\s*$', line)
            if not m:
                continue
            entry = json.loads(m.group(2))
            look = look_for(entry["name"])
            if look is not None:
                describe(entry, look)
                described += 1
            else:
                strip(entry)
            new = m.group(1) + json.dumps(entry) + m.group(3)
            if new != line:
                lines[i] = new
                changed = True
        if changed:
            path.write_text("\n".join(lines))
    for name, look in CODE_SPRITES.items():
        desc = {"size": look["size"], "pivot": look["pivot"]}
        desc.update(describe({}, look))
        out = ROOT / "data/art" / (name + ".json")
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(json.dumps(desc) + "\n")
    for kind in KINDS:
        shutil.rmtree(ROOT / "data/art/enemies" / kind, ignore_errors=True)
    kind_pictures = kind_frames(entries)
    for name, desc in kind_pictures.items():
        out = ROOT / "data/art" / (name + ".json")
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(json.dumps(desc) + "\n")
    print(f"{described} clips described, {len(kind_pictures)} kind frames")


if __name__ == "__main__":
    main()
