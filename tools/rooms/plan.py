"""The plan: which rooms every theme, the shared folders and the named rooms hold, and where each
is written."""
import json
import multiprocessing
import sys
import os

from .composed import vertical, downthrust, bottom_connection, top_connection, horizontal, side_room
from .features import features_for
from .fixed import *  # noqa: F401,F403

# Every set has a cracked exit on each side (so a room forced to a simple crack finds one however it
# is mirrored) and one of them bombable (a bombable side room finds its wall in any room); half the
# sets sit low on both sides (the low secrets a low exit above asks for).
SIDE_EXIT_SETS = [
    [(False, HIGH_SIDE_EXIT_ROW, "exit_side_5_random"), (True, HIGH_SIDE_EXIT_ROW, "exit_side_5_bombable")],
    [(False, LOW_SIDE_EXIT_ROW, "exit_side_5_random"), (True, HIGH_SIDE_EXIT_ROW, "exit_side_5_bombable")],
    [(True, LOW_SIDE_EXIT_ROW, "exit_side_5_random"), (False, LOW_SIDE_EXIT_ROW, "exit_side_5_bombable")],
    [(False, LOW_SIDE_EXIT_ROW, "exit_side_5_random"), (True, LOW_SIDE_EXIT_ROW, "exit_side_5_bombable")],
]


def exit_set(i):
    return SIDE_EXIT_SETS[i % len(SIDE_EXIT_SETS)]


THEMES = [
    # set name, prefix, a cell for the dirt, the theme's extra categories and their kind of room
    ("mushroom_mines", "mushroom_mines/mushroom_", ["Dirt_pile"],
     {"side_room_npc": "side", "side_drills": "vertical", "blueprint": "side"}),
    ("smeltworks", "smeltworks/smeltworks_", ["Dirt_pile"],
     {"side_room_npc": "side", "lava_well": "vertical", "genie_lamp_final": "side"}),
    ("water", "water/water_", ["Dirt_pile"],
     {"side_room_npc": "side", "genie_lamp_final": "side"}),
    ("hive", "hive/hive_", ["Dirt_pile"],
     {"stage_1_vertical": "vertical3", "stage_1_horizontal": "horizontal",
      "stage_1_top_connection": "top_connection", "stage_1_bottom_connection": "bottom_connection",
      "queen_bee_well": "vertical", "owl_rooms": "owl", "genie_lamp_final": "side"}),
    ("magic_landfill", "magic_landfill/magic_landfill_", ["Dirt_pile"],
     {"owl_rooms": "owl", "genie_lamp_final": "side"}),
    ("dk_castle", "dk_castle/dk_castle_", ["Dirt_pile"],
     {"lance_well": "vertical"}),
]

# What a main-element section must show, per stage 1 to 3 (the generator's must-have lists).
CONVEYORS = ["Conveyor_roller_left_top", "Conveyor_roller_left_top**", "Conveyor_roller_left_top***",
             "Conveyor_roller_left_top*"]
MAIN_ELEMENTS = {
    "mushroom_mines": [["ShroomGoon"], ["Mushroom_spitter"], ["Mushdoom"]],
    "smeltworks": [["FlameThrower"], [], ["SploDroid"]],
    "water": [["GiantCrab"], [], ["Cell_dirt", "Tadvolt"]],
    "hive": [["Tile_dig_hive_spike"], [], []],
    "magic_landfill": [["PortalEnd", "Zanzim_fire", "Zanzim_ice"], ["MagicBook", "Zanzim_wind"],
                       ["Tile_dig_magicdirt", "TrashBadger"]],
    "dk_castle": [CONVEYORS[:2], [], CONVEYORS[2:]],
}

# Set pieces that come with a main element, in the rooms that show it.
MAIN_ELEMENT_FEATURES = {CONVEYORS[0]: ["conveyor_end"], CONVEYORS[2]: ["conveyor_end"], "MagicBook": ["book_circle"]}

# Stages whose sections show their main element always (or nearly): more such rooms.
MAIN_VERTICALS = {("smeltworks", 3): 8, ("magic_landfill", 3): 8, ("water", 3): 8}

# The travelling merchant's chest: the room's planned shop, nest or upgrade pedestal is built in its place.
MERCHANT = "Didarod_chest"

SIDE_CATEGORY_CONTENTS = {
    "secrets": [["Chest"], ["Gem_val200"], [MERCHANT], ["Chest", "Apple"], ["Gem_val200", "Gem_2"],
                ["Spike_invisible"], [MERCHANT, "Gem_2"]],
    "locked_secrets": [["Chest", "Gem_val200"], [MERCHANT], ["Path_door", "Gem_val200", "Gem_val200"]],
    "secrets_special": [["Spike_invisible", "Chest"], ["Chest", "Gem_2"]],
    "side_room_npc": [["Editor_npc"], ["Editor_npc", "Apple"]],
    "dovovi": [["Dovovi"]],
    "giant_gem": [["Gem_big_1"]],
    "genie": [["GenieLamp", "Chest"]],
    "genie_lamp_final": [["GenieLamp", "Gem_big_2"]],
    # The super skeleton on its vault's floor between the waypoints it aims its flames (priorities 1
    # and 2) and its bullet origin (3) at.
    "super_skeleton": [["waypoint1", "waypoint2", "Super_skeleton", "waypoint3", "waypoint2", "waypoint1"]],
    "blueprint": [["Blueprint", "Tunnel_top_blueprint"]],
    "owl": [["Editor_owl"], ["Editor_owl_on_chest", "Chest"], ["Editor_owl"], ["Editor_owl", "Gem_val200"]],
}


# The block challenge's two block types and their numbers (hits each type takes).
DOVOVI_NUMBERS = (12, 8)

# Rooms per category of a theme: at least eight layouts wherever the generator draws from a list.
# A run takes up to about 8 sections a stage over three stages and passes over chunks it already
# used, so the main-path categories hold more.
COUNTS = {
    "vertical": 12, "downthrust": 8, "horizontal": 8, "top_connection": 8, "bottom_connection": 8,
    "bonus_stage": 8, "special_section": 8, "stage_1_vertical": 8, "stage_1_other": 8, "side_rooms": 8,
}
# Side-room categories the generator takes one room of by its own rule keep their set.
FIXED_SIDE_CATEGORIES = ("dovovi", "giant_gem", "genie", "genie_lamp_final", "super_skeleton", "blueprint", "owl")


# A warp exit's section holds a buried warp door and so does the side room behind it: a third of
# the sections with cracked side exits; of the side rooms a warp exit may lead to, all but every
# fourth secret (a stage may take several, none twice) and half the locked ones.
WARP_DOOR = ["WarpDoor"]
WARP_SIDE_CATEGORIES = {"secrets": lambda i: i % 4 != 3, "locked_secrets": lambda i: i % 2 == 0}


def warp_door(i):
    return WARP_DOOR if i % 3 == 1 else []


def side_exits_for(i):
    # Every sixth room has an always open side exit; the others take the cracked sets in turn.
    if i % 6 == 5:
        return [(i % 2 == 0, HIGH_SIDE_EXIT_ROW, "exit_side_5_open")]
    return exit_set(i)


def side_contents(category, i):
    contents = SIDE_CATEGORY_CONTENTS[category]
    return contents[i % len(contents)]


def side_count(category):
    if category in FIXED_SIDE_CATEGORIES:
        return len(SIDE_CATEGORY_CONTENTS[category])
    return max(COUNTS["side_rooms"], len(SIDE_CATEGORY_CONTENTS[category]))


def boss_room(name, theme):
    # Only the mushroom boss stands in its room yet; the other bosses place their own cells. Its
    # room holds the waypoints it comes up at, the walls that shut the way back up once the
    # fight starts, and the room's breakable screws.
    if theme == "water":
        return aqua_mole_room(name, theme)
    if theme == "smeltworks":
        return tinker_room(name, theme)
    if theme == "hive":
        return hive_boss_room(name, theme)
    if theme == "dk_castle":
        return vault_room(name, theme)
    if theme == "magic_landfill":
        return scrap_boss_room(name, theme)
    if theme != "mushroom_mines":
        return closing_room(name, [], theme=theme, arena=True)
    room = closing_room(name, ["Bossman"], theme=theme, arena=True)
    floor = room.h - 8 - 1
    # Stone under the outer waypoints: standing on dirt the boss never sends its ground wave.
    for x0 in (OPENING_X + 1, OPENING_X + WIDE - 5):
        room.fill("t", x0, floor + 2, x0 + 3, floor + 2, WALL)
    for x in (OPENING_X + 2, OPENING_X + 12, OPENING_X + WIDE - 3):
        room.put("g", x, floor, "waypoint1")
    for x in range(OPENING_X, OPENING_X + WIDE):
        room.put("g", x, 0, "Invisible_solid_wall")
    for x in (SIDE_WALL - 1, room.w - SIDE_WALL):
        room.put("g", x, floor - 4, "Editor_screw_invisible")
    return room


def vault_room(name, theme):
    # The drill boss's vault: a conveyor roller in each side wall at the dirt under the hall, the
    # left one feeding the belt, the right one taking its blocks back; they slide in when the boss
    # calls the dirt.
    # A column stands by each wall with its mask over it and its loose bits; they break as the
    # conveyors slide in. The floor-break marks are where the giant drill comes down.
    # The boss waits on the floor nearer the right column, its back to the hero dropping in.
    room = closing_room(name, [], theme=theme, arena=True)
    floor = room.h - 8
    room.put("g", OPENING_X + WIDE - 5, floor, "Bossman")
    room.put("g", SIDE_WALL - 1, floor + 1, "Conveyor_roller_left_top")
    room.put("g", room.w - SIDE_WALL, floor + 1, "Conveyor_roller_end")
    for x, inward in ((SIDE_WALL + 1, 1), (room.w - SIDE_WALL - 2, -1)):
        room.put("g", x, floor, "Vault_column")
        room.put("g", x, floor - 1, "Vault_column_mask")
        room.put("g", x, floor - 4, "Vault_debris")
        room.put("g", x + inward, floor - 2, "Vault_debris")
    for x in (OPENING_X + 6, OPENING_X + WIDE - 7):
        room.put("g", x, floor, "Vault_floor_break")
    room.put("g", room.w // 2, floor + 1, "Vault_floor_piece")   # where the floor debris flies from
    return room


def vault_entrance_room(name):
    # The vault entrance: its hall stands on a trap floor of breakable wall over an open drop into the
    # vault. The cutscene's floor opening breaks it (an invisible screw at each end sets it off), takes
    # its floor pieces (the left one is where the vault's floor debris flies from) and lifts its stamp,
    # which keeps a ghost cast from slipping through it before then.
    room = closing_room(name, ["Gem_2"])
    floor = room.h - 8 + 1
    x0, x1 = OPENING_X, OPENING_X + WIDE - 1
    room.fill("t", x0, floor + 1, x1, room.h - 1, "-")
    room.fill("g", x0, floor, x1, room.h - 1, "-")
    room.fill("t", x0, floor, x1, floor, CRACK_WALL)
    for x in (x0, x1):
        room.put("g", x, floor, "Editor_screw_invisible")
    for x in (x0 + 6, x1 - 6):
        room.put("g", x, floor, "Vault_floor_piece")
    room.put("g", x0 + WIDE // 2, floor, "Vault_floor_stamp")
    return room


TINKER_W = 33
TINKER_SPAN = (3, TINKER_W - 4)
# The hall's floor lies 24 tiles (384) under the room's top: the boss tinkers on it at (344, -384)
# and its plane cruises 284 under the top, 100 over the floor.
TINKER_H = 31


def tinker_room(name, theme):
    # The tinker comes out of the hatches of its drill ship and of a window hatch high on the back
    # wall, the boss cell standing before the ship and its hatches so they join it. The ship's deck
    # lies 16 over the floor (its hull sinks into the dirt), the floor hatches on the deck. The lava
    # sea rests on the floor's top: lowered out of the room while the plane flies, the hero fights on
    # the dirt; once the ship is up the floor is the sea, and only the ship and its steps stand over it.
    # 33 tiles wide, the hall's side walls 3 tiles thick: the boss's sums put the walls' faces 48 in
    # from each edge (the slam drives the ship's bow up to the right one).
    room = closing_room(name, [], theme=theme, arena=True, w=TINKER_W, span=TINKER_SPAN, h=TINKER_H)
    bottom = room.h - 8
    x0, x1 = TINKER_SPAN
    # A whole floor: the caverns dressed under the hall would swallow the hatches and the hero.
    room.fill("t", x0, bottom + 1, x1, bottom + 2, DIRT)
    room.fill("g", x0, bottom + 1, x1, bottom + 2, "-")
    room.put("g", OPENING_X + 12, bottom - 1, "TinkerZirove")
    room.put("g", OPENING_X + 4, bottom + 1, "TinkerRidur")
    for x in (OPENING_X + 6, OPENING_X + 11, OPENING_X + 16):
        room.put("g", x, bottom + 1, "Tinker_hatch")
    # Steps up to a raised deck, out of the lava while the ship dives.
    # Clear of the spot the hero drops in at, so the rising ship does not lift him.
    for x in (OPENING_X + 13, OPENING_X + 14):
        room.put("g", x, bottom - 1, "Tinker_platform")
    for x in range(OPENING_X + 15, OPENING_X + 19):
        room.put("g", x, bottom - 3, "Tinker_platform")
    # A floor hatch in the raised deck (on a layer of its own, over the deck piece): at the bottom
    # of a dive the sea covers the deck's hatches, and only this one lets the boss out. The walk
    # never needs it: the deck's own hatches come nearer as the boss runs past them.
    room.put("a", OPENING_X + 17, bottom - 3, "Tinker_hatch")
    # A pipe at the ship's left end, blowing its flame out over the floor beside it.
    room.put("g", OPENING_X + 4, bottom, "Tinker_pipe")
    room.put("g", OPENING_X + 15, bottom - 6, "Tinker_hatch_window")
    # The lava spans the room from edge to edge (528 wide), its surface on the floor's top.
    room.put("g", 0, bottom + 1, "TinkerLava")
    return room


def aqua_mole_room(name, theme):
    # The aqua mole lives under the band of sea along the hall's floor. The boss cell comes before
    # the sea parts (they join the boss as they are made); the water sources high on the side walls
    # stay off until its pirouette; waypoints 1 are where the pirouette surfaces, 2 the side-wall
    # spots the belly slide bursts from, 3 the spots the spike balls fall on.
    # A shallow hall: the sea and the boss's leaps stay in the camera's view.
    room = closing_room(name, [], theme=theme, arena=True, hall=(6, 12))
    floor = 11
    room.put("g", OPENING_X + 11, floor - 1, "AquaMoleZirove")
    for x in range(OPENING_X, OPENING_X + WIDE):
        room.put("g", x, floor + 1, "Aqua_mole_sea")
    for x in (OPENING_X + 1, OPENING_X + WIDE - 2):
        room.put("g", x, 7, "Water_source")
    for x in (OPENING_X + 5, OPENING_X + 12, OPENING_X + WIDE - 6):
        room.put("g", x, floor, "waypoint1")
    for x in (OPENING_X + 1, OPENING_X + WIDE - 2):
        room.put("g", x, floor, "waypoint2")
    for x in (OPENING_X + 4, OPENING_X + 9, OPENING_X + 15, OPENING_X + 20):
        room.put("g", x, 8, "waypoint3")
    return room


def black_zirove_room(name):
    # The black zirove's shaft: the hall is open from the entrance to the floor; the fight puts its
    # drill, lava and scenery in from the room's view, so the room holds only the boss, up on the
    # right where he flies in from.
    room = closing_room(name, [], h=30, arena=True)
    room.put("g", OPENING_X + WIDE - 5, 10, "BlackZirove")
    return room


def scrap_boss_room(name, theme):
    # The scrap boss hops from wall to wall of an even hall; its bag lies where the boss cell stands
    # until the hero comes in.
    room = closing_room(name, [], theme=theme, arena=True)
    floor = room.h - 8 - 1
    room.fill("t", OPENING_X, floor + 2, OPENING_X + WIDE - 1, floor + 2, DIRT)
    room.put("g", OPENING_X + 16, floor, "ScrapZirove")
    for x in range(OPENING_X, OPENING_X + WIDE):
        room.put("g", x, 0, "Invisible_solid_wall")
        for y in (floor + 2, floor + 3):
            if room.get("g", x, y).startswith("Gem"):
                room.put("g", x, y, "-")
    return room


def magic_bag_room(name, i):
    # Inside the scrap boss's bag: a closed hall the hero drops into from above the view, its way in
    # sealed by an invisible wall (no one leaves the bag by the side). The overlay cell stands at the
    # lid's row, the top of the hall, far enough over the floor for the lid to close behind the fall;
    # the boss drops in at waypoint 1; junk falls from the throw marks while it zooms about.
    room = Room(name, SIDE_W, SIDE_H)
    closed_shell(room)
    side_entrance(room)
    floor = SIDE_H - SIDE_WALL - 2 - 2 * i
    room.fill("t", SIDE_WALL, SIDE_WALL, room.w - 1 - SIDE_WALL, floor - 1, "-")
    way_in = range(SIDE_ENTRANCE_ROW, SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS)
    room.fill("t", 0, way_in[0], SIDE_WALL - 1, way_in[-1], "-")
    room.fill("t", SIDE_WALL, way_in[-1] + 1, SIDE_WALL + 1, floor - 1, WALL)
    for x in (SIDE_WALL, SIDE_WALL + 1):
        for y in way_in:
            room.put("g", x, y, "Invisible_solid_wall")
    # Each bag has its own shape: a floor of dirt or of stone, stone steps at one end or the other.
    if i:
        room.fill("t", SIDE_WALL, floor, room.w - 1 - SIDE_WALL, room.h - 1 - SIDE_WALL, WALL)
    # The camera frames the hall from the inner wall on the left to one as thick on the right.
    room.fill("t", room.w - SIDE_WALL - 2, SIDE_ENTRANCE_ROW, room.w - 1 - SIDE_WALL, floor - 1, WALL)
    x0 = SIDE_WALL + 2 if i else room.w - SIDE_WALL - 8
    room.fill("t", x0, floor - 2 - i, x0 + 3, floor - 1, WALL)
    room.put("g", SIDE_WALL + 2, SIDE_WALL, "BagOverlay")
    room.put("g", SIDE_WALL + 8 + 2 * i, SIDE_WALL + 1, "scrap_zirove_entry")
    room.put("g", SIDE_WALL + 16 - 2 * i, floor - 6, "waypoint1")
    # A portal low in each side wall, joined to the other: a boss zooming along from the top of a
    # jump passes from wall to wall. It leaves a portal at the exit marks' height, through the
    # junk marks and over the hero's head.
    top, bottom = floor - 5, floor - 1
    left, right = SIDE_WALL + 2, room.w - 3 - SIDE_WALL
    room.put("g", left, top, PORTAL + "*")            # facing right, walks down
    room.put("g", left, bottom, PORTAL + "*+")
    room.put("g", right, bottom, PORTAL + "***")      # facing left, walks up
    room.put("g", right, top, PORTAL + "***+")
    room.connections.append((left, top, right, bottom))
    for x in (left, right):
        room.put("g", x, top + 1, "scrap_zirove_portal_exit")
    for x in range(SIDE_WALL + 4, room.w - SIDE_WALL - 2, 5):
        room.put("g", x, floor - 2, "scrap_zirove_throw")
    return room


HIVE_W = 33
HIVE_SPAN = (3, HIVE_W - 4)


def hive_boss_room(name, theme):
    # The hive boss walks the hall's floor; its partner bug starts above it (the boss cell comes
    # first: the bug finds the boss when it starts). Waypoints 1 on the floor are where the bug
    # digs, 2 the points in the air the boss vaults to for its dirt ball.
    # 33 tiles wide (528), the hall between 3-tile side walls: the carry's edge zones lie 160 in
    # from each edge of a room that wide, and the hall is even about its middle (x 264).
    room = closing_room(name, [], theme=theme, arena=True, w=HIVE_W, span=HIVE_SPAN)
    x0, x1 = HIVE_SPAN
    floor = room.h - 8 - 1
    # An even floor: the boss walks it from wall to wall (a pit would hold it by its feet).
    room.fill("t", x0, floor + 2, x1, floor + 2, DIRT)
    room.put("g", OPENING_X + 13, floor, "HiveZirove")
    room.put("g", OPENING_X + 9, floor - 5, "Zerar")
    for x in (x0 + 4, x0 + 9, x1 - 9, x1 - 4):
        room.put("g", x, floor, "waypoint1")
    for x in (x0 + 5, x1 - 5):
        room.put("g", x, floor - 4, "waypoint2")
    for x in range(OPENING_X, OPENING_X + WIDE):
        room.put("g", x, 0, "Invisible_solid_wall")
    for x in range(x0, x1 + 1):
        # A gem in the floor's top rows sticks out of it and stops the boss's walk.
        for y in (floor + 2, floor + 3):
            if room.get("g", x, y).startswith("Gem"):
                room.put("g", x, y, "-")
    return room


def theme_rooms(set_name, prefix, themed, extras):
    rooms = []
    made = {}   # category -> rooms composed so far, which a new one must not look like

    def add(category, make, *args, **kwargs):
        room = make(*args, made.setdefault(category, []), **kwargs)
        rooms.append((prefix + category, room))

    def name(category, i):
        return "%s_%s_%d" % (short, category, i + 1)

    short = prefix.rstrip("_").split("/")[-1]
    theme = set_name
    # The theme's hazards and set pieces go round the main-path rooms, each category starting
    # further along the list, so each of them stands in rooms of several kinds.
    for i in range(COUNTS["vertical"]):
        add("vertical", vertical, name("vertical", i), i, theme, side_exits=side_exits_for(i),
            extras=themed if i % 3 == 0 else warp_door(i), features=features_for(theme, i))
    for i in range(COUNTS["horizontal"]):
        add("horizontal", horizontal, name("horizontal", i), i, theme, exit_x=8 if i % 2 else None,
            features=features_for(theme, i + 3))
    for i in range(COUNTS["top_connection"]):
        add("top_connection", top_connection, name("top_connection", i), i, theme, x=8 + 4 * (i % 3),
            side_exits=exit_set(i), features=features_for(theme, i + 6))
    for i in range(COUNTS["bottom_connection"]):
        add("bottom_connection", bottom_connection, name("bottom_connection", i), i, theme,
            features=features_for(theme, i + 9))
    for i in range(COUNTS["downthrust"]):
        add("downthrust", downthrust, name("downthrust", i), i, theme, side_exits=exit_set(i), extras=warp_door(i),
            features=features_for(theme, i + 1))
    rooms.append((prefix + "boss", boss_room("%s_boss_1" % short, theme)))
    rooms.append((prefix + "boss_cooldown", closing_room("%s_boss_cooldown_1" % short, ["Apple", "Gem_2"],
                                                         theme=theme)))
    rooms.append((prefix + "boss_connection", closing_room("%s_boss_connection_1" % short, ["Gem_2"], theme=theme)))
    for i in range(COUNTS["bonus_stage"]):
        add("bonus_stage", vertical, name("bonus_stage", i), i, theme, side_exits=exit_set(i), extras=warp_door(i),
            gems=12 + i, walkers=0, flyers=0)
    # Main-element rooms of every main-path category; the hive's first stage has its own categories.
    for stage, elements in enumerate(MAIN_ELEMENTS[set_name], start=1):
        if not elements:
            continue
        pre = "stage_1_" if set_name == "hive" and stage == 1 else ""
        tag = "%s_main_%d" % (short, stage)
        # What belongs with the main element: a conveyor's far end and its trigger, a book circle
        # among the books.
        with_element = MAIN_ELEMENT_FEATURES.get(elements[0], [])
        for i in range(MAIN_VERTICALS.get((set_name, stage), 3)):
            add(pre + "vertical", vertical, "%s_%svertical_%d" % (tag, pre, i + 1), 3 * stage + i, theme,
                side_exits=exit_set(stage + i), extras=elements + (WARP_DOOR if i % 4 == 1 else []),
                features=with_element)
        for i in range(3 if set_name == "magic_landfill" else 1):
            add(pre + "top_connection", top_connection, "%s_%stop_connection_%d" % (tag, pre, i + 1), stage + i,
                theme, x=8 + 4 * i, side_exits=exit_set(i), elements=elements,
                features=[f for f in with_element if f != "book_circle"])
        add(pre + "bottom_connection", bottom_connection, "%s_%sbottom_connection" % (tag, pre), stage, theme,
            elements=elements, features=[f for f in with_element if f != "book_circle"])
        add(pre + "horizontal", horizontal, "%s_%shorizontal" % (tag, pre), stage, theme, elements=elements)
    for category in SIDE_CATEGORY_CONTENTS:
        if category in ("side_room_npc", "blueprint", "genie_lamp_final", "owl"):
            continue
        for i in range(side_count(category)):
            contents = side_contents(category, i)
            if category in WARP_SIDE_CATEGORIES and WARP_SIDE_CATEGORIES[category](i):
                contents = contents + WARP_DOOR
            challenge = DOVOVI_NUMBERS if category == "dovovi" else None
            add(category, side_room, name(category, i), i, theme, contents=contents, challenge=challenge)
    for category, kind in extras.items():
        if kind in ("side", "owl"):
            source = "owl" if kind == "owl" else category
            for i in range(side_count(source)):
                add(category, side_room, name(category, i), i, theme, contents=side_contents(source, i))
        elif kind == "vertical":
            for i in range(COUNTS["special_section"]):
                add(category, vertical, name(category, i), i, theme, side_exits=exit_set(i), extras=warp_door(i))
        elif kind == "vertical3":
            for i in range(COUNTS["stage_1_vertical"]):
                add(category, vertical, name(category, i), i, theme, side_exits=side_exits_for(i), extras=warp_door(i))
        elif kind == "horizontal":
            for i in range(COUNTS["stage_1_other"]):
                add(category, horizontal, name(category, i), i, theme, exit_x=8 if i % 2 else None)
        elif kind == "top_connection":
            for i in range(COUNTS["stage_1_other"]):
                add(category, top_connection, name(category, i), i, theme, x=8 + 2 * (i % 6))
        elif kind == "bottom_connection":
            for i in range(COUNTS["stage_1_other"]):
                add(category, bottom_connection, name(category, i), i, theme)
    return rooms


def shared_rooms():
    rooms = []
    made = {}

    def add(folder, make, *args, **kwargs):
        rooms.append((folder, make(*args, made.setdefault(folder, []), **kwargs)))

    add("side_room_shared", side_room, "shared_secret_1", 0, "shared", contents=["Chest"])
    add("side_room_shared", side_room, "shared_secret_2", 1, "shared", contents=["Gem_val200", "Apple"])
    # The horse waits in the character room every theme with such rooms shares; its gift is drawn as it
    # is set up. The room's other spot is for the characters that come by themselves.
    add("side_room_npc_shared", side_room, "shared_npc_1", 0, "shared", contents=["Editor_npc", "Navy_Horse"])
    add("side_room_special_shared", side_room, "shared_special_1", 0, "shared", contents=["Spike_invisible"])
    # A crystal core stage is five of these sections in a row: twelve, so runs do not meet the same ones.
    for i in range(COUNTS["vertical"]):
        add("crystal_core/crystal_core_vertical", vertical, "crystal_core_vertical_%d" % (i + 1), i, "crystal_core",
            side_exits=exit_set(i), extras=warp_door(i))
    tower = "tower_of_dusk/tower_of_dusk_vertical"
    # The tower's start holds dirt beside its drop, as its other sections do.
    # The enchantress hangs in the tower's shaft from its start room on (her set-up places her).
    tower_start = start_room("tower_of_dusk_00_start", shaft=(10, 21), theme="tower_of_dusk", w=TOWER_W)
    tower_start.put("g", TOWER_W // 2, tower_start.h - 3, "Enchantress_boss")
    # A row of tower platforms from each border to three tiles over the open top of the drop: the
    # ally's first runs (the tower's own rows are laid by the game as each section is built).
    for x in list(range(0, OPENING_X + 3)) + list(range(OPENING_X + WIDE - 3, TOWER_W)):
        tower_start.put("g", x, 3, "TOD_platform")
    rooms.append((tower, tower_start))
    first_tower_room = len(rooms) - 1
    for i in range(3):
        add(tower, vertical, "tower_of_dusk_dig_%d" % (i + 1), i, "tower_of_dusk", h=24, w=TOWER_W)
    for i in range(2):
        add(tower + "/bop", downthrust, "tower_of_dusk_bop_%d" % (i + 1), i, "tower_of_dusk", w=TOWER_W)
        add(tower + "/bop", downthrust, "tower_of_dusk_verava_bop_%d" % (i + 1), i + 2, "tower_of_dusk", w=TOWER_W)
    # Her recoils stop at a priority-1 waypoint low in each tower room, in the middle of the shaft.
    # The boss owl drops its food over a priority-3 waypoint near either wall, halfway down; in the
    # bop rooms the ally holds its shield up beside her stop, at the priority-2 waypoint.
    for folder, room in rooms[first_tower_room:]:
        room.put("g", TOWER_W // 2, room.h - 4, "waypoint1")
        for x in (OPENING_X + 2, OPENING_X + WIDE - 3):
            room.put("g", x, room.h // 2, "waypoint3")
        if folder.endswith("/bop"):
            room.put("g", TOWER_W // 2 + 3, room.h - 4, "waypoint2")
    rooms = [(folder.replace("/bop", ""), room) for folder, room in rooms]
    maze = "maze_levels/"
    # Entry 0 once the super skeleton is out, entry 1 (with him behind the guard blocks) before.
    rooms.append((maze + "start", maze_start_room("maze_start_1", ["Chest"])))
    rooms.append((maze + "start", maze_start_room("maze_start_2", ["Gem_2"], super_skeleton=True)))
    # The maze's rooms that lead on are caves of their own, their exits plugged with bone.
    for kind, exits, entrance in (("top", ["left", "right", MAZE_DOWN_EXIT_X], "top"),
                                  ("side", ["right", MAZE_DOWN_EXIT_X], "side")):
        maze_made = []
        for i in range(2):
            room = side_room("maze_normal_%s_%d" % (kind, i + 1), i, "shared", maze_made, contents=["Gem_2"] * (i + 1),
                             exits=exits, entrance=entrance)
            plug_maze_exits(room, exits)
            rooms.append((maze + "normal_%s_entrance" % kind, room))
    # Wrong paths and the maze's ends lead nowhere further. An end is the crypt: its merchant chest
    # cell is the move master in a maze room.
    rooms.append((maze + "wrong_path_top_entrance", plain_side_room("maze_wrong_path_top_1", ["Skeleton"], entrance="top")))
    rooms.append((maze + "wrong_path_side_entrance", plain_side_room("maze_wrong_path_side_1", ["Skeleton"])))
    rooms.append((maze + "end_top_entrance", plain_side_room("maze_end_top_1", ["Didarod_chest"], entrance="top")))
    rooms.append((maze + "end_side_entrance", plain_side_room("maze_end_side_1", ["Didarod_chest"])))
    rooms.append((maze + "ambush", maze_start_room("maze_ambush_1", ["Gem_2"], ambush=True)))
    genie = "genie_levels/"
    # The genie's arena: the start room above a 3 x 3 grid read like a page; room 5, the centre, holds the cage.
    arena = genie + "boss_alt"
    made = []

    def arena_room(name, room_type, openings, **kw):
        room = genie_arena_room(name, room_type, openings, others=list(made), **kw)
        made.append(room)
        rooms.append((arena, room))

    arena_room("genie_boss_start_alt", "lamp_start", {"bottom": "exit"}, player=(10, 8), ledges=False, perch=(7, 9))
    # The cage fills the centre room's hall: banks only in its bottom corners, where the hero stands
    # beside the wide way down (made early, the others made unlike it).
    arena_room("genie_boss_5_alt", "cage_locked", {"top": "entrance", "left": "exit", "right": "exit", "bottom": "exit"},
               banks=0.8, bank_blocks=[(0, 2), (2, 2)], ledges=False)
    arena_room("genie_boss_1_alt", "two_arms", {"right": "entrance", "bottom": "exit"})
    arena_room("genie_boss_2_alt", "elec_pair", {"top": "entrance", "left": "exit", "right": "exit", "bottom": "narrow exit"})
    arena_room("genie_boss_3_alt", "elec_pair", {"left": "entrance", "bottom": "exit"})
    arena_room("genie_boss_4_alt", "elec_pair", {"bottom": "entrance", "top": "exit", "right": "exit"})
    arena_room("genie_boss_6_alt", "elec_pair", {"top": "entrance", "left": "exit", "bottom": "exit"})
    arena_room("genie_boss_7_alt", "elec_pair", {"right": "entrance", "top": "exit"})
    arena_room("genie_boss_8_alt", "lamp_handle", {"right": "entrance", "top": "exit", "left": "exit"},
               waypoints=[(8 + 3 * i, 12, i + 1) for i in range(6)])
    arena_room("genie_boss_9_alt", "lamp_spout", {"top": "entrance", "left": "exit"}, cells=["TrapDoor"])
    genie_arena_furniture({room.name: room for room in made})
    # One bag room: the shell would make a second one too like it.
    rooms.append(("magic_bag_rooms", magic_bag_room("magic_bag_room_1", 0)))
    # Five patterns: the conveyor boss takes them in pairs after the first.
    for i in range(5):
        rooms.append(("conveyor_dirt_patterns", conveyor_pattern("conveyor_pattern_%d" % (i + 1), i, 5)))
    return rooms


def root_rooms():
    rooms = [
        start_room("lvl_start"),
        start_room("lvl_start_stage", ["Gem_2"]),
        start_room("lvl_start_tutorial", ["Sign_mushroom"], h=32, floor=26, stone=False, plain_floor=True),
        start_room("lvl_start_relic_room", ["Relic_pedestal"], h=32, floor=26),
        start_room("lvl_start_crystal_core", ["Gem_2", "Gem_2"], theme="crystal_core"),
        decision_room("lvl_end_of_stage"),
        decision_room("lvl_end_of_stage_blocked", ["Gem_2"]),
        decision_room("lvl_end_of_stage_blocked_blueprint", ["Blueprint"]),
        decision_room("lvl_end_of_stage_locked", ["Chest_locked"]),
        decision_room("lvl_end_of_stage_relics", ["Chest"]),
        vault_entrance_room("lvl_vault_entrance"),
        closing_room("lvl_crystal_core_end", ["Gem_2", "Gem_2"], theme="crystal_core"),
        closing_room("lvl_tomb_room", ["Chest"]),
        black_zirove_room("black_zirove_boss"),
        # The owl perches on its sign beside the well, past the hero's start.
        # The magician stands near the pit's left side during the guild-entry trial: the volleyball
        # court spans the way into the left part, his side in the pit.
        hub_character(hub_object(overworld_pit("lvl_overworld_pit"), 22, HUB_FLOOR - 1, "Owl"), 4, "Magician_pit_marker"),
        # The shop building stands by the way in from the pit (its door a little further on, the
        # fireplace at the far side); the hoop kid hides at the shop's far end, past its way down.
        # The armour smith's anvil stands past the fireplace, short of the way down.
        hub_character(hub_character(hub_character(hub_shop("lvl_shop"), 31, "Hoop_kid_marker"), 5, "Shop"), 20, "Armour_shop"),
        # The miner stands in the left part, away from the pit (characters there hold off earthquakes);
        # the smuggler further in, by the far wall (he shows himself only while he has skips to sell).
        # The earthquake manager stands by the smuggler (it decides whether the hub shakes). The black
        # zirove's sign stands left of its cell in the top row; the leaderboard character on its cloud
        # is nearer the pit. The forager wanders between the miner and the leaderboard character with
        # its treasure map (its dig game is played on the floor here); the water spout it frees
        # stands at the far left.
        # Didarod's wagon rolls in from the far left and stops short of the leaderboard character.
        # The campfire burns between the smuggler and the miner, its company's walks crossing the room;
        # the weathervane with its fruddle stands on its post beside it, low enough to be struck from the
        # floor and thrust at from a jump; while its riddle is set, a meleeist stands shaken beside it.
        # The pixie game's host pops out of its sign at the near end, by the way into the pit (a character
        # in the pit would hold off its earthquakes). The move master's grave lies between the forager and
        # the leaderboard character, the figure-fairy vendor beyond it (hidden unless the developer console
        # shows her).
        hub_character(hub_object(hub_character(hub_character(hub_object(hub_object(hub_character(hub_object(hub_character(hub_character(hub_object(hub_character(hub_character(hub_character(
            hub_place("lvl_overworld_left", 65, entrance="right", extras=["Sign_mushroom"]),
            30, "Miner_Smiley_marker"), 14, "Smuggler"), 15, "Earthquake_manager"), 46, 0, "Black_zirove_sign"),
            52, "Leaderboard_NPC"), 40, "Forager"), 13, HUB_FLOOR - 1, "guild_entry_map_water_spout"),
            56, "Didarod_wagon"), 22, HUB_FLOOR - 1, "Campfire"), 28, HUB_FLOOR - 2, "Weathervane"),
            34, "Meleeist_shocked_marker"), 62, "Pixie_Minigame_NPC"), 44, HUB_FLOOR - 1, "VaruzuVevoru_grave"), 49, "Rariz_Zazuzo"),
        # The guild's controller sits in its corner; the disguised mole thief waits at the bar below the
        # way in (while its quest waits for the reveal), between two patrons and by the bartender, a calm
        # cleaning pixie dusting beyond them. The Vurezuvar stands left of the trip point he panics across, the
        # disguised grandmaster beyond the tile his fall breaks. The panicking pixies fly their own paths;
        # the genie's lamp lies on the floor between them, the genie floating up and right of it. Late in
        # the tale a guest of note sits at the bar's near end. From the unveiling on, the guild's crowd
        # stands about the room, and the shield companion stands where the revealed owl flies down to her
        # arm (the grandmaster's spot less 136). Once the guild-entry volleyball is won, the magician
        # waits in the guild's far part to offer the harder game and free play in the pit.
        hub_character(hub_character(hub_character(hub_character(hub_character(hub_character(hub_character(
        hub_character(hub_character(hub_character(hub_character(hub_character(hub_character(hub_character(
            hub_character(hub_character(hub_character(hub_character(
                hub_object(hub_place("lvl_overworld_guild", 65, entrance="top", exit_right=True, roofed=True,
                                     extras=["Editor_npc"]), 0, 0, "Adventurers_guild"), 12, "Mole_thief_marker"),
                29, "Vurezuvar_unveil_marker"), 36, "Grandmaster_unveil_marker"), 9, "Bar_patron_hat_marker"),
            15, "Bar_patron_green_marker"), 19, "Cleaning_pixie_calm_marker"), 17, "Cleaning_pixie_panic_A_marker"),
            33, "Cleaning_pixie_panic_B_marker"), 51, "Cleaning_pixie_panic_C_marker"), 44, "Genie_lamp_marker"),
            7, "Bartender_VIP_marker"),
            22, "Unveil_crowd_beard_marker"), 40, "Unveil_crowd_canary_marker"), 47, "Unveil_crowd_sword_marker"),
            24, "Unveil_crowd_hat_marker"), 27, "Ravada_Vuzazi_guild_marker"), 11, "Bartender_bar_marker"),
            57, "Magician_guild_marker"),
        hub_place("lvl_overworld_guild_secret", 34, roofed=True, extras=["Chest"]),
    ]
    return [("", r) for r in rooms]


RELIC_ROOMS = ["vorel_smelt_relic_mobilegear", "vorel_water_relic_icewand", "pellow_smelt_coffer",
               "vorel_mushroom_relic_ghostcast", "pellow_mushroom_blitzsharpener", "pellow_mushroom_windwand",
               "vorel_water_relic_bubblefrog"]


def altar_doors(room):
    """The sacrifice room's doors: one across the side exit, opened by the altar's sacrifice, and one
    in the ceiling over the altar (a grate outside the tier's last room), under the first rock."""
    x, y = next((x, y) for y in range(room.h) for x in range(room.w) if room.get("g", x, y) == "Altar")
    room.put("g", room.w - SIDE_WALL, SIDE_ENTRANCE_ROW, "Altar_door")
    top = y
    while top > 0 and room.get("t", x, top - 1) == "-":
        top -= 1
    if room.get("g", x, top) == "-":
        room.put("g", x, top, "Altar_door_horizontal")
    return room


def special_rooms():
    rooms = []
    lists = {"relicChallengeRooms": [], "tutorialRooms": [], "armourerAmbushRooms": [], "sacrificeRooms": [],
             "flyByRooms": []}
    made = []   # one folder: no two of its rooms alike

    def theme_of(name):
        return next((t for key, t in (("smelt", "smeltworks"), ("water", "water"), ("mushroom", "mushroom_mines"))
                     if key in name), "shared")

    for i, name in enumerate(RELIC_ROOMS):
        rooms.append(vertical(name, i, theme_of(name), made, extras=["Relic_pedestal"], walkers=0, flyers=0))
        lists["relicChallengeRooms"].append(name)
    # The tutorial's sections are dug straight down: dirt and hollows, no stone in the way.
    for i in range(4):
        rooms.append(vertical("tutorial_%d" % (i + 1), i, "mushroom_mines", made, gems=3 + i,
                              walkers=1 if i >= 2 else 0, flyers=0, extras=["Sign_mushroom"], stone=False))
        lists["tutorialRooms"].append("tutorial_%d" % (i + 1))
    rooms.append(side_room("tutorial_5_side_room", 0, "mushroom_mines", made, contents=["Chest"]))
    lists["tutorialRooms"].append("tutorial_5_side_room")
    rooms.append(side_room("armourer_ambush", 1, "shared", made, contents=["Editor_npc"], walkers=2))
    lists["armourerAmbushRooms"].append("armourer_ambush")
    rooms.append(altar_doors(side_room("sacrifice_room", 2, "shared", made, contents=["Altar", "Editor_npc"],
                                       exits=["right"])))
    lists["sacrificeRooms"].append("sacrifice_room")
    flybys = ["flyby_ridur_%d" % n for n in range(1, 7)] + ["flyby_credits_%d" % n for n in range(1, 7)]
    for i, name in enumerate(flybys[:2] + flybys[6:8] + ["flyby_ridur_smelt_ambush"] + flybys[2:6] + flybys[8:]):
        rooms.append(vertical(name, i + 4, "shared", made, walkers=0, flyers=0))
        lists["flyByRooms"].append(name)
    return [("special", r) for r in rooms], lists


def write(root, folder, room):
    path = os.path.join(root, folder, room.name + ".xml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(room.xml())


def write_theme(root, theme):
    count = 0
    for folder, room in theme_rooms(*theme):
        write(root, folder, room)
        count += 1
    return count


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "levels")
    # Every room draws from its own generator (the seed and its name), and a theme's rooms only look at
    # each other: the themes are composed side by side, one process each, while this one does the rest.
    with multiprocessing.Pool(len(THEMES)) as pool:
        themes = pool.starmap_async(write_theme, [(root, theme) for theme in THEMES])
        count = write_shared(root)
        count += sum(themes.get())
    print("make_rooms: wrote %d rooms under %s" % (count, root))


def write_shared(root):
    count = 0
    for folder, room in shared_rooms() + root_rooms():
        write(root, folder, room)
        count += 1
    special, lists = special_rooms()
    for folder, room in special:
        write(root, folder, room)
        count += 1
    with open(os.path.join(root, "special", "lists.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(dict(version=1, **lists), f, indent=2)
        f.write("\n")
    return count


if __name__ == "__main__":
    main()
