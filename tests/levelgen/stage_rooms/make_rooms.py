#!/usr/bin/env python3
"""Writes the small rooms the stage generation tests build stages from (and the hub's rooms).

Each room is walls on both sides, dirt in between and its openings; run from this folder:
    python3 make_rooms.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_LEVELS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "data", "levels"))

WIDTH = 33
SIDE_WALL = 5


def run_length(cells):
    out = []
    for cell in cells:
        if out and out[-1][0] == cell:
            out[-1][1] += 1
        else:
            out.append([cell, 1])
    return ",".join(name if n == 1 else "%s:%d" % (name, n) for name, n in out)


def room(w, h, openings, dirt=True, floor=False, cave=None):
    """openings: list of (x, y, cell name) on the object layer."""
    tiles = []
    for y in range(h):
        for x in range(w):
            wall = x < SIDE_WALL or x >= w - SIDE_WALL
            if floor and y >= h - 2:
                wall = True
            if cave and cave(x, y):
                wall = False
            inner = not wall
            if wall:
                tiles.append("Tile_16")
            elif dirt and 2 <= y < h - 2 and not (cave and cave(x, y)):
                tiles.append("Tile_dig")
            else:
                tiles.append("-")
            del inner
    objects = ["-"] * (w * h)
    for x, y, name in openings:
        objects[y * w + x] = name
    return ('<?xml version="1.0" encoding="utf-8"?>\n<level w="%d" h="%d">\n  <t>%s</t>\n  <f>%s</f>\n</level>\n'
            % (w, h, run_length(tiles), run_length(objects)))


def side_cut(rows, right=True, w=WIDTH):
    """Open a side wall over the given rows."""
    return lambda x, y: y in rows and ((x >= w - SIDE_WALL) if right else (x < SIDE_WALL))


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".xml"), "w") as f:
        f.write(text)


def vertical(h=24, side_exit=False, entrance=True, bottom=True, narrow_bottom=False):
    openings = []
    if entrance:
        openings.append((SIDE_WALL, 0, "entrance_bottom_24"))
    cave = None
    if side_exit:
        openings.append((WIDTH - 1, 10, "exit_side_5"))
        cave = side_cut(range(6, 11))
    if bottom:
        openings.append((SIDE_WALL, h - 1, "exit_bottom_5" if narrow_bottom else "exit_bottom_24"))
    return room(WIDTH, h, openings, cave=cave)


def bottom_connection(h=24):
    # Entered from above, left through the right wall: the main path turns sideways.
    return room(WIDTH, h, [(SIDE_WALL, 0, "entrance_bottom_24"), (WIDTH - 1, h - 6, "exit_side_5")],
                cave=side_cut(range(h - 10, h - 5)))


def horizontal(h=24):
    # Entered through the left wall, left through the bottom.
    return room(WIDTH, h, [(0, 6, "entrance_side_5"), (SIDE_WALL, h - 1, "exit_bottom_24")],
                cave=side_cut(range(2, 7), right=False))


def side_room(h=14):
    return room(WIDTH, h, [(0, 8, "entrance_side_5")], cave=side_cut(range(4, 9), right=False))


def decision_room(h=24):
    return room(WIDTH, h, [(SIDE_WALL, 0, "entrance_bottom_24")], dirt=False, floor=True)


def main():
    root = HERE
    for name in ("lvl_start", "lvl_start_stage", "lvl_start_tutorial", "lvl_start_relic_room",
                 "lvl_start_crystal_core"):
        write(root, name, vertical(h=20, entrance=False))
    for name in ("lvl_end_of_stage", "lvl_end_of_stage_blocked", "lvl_end_of_stage_relics",
                 "lvl_end_of_stage_locked", "lvl_end_of_stage_blocked_blueprint"):
        write(root, name, decision_room())
    write(root, "lvl_vault_entrance", vertical())
    write(root, "lvl_crystal_core_end", vertical())
    write(root, "lvl_tomb_room", vertical())

    themes = {
        "mushroom_mines/mushroom_": ["vertical", "downthrust", "side_drills", "bonus_stage"],
        "smeltworks/smeltworks_": ["vertical", "downthrust", "lava_well", "bonus_stage"],
        "water/water_": ["vertical", "downthrust", "bonus_stage"],
        "hive/hive_": ["vertical", "stage_1_vertical", "downthrust", "queen_bee_well", "bonus_stage"],
        "magic_landfill/magic_landfill_": ["vertical", "downthrust", "bonus_stage"],
        "dk_castle/dk_castle_": ["vertical", "downthrust", "lance_well", "bonus_stage"],
        "crystal_core/crystal_core_": ["vertical"],
    }
    for prefix, categories in themes.items():
        for category in categories:
            folder = os.path.join(root, prefix + category)
            for i, h in enumerate((24, 28, 22)):
                write(folder, "%s_%d" % (category, i + 1), vertical(h=h, side_exit=(i == 1)))
        if prefix.startswith("crystal"):
            continue
        for category, make in (("bottom_connection", bottom_connection), ("horizontal", horizontal),
                               ("secrets", side_room), ("boss_connection", vertical), ("boss", vertical),
                               ("boss_cooldown", vertical)):
            folder = os.path.join(root, prefix + category)
            write(folder, category + "_1", make())
        if prefix.startswith("hive"):
            for category, make in (("stage_1_bottom_connection", bottom_connection),
                                   ("stage_1_horizontal", horizontal)):
                write(os.path.join(root, prefix + category), category + "_1", make())
    write(os.path.join(root, "magic_bag_rooms"), "bag_room_1", side_room())

    special = os.path.join(root, "special")
    tutorial = []
    for i in range(1, 6):
        write(special, "tuto_%d" % i, vertical(h=20, side_exit=(i == 2)) if i < 5 else side_room())
        tutorial.append("tuto_%d" % i)
    write(special, "pellow_mushroom_blitzsharpener", vertical(h=20))
    with open(os.path.join(special, "lists.json"), "w") as f:
        json.dump({"relicChallengeRooms": ["pellow_mushroom_blitzsharpener"], "tutorialRooms": tutorial,
                   "armourerAmbushRooms": [], "sacrificeRooms": [], "flyByRooms": []}, f, indent=2)
        f.write("\n")

    hub = os.path.join(DATA_LEVELS, "hub")
    write(hub, "lvl_overworld_pit", room(33, 22, [(SIDE_WALL, 21, "exit_bottom_24")], dirt=False, floor=False,
                                          cave=lambda x, y: y < 16))
    write(hub, "lvl_shop", room(33, 22, [], dirt=False, floor=True, cave=lambda x, y: y < 20))
    write(hub, "lvl_overworld_left", room(65, 22, [], dirt=False, floor=True, cave=lambda x, y: y < 20 and x >= 5))
    write(hub, "lvl_overworld_guild", room(65, 22, [], dirt=False, floor=True, cave=lambda x, y: y < 20))
    write(hub, "lvl_overworld_guild_secret", room(33, 22, [], dirt=True, floor=True))


if __name__ == "__main__":
    main()
