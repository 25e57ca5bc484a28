"""Room kinds with fixed plans: the plain side rooms the maze's wrong paths and ends keep, the maze's
start rooms, the closing, decision, start and hub rooms, and the conveyor patterns."""
import random

from . import checks
from .dressing import Dress, dress
from .parts import *  # noqa: F401,F403


def plain_side_room(name, contents=(), gems=2, exits=(), entrance="side"):
    """A room off the main path: a narrow side entrance (or a narrow top one), a chamber with
    what the room is for, and the dirt round it dressed. exits: "left", "right" (plain side exits)
    or an int (the column of a narrow bottom exit)."""
    room = Room(name, SIDE_W, SIDE_H)
    closed_shell(room)
    if entrance == "side":
        side_entrance(room)
    else:
        narrow_top_entrance(room, 14)
    for where in exits:
        if where in ("left", "right"):
            open_side_exit(room, right=where == "right", row=SIDE_ENTRANCE_ROW)
        else:
            narrow_bottom_exit(room, where)
    px, py, pw, ph = 12, 8, 10, 5
    pocket(room, px, py, pw, ph, list(contents))
    # The chamber keeps its shape and its rim; a dressing whose stone cuts the hero off from what
    # the chamber holds is laid again.
    x0, y0, x1, y1 = SIDE_WALL, SIDE_WALL, room.w - 1 - SIDE_WALL, room.h - 1 - SIDE_WALL
    keep = [(px - 1, py - 1, px + pw, py + ph)]
    return dress(room, [Dress((x0, y0, x1, y1), gems=gems + 1, veins=(1, 2), shape=0.6, slabs=(1, 3),
                              caverns=(1, 2), bumps=(1, 3), boulders=(1, 2), piles=(0, 1))], keep, reach=True)


def closing_room(name, cells, h=24, exit_down=True, hall=None, theme=None, arena=False, dressed=True, w=VERTICAL_W,
                 span=None):
    # Boss, vault, end rooms: wide top entrance, a hall (rows hall[0] to hall[1]; 6 to h - 8 unless
    # given) with the cells on its floor, usually the wide way down. An arena (a boss's hall) keeps
    # its hall bare; the dirt over and under it is dressed all the same. A room w wide may have its
    # dirt between other side walls: span, its first and last columns (the openings stay put).
    room = Room(name, w, h)
    vertical_shell(room)
    x0, x1 = span if span else (OPENING_X, OPENING_X + WIDE - 1)
    if span:
        room.fill("t", 0, 0, w - 1, h - 1, WALL)
        room.fill("t", x0, SIDE_WALL, x1, h - 1 - SIDE_WALL, DIRT)
        room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, h - 1, DIRT)
    if not exit_down:
        room.fill("t", 0, h - SIDE_WALL, room.w - 1, h - 1, WALL)
    wide_top_entrance(room)
    if exit_down:
        wide_bottom_exit(room)
    top, bottom = hall if hall else (6, h - 8)
    room.fill("t", x0, top, x1, bottom, "-")
    for i, c in enumerate(cells):
        room.put("g", OPENING_X + 3 + 4 * i, bottom - 1, c)
    if not dressed:
        return room
    parts = [Dress((x0, 0, x1, top - 1), gems=2, veins=(1, 2), slabs=(1, 2), caverns=(0, 2))]
    if not arena:
        parts.append(Dress((x0, top, x1, bottom), gems=0, veins=(0, 0), shape=0, slabs=(0, 0), bumps=(2, 4),
                           piles=(1, 2)))
    if h - 1 - bottom >= 4:
        parts.append(Dress((x0, bottom + 1, x1, h - 1), gems=3, veins=(1, 2), shape=0.7, slabs=(1, 3),
                           caverns=(1, 2), boulders=(1, 2), piles=(0, 1), pockets=1, theme=theme))
    return dress(room, parts)


def decision_room(name, extras=()):
    # The wells sink below the camera's lower limit of the room (about 9 tiles above its bottom),
    # so the hero drops out of sight and meets the trigger, which sits at that limit, inside its well.
    room = closing_room(name, [], h=24, exit_down=False, dressed=False)
    floor = room.h - 9
    room.fill("t", 0, floor, room.w - 1, room.h - 1, WALL)
    room.fill("t", OPENING_X, floor - 2, OPENING_X + WIDE - 1, floor - 1, DIRT)
    for i, c in enumerate(extras):
        room.put("g", OPENING_X + 3 + 4 * i, floor - 3, c)
    for x in (8, 21):
        room.fill("t", x, floor, x + 2, room.h - 2, "-")
        room.put("g", x, floor - 3, "Verava_passage")
        room.put("g", x, floor, "Editor_tunnel_top")
        room.put("g", x + 1, floor, "End_of_stage_trigger")
    # The hero digs in from above and drops into the hall, so the entrance dirt keeps to dirt and
    # slabs (no hollow to start in but the hall), and stone juts from the hall's sides only high up,
    # clear of its floor and the wells.
    x0, x1 = OPENING_X, OPENING_X + WIDE - 1
    return dress(room, [Dress((x0, 0, x1, 5), gems=2, veins=(1, 2), shape=0.6, slabs=(1, 2), hollows=False),
                        Dress((x0, 6, x1, 10), gems=0, veins=(0, 0), shape=0, slabs=(0, 0), bumps=(1, 3)),
                        Dress((x0, floor - 2, x1, floor - 1), gems=2, veins=(0, 0), shape=0, slabs=(0, 0),
                              stone=False, hollows=False)])


def start_room(name, extras=(), h=22, floor=17, shaft=None, theme=None, stone=True, plain_floor=False, w=VERTICAL_W):
    # The tunnel drops the hero in from the top of the camera's view and the camera waits at a fixed
    # height (lower for the tutorial and relic rooms), so the shaft stays open down to a floor inside
    # that view; the hero lands there and digs on through the few rows below. Without stone (the
    # tutorial's) the room is dirt and hollows only; a plain floor (the tutorial's, whose first
    # dig is the same in every run) keeps the dirt under the landing bare.
    room = Room(name, w, h)
    vertical_shell(room)
    wide_top_entrance(room)
    wide_bottom_exit(room)
    # shaft: the open columns (x0, x1), between the banks of dirt beside the drop.
    x0, x1 = shaft if shaft else (OPENING_X + 3, OPENING_X + WIDE - 6)
    room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, floor - 1, "-")
    room.put("g", 14, floor - 1, "Editor_tunnel_bottom")
    for i, c in enumerate(extras):
        room.put("g", 8 + 2 * i, floor - 1, c)
    # Banks of dirt beside the drop, ragged on the shaft's side, from a few rows under the top.
    bank_rng = random.Random(name + "/banks")
    for y in range(3 + bank_rng.randint(0, 2), floor):
        room.fill("t", OPENING_X, y, x0 - 1 + bank_rng.randint(-1, 1), y, DIRT)
        room.fill("t", x1 + 1 + bank_rng.randint(-1, 1), y, OPENING_X + WIDE - 1, y, DIRT)
    # The drop and what stands on its floor stay as they are; the landing keeps plain dirt under it.
    keep = [(x0 + 1, 0, x1 - 1, floor - 1), (11, floor, 18, floor + 1)]
    parts = [Dress((OPENING_X, 3, OPENING_X + WIDE - 1, floor - 1), gems=3, veins=(1, 2), shape=0.5,
                   slabs=(0, 2), caverns=(1, 2), bumps=(1, 3), stone=stone, pockets=1, theme=theme)]
    if not plain_floor:
        parts.append(Dress((OPENING_X, floor, OPENING_X + WIDE - 1, h - 1), gems=2, veins=(1, 1), shape=0.6,
                           slabs=(0, 0), hollows=False))
    return dress(room, parts, keep)


# The hub's rooms stand side by side at fixed places (the pit at the origin, the shop to its right,
# the left part to its left; the guild lies lower, under the shop's far end, with its secret room
# to its right). They share one floor line, so the hero walks from room to room through open sides
# (wide side exits: the camera follows across them and keeps to the closed sides only).
HUB_FLOOR = 16          # the first row of floor in every hub room
HUB_SHOP_W = 34         # wide enough for its way down to reach over the guild
HUB_SHOP_WAY_DOWN_X = 25
HUB_GUILD_WAY_IN_X = 4
HUB_GUILD_WAY_IN_W = 6  # the shop's shaft meets it a quarter tile off the grid


def hub_open_side(room, right, cell, top=0):
    x0, x1 = (room.w - SIDE_WALL, room.w - 1) if right else (0, SIDE_WALL - 1)
    room.fill("t", x0, top, x1, HUB_FLOOR - 1, "-")
    room.put("f", room.w - 1 if right else 0, HUB_FLOOR - SIDE_OPENING_ROWS, cell)


def hub_room(name, w, h=SIDE_H, entrance="left", exit_right=False, roofed=False, extras=()):
    """A hub room over one floor line, open to the sky unless roofed. entrance: "left" or "right"
    (an open side), or "top" (a narrow way in through the roof, at HUB_GUILD_WAY_IN_X)."""
    room = Room(name, w, h)
    closed_shell(room)
    top = SIDE_WALL if roofed else 0
    room.fill("t", SIDE_WALL, top, w - 1 - SIDE_WALL, HUB_FLOOR - 1, "-")
    if entrance == "top":
        x0 = HUB_GUILD_WAY_IN_X
        room.fill("t", x0, 0, x0 + HUB_GUILD_WAY_IN_W - 1, SIDE_WALL - 1, "-")
        room.put("f", x0, 0, "entrance_bottom_5")
    else:
        hub_open_side(room, entrance == "right", "entrance_side_24", top)
    if exit_right:
        hub_open_side(room, True, "exit_side_24", top)
    for i, c in enumerate(extras):
        room.put("g", SIDE_WALL + 3 + 3 * i, HUB_FLOOR - 1, c)
    return room


def hub_ground(room, keep=()):
    """The ground under the hub's floor line, four tiles deep, dressed under its top row: the floor
    the hero walks stays whole, the veins, slabs and hollows lie under it."""
    room.fill("t", SIDE_WALL, HUB_FLOOR + 2, room.w - 1 - SIDE_WALL, HUB_FLOOR + 3, DIRT)
    for x0, x1 in keep:
        room.fill("t", x0, HUB_FLOOR, x1, room.h - 2, "-")
    x0, x1 = SIDE_WALL, room.w - 1 - SIDE_WALL
    kept = [(x0, HUB_FLOOR, x1, HUB_FLOOR)] + [(a - 1, HUB_FLOOR, b + 1, room.h - 1) for a, b in keep]
    return dress(room, [Dress((x0, HUB_FLOOR, x1, HUB_FLOOR + 3), gems=2 + room.w // 12, veins=(1, 2), shape=0.8,
                              slabs=(1, 3), caverns=(1, room.w // 16), boulders=(0, 1))], kept)


def hub_place(name, w, extras=(), **kwargs):
    return hub_ground(hub_room(name, w, extras=extras, **kwargs))


def hub_character(room, x, marker):
    """A character's marker standing on the hub's floor line at column x, put after the ground is
    dressed so the room's dressing stays as it was."""
    room.put("g", x, HUB_FLOOR - 1, marker)
    return room


def hub_object(room, x, y, name):
    """An object of the hub put at a cell after the ground is dressed (the dressing stays as it was)."""
    room.put("g", x, y, name)
    return room


def hub_shop(name, extras=()):
    # Its way down at the far end drops into the guild's way in below.
    room = hub_room(name, HUB_SHOP_W, extras=extras)
    x0 = HUB_SHOP_WAY_DOWN_X
    room.fill("t", x0, HUB_FLOOR, x0 + NARROW - 1, room.h - 1, "-")
    room.put("f", x0, room.h - 1, "exit_bottom_5")
    return hub_ground(room, [(x0, x0 + NARROW - 1)])


def overworld_pit(name):
    # The hub's pit: the hero starts here and drops into the well to begin a run; its open sides
    # lead to the left part and to the shop.
    room = Room(name, 33, 24)
    closed_shell(room)
    room.fill("t", SIDE_WALL, 0, room.w - 1 - SIDE_WALL, HUB_FLOOR - 1, "-")
    room.put("f", OPENING_X, 0, "entrance_bottom_24")
    room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, SIDE_WALL - 1, "-")
    for right in (False, True):
        hub_open_side(room, right, "exit_side_24")
    room.put("g", 8, HUB_FLOOR - 1, "Player")
    room.fill("t", 15, HUB_FLOOR, 18, room.h - 2, "-")
    room.put("g", 16, room.h - 2, "Editor_tunnel_top")
    room.put("g", 17, room.h - 2, "End_of_stage_trigger")
    room = hub_ground(room, [(15, 18)])
    # The memento board, a trophy and the bomb sign stand on the floor about the hero's start.
    for x, name in ((2, "Memento_board"), (5, "Memento_trophy"), (12, "Memento_bomb_sign")):
        hub_character(room, x, name)
    return room


def conveyor_pattern(name, index, count):
    """Read from its "g" layer only: what the conveyor's dirt generator feeds onto a belt. The
    patterns share the belt's cells out between them for their holes (a shuffle of the cells from
    the committed order, each pattern taking every count-th), so no two leave the same gaps."""
    room = Room(name, 16, 2)
    order = random.Random("conveyor patterns").sample(range(32), 32)
    holes = set(order[index::count])
    for i in range(32):
        room.put("g", i % 16, i // 16, "Hole_dirt_conveyor" if i in holes else "Tile_dig_conveyor")
    gem = next(i for i in order[(index + 1) % count::count] if i not in holes)
    room.put("g", gem % 16, gem // 16, "Gem_dirt_conveyor")
    return room


# ---- maze rooms ----------------------------------------------------------------------------------

BONE = "Bone_block"
DOOR = "Door"
# The bone arrows stand over the narrow exits: the side ones at row 11 (local y -176), the down one
# over columns 14 to 18 (local x 264). A bone block breaks the arrow of its side when it stands left
# of x 74, right of x 454 or below y -278, so each exit is plugged with bone inside that band.
MAZE_DOWN_EXIT_X = 14
MAZE_LEFT_PLUG_X = 3
MAZE_RIGHT_PLUG_X = SIDE_W - SIDE_WALL
MAZE_DOWN_PLUG_Y = SIDE_H - SIDE_WALL
# In the start room the super skeleton waits under the guard blocks of columns 14 to 18, rows 15
# and 16; bone below row 16 cannot be broken while he is there or while the first door is shut.
MAZE_GUARD = (14, 15, 18, 16)
# Rock of the start room a tile or more away from its hall, ledge, drop, tunnel and ways in and out.
MAZE_SEALED_VEINS = [(1, 1, 32, 3), (1, 14, 11, 20), (20, 18, 32, 20), (31, 5, 32, 16), (1, 5, 7, 7)]


def bone(room, x0, y0, x1, y1):
    # Bone blocks stand in empty cells: they are the wall there.
    room.fill("t", x0, y0, x1, y1, "-")
    room.fill("g", x0, y0, x1, y1, BONE)


def plug_maze_exits(room, exits):
    """Plugs a maze room's narrow exits with bone."""
    for where in exits:
        if where == "left":
            bone(room, MAZE_LEFT_PLUG_X, SIDE_ENTRANCE_ROW, MAZE_LEFT_PLUG_X, SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1)
        elif where == "right":
            bone(room, MAZE_RIGHT_PLUG_X, SIDE_ENTRANCE_ROW, MAZE_RIGHT_PLUG_X,
                 SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1)
        else:
            bone(room, where, MAZE_DOWN_PLUG_Y, where + NARROW - 1, MAZE_DOWN_PLUG_Y)


def maze_start_room(name, contents=(), super_skeleton=False, ambush=False):
    """The maze's start room, also rebuilt as the ambush room after a wrong path. Walls all through,
    so its two doors are the only ways: door 1 shuts the entrance corridor, door 0 the ledge over
    the way down (written first, so it is the level's first door). The way down runs through a
    drop, a tunnel under the hall, the guard blocks, a crypt and a bone plug to the narrow exit."""
    room = Room(name, SIDE_W, SIDE_H)
    room.fill("t", 0, 0, room.w - 1, room.h - 1, WALL)
    side_opening(room, False, SIDE_ENTRANCE_ROW)
    room.fill("t", 0, SIDE_ENTRANCE_ROW, 8, SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1, "-")
    room.put("f", 0, SIDE_ENTRANCE_ROW, "entrance_side_5")
    room.put("g", 6, SIDE_ENTRANCE_ROW, DOOR)
    room.fill("t", 9, 5, 23, 12, "-")          # the hall
    room.fill("t", 18, 11, 20, 12, WALL)       # steps up to the ledge
    room.fill("t", 21, 9, 23, 12, WALL)
    room.fill("t", 24, 5, 26, 8, "-")          # the ledge
    room.put("g", 25, 5, DOOR)
    room.fill("t", 27, 5, 29, 16, "-")         # the drop
    room.fill("t", 14, 14, 26, 16, "-")        # the tunnel
    x = MAZE_DOWN_EXIT_X
    room.fill("t", x, 17, x + NARROW - 1, room.h - 1, "-")
    room.put("f", x, room.h - 1, "exit_bottom_5")
    bone(room, x, MAZE_DOWN_PLUG_Y, x + NARROW - 1, MAZE_DOWN_PLUG_Y)
    room.put("g", 11, 12, "Player")
    for i, c in enumerate(contents):
        room.put("g", 13 + 2 * i, 12, c)
    def piles(region, count):
        return Dress(region, gems=0, veins=(0, 0), shape=0, slabs=(0, 0), stone=False, hollows=False, piles=count)

    parts = [piles((9, 5, 17, 13), (1, 2))]
    if ambush:
        # The hero passing the first door into the hall shuts both doors on him.
        room.put("g", 8, SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1, "Door_trigger")
        # Its walkers take the hall's floor, so the piles lie on the steps and in the tunnel, clear of
        # the ledge the second door shuts.
        for wx in (15, 17):
            room.put("g", wx, 12, "Enemy_walker")
        return dress(room, [piles((9, 5, 20, 13), (1, 2)), piles((19, 14, 26, 17), (1, 1))])
    gx0, gy0, gx1, gy1 = MAZE_GUARD
    bone(room, gx0, gy0, gx1, gy1)
    bone(room, 22, 14, 23, 16)                 # a bone wall across the tunnel
    if super_skeleton:
        room.put("g", 16, 17, "Super_skeleton")
        # Before he is out the rock holds veins of dirt, sealed off from the way by a wall a tile thick.
        for x0, y0, x1, y1 in MAZE_SEALED_VEINS:
            room.fill("t", x0, y0, x1, y1, DIRT)
            parts.append(Dress((x0, y0, x1, y1), gems=2, veins=(0, 1), shape=0.5, slabs=(0, 1),
                               caverns=(0, 1)))
    return dress(room, parts)



# The genie's arena: ten rooms of 33 x 22 tiles side by side, each a hall walled all round, cut open
# where it meets the rooms the arena links it to. Openings: "top", "bottom", "left", "right" mapped to
# "exit", "entrance" or (at the bottom) "narrow exit". The owl carries the hero about the arena, up
# through its ceiling exits too. Each room has its own banks of dirt, inside its stone and out into the
# hall, so that no two look alike, and the genie's middle (where it appears) and its marks stay open.
GENIE_ROOM_W = 33
GENIE_ROOM_H = 22
GENIE_SIDE_ROW = 14    # side openings stand on the floor
GENIE_NARROW_X = 22
GENIE_SHAFT_X = 14     # the shafts between a room and the one above it
# x0, y0, x1, y1. The floor and the side walls stand as far in as the stage's camera stops (2.9 tiles in
# from a side, 3.7 up from the bottom): a hero past one is panned into the next room through the stone.
GENIE_HALL = (SIDE_WALL, SIDE_WALL - 1, GENIE_ROOM_W - 1 - SIDE_WALL, GENIE_ROOM_H - 1 - SIDE_WALL)
GENIE_STONE_SIDE = 3   # the least stone at a side with an opening, dirt only inside it
GENIE_MIDDLE = (11, 7, 21, 13)     # where the genie appears, kept open
GENIE_MAX_SHARE = 0.69             # of the tiles, with every earlier arena room (the game's check allows 0.7)
GENIE_ATTEMPTS = 600
GENIE_MAX_BANKS = 6    # of the eight blocks: the fight keeps air to fly in
GENIE_UNLIKE_SHARE = 0.55


def genie_arena_plan(name, room_type, openings, cells, player, waypoints, ledges, perch, rng, banks, bank_blocks=None):
    room = Room(name, GENIE_ROOM_W, GENIE_ROOM_H)
    w, h = room.w, room.h
    hx0, hy0, hx1, hy1 = GENIE_HALL
    room.fill("t", 0, 0, w - 1, h - 1, WALL)
    # Stone round the edge, dirt between it and the hall: the rooms touch, and the hero never digs from
    # one into the next, nor past the camera's stop at a side he may leave by or at a floor without the
    # wide way down (the stage pans him on through the stone from there).
    def stone(side, least):
        return rng.randint(least if side in openings else 1, SIDE_WALL)

    left, right = stone("left", GENIE_STONE_SIDE), stone("right", GENIE_STONE_SIDE)
    top = rng.randint(1, SIDE_WALL - 1)
    bottom = rng.randint(1, SIDE_WALL - 1) if openings.get("bottom") == "exit" else SIDE_WALL
    room.fill("t", left, top, w - 1 - right, h - 1 - bottom, DIRT)
    room.fill("t", hx0, hy0, hx1, hy1, "-")
    if not any(kind == "entrance" for kind in openings.values()):
        # Reached by the genie's teleport: the entrance is marked on a ceiling of dirt.
        room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, SIDE_WALL - 2, DIRT)
        room.put("f", OPENING_X, 0, "entrance_bottom_24")
    keep = set()

    def clear(x0, y0, x1, y1):
        for y in range(max(0, y0), min(h - 1, y1) + 1):
            for x in range(max(0, x0), min(w - 1, x1) + 1):
                keep.add((x, y))

    if room_type != "lamp_handle":   # the handle room's genie keeps to its waypoints, not the middle
        clear(*GENIE_MIDDLE)
    for side, kind in openings.items():
        if side == "top" and kind == "entrance":
            room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, SIDE_WALL - 1, "-")
            room.put("f", OPENING_X, 0, "entrance_bottom_24")
            clear(OPENING_X, 0, OPENING_X + WIDE - 1, SIDE_WALL)
        elif side == "top":
            # A shaft up to the room above, whose wide way down it meets; the owl carries the hero up it.
            room.fill("t", GENIE_SHAFT_X, 0, GENIE_SHAFT_X + NARROW - 1, SIDE_WALL - 1, "-")
            room.put("f", GENIE_SHAFT_X, 0, "exit_bottom_5")
            clear(GENIE_SHAFT_X - 1, 0, GENIE_SHAFT_X + NARROW, GENIE_MIDDLE[1])
        elif side == "bottom" and kind == "narrow exit":
            # Off to one side: the hall keeps a floor under the drop from above.
            room.fill("t", GENIE_NARROW_X, h - SIDE_WALL, GENIE_NARROW_X + NARROW - 1, h - 1, "-")
            room.put("f", GENIE_NARROW_X, h - 1, "exit_bottom_5")
            clear(GENIE_NARROW_X - 1, h - SIDE_WALL - 2, GENIE_NARROW_X + NARROW, h - 1)
        elif side == "bottom" and kind == "entrance":
            # The shaft of the room below comes up here.
            room.fill("t", GENIE_SHAFT_X, h - SIDE_WALL, GENIE_SHAFT_X + NARROW - 1, h - 1, "-")
            room.put("f", GENIE_SHAFT_X, h - 1, "entrance_bottom_5")
            clear(GENIE_SHAFT_X - 1, GENIE_MIDDLE[3], GENIE_SHAFT_X + NARROW, h - 1)
        elif side == "bottom":
            room.fill("t", OPENING_X, h - SIDE_WALL, OPENING_X + WIDE - 1, h - 1, "-")
            room.put("f", OPENING_X, h - 1, "exit_bottom_24")
            clear(OPENING_X, h - SIDE_WALL, OPENING_X + WIDE - 1, h - 1)
        else:
            right_side = side == "right"
            x0, x1 = (w - SIDE_WALL - 1, w - 1) if right_side else (0, SIDE_WALL)
            room.fill("t", x0, GENIE_SIDE_ROW, x1, GENIE_SIDE_ROW + SIDE_OPENING_ROWS - 1, "-")
            room.put("f", w - 1 if right_side else 0, GENIE_SIDE_ROW, "exit_side_5" if kind == "exit" else "entrance_side_5")
            cx0, cx1 = (w - SIDE_WALL - 5, w - 1) if right_side else (0, SIDE_WALL + 4)
            clear(cx0, GENIE_SIDE_ROW - 1, cx1, GENIE_SIDE_ROW + SIDE_OPENING_ROWS - 1)
    for x, y, _ in waypoints:
        clear(x - 1, y - 1, x + 1, y + 1)
    if player:
        clear(player[0] - 2, 0, player[0] + 2, player[1] + 1)
    if perch:
        # The hero's walk off his ledge and the drop below it.
        clear(perch[0] - 1, 0, perch[0] + 12, h - 1)
    # Dirt lining the hall's walls and ceiling, as thick as each room has it.
    lining_left, lining_right, lining_top = rng.randint(0, 2), rng.randint(0, 2), rng.randint(0, 2)
    for y in range(hy0, hy1 + 1):
        for x in range(hx0, hx1 + 1):
            lined = x < hx0 + lining_left or x > hx1 - lining_right or y < hy0 + lining_top
            if lined and (x, y) not in keep and room.get("t", x, y) == "-":
                room.put("t", x, y, DIRT)
    # Banks of dirt out into the hall: the hall read as three by three blocks round the open middle, each
    # outer block a ragged bank or open, each room its own.
    columns, rows = ((hx0, 11), (12, 20), (21, hx1)), ((hy0, 7), (8, 13), (14, hy1))
    # At most six of the eight: the fight keeps air to fly in.
    blocks = [(bx, by) for bx in range(3) for by in range(3)
              if ((bx, by) != (1, 1) or room_type == "lamp_handle") and rng.random() < banks and (bx, by) in (bank_blocks or [(bx, by)])][:GENIE_MAX_BANKS]
    for bx, (x0, x1) in enumerate(columns):
        for by, (y0, y1) in enumerate(rows):
            if (bx, by) not in blocks:
                continue
            cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
            rx, ry = (x1 - x0) / 2.0 + 1.0, (y1 - y0) / 2.0 + 1.0
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    d = ((x - cx) / rx) ** 4 + ((y - cy) / ry) ** 4   # a block with rounded corners
                    if d <= 1.0 - 0.5 * rng.random() and (x, y) not in keep and room.get("t", x, y) == "-":
                        room.put("t", x, y, DIRT)
    # Ledges of stone as perches, laid out from the room's name.
    side = rng.randint(0, 1)
    for i, y in enumerate(range(h - SIDE_WALL - 3, SIDE_WALL, -3) if ledges else ()):
        x0 = 7 + rng.randint(0, 2) if (i + side) % 2 == 0 else 17 + rng.randint(0, 2)
        for x in range(x0, x0 + 5 + rng.randint(0, 2)):
            if (x, y) not in keep:
                room.put("t", x, y, WALL)
    room.put("g", 16, 2 if "top" not in openings else h - SIDE_WALL - 1, "Editor_genie_boss_" + room_type)
    for i, c in enumerate(cells):
        room.put("g", 8 + 3 * i, h - SIDE_WALL - 1, c)
    if perch:
        # The hero's ledge at the start: he walks off it into the drop.
        room.fill("t", perch[0], perch[1], perch[0] + 4, perch[1], WALL)
    if not player:
        # Where the developer's start ("editor genie start") puts the hero: the standing spot nearest
        # the middle of the hall's lower half.
        spots = [(abs(x - w // 2) + abs(y - GENIE_MIDDLE[3]), x, y) for y in range(GENIE_MIDDLE[3], hy1 + 1)
                 for x in range(hx0, hx1 + 1) if room.get("t", x, y) == "-" and room.get("t", x, y - 1) == "-"
                 and room.get("t", x, y + 1) in (WALL, DIRT) and room.get("g", x, y) == "-"]
        player = min(spots)[1:] if spots else None
    if player:
        room.put("g", player[0], player[1], "Player")
    for x, y, priority in waypoints:
        room.put("g", x, y, "waypoint%d" % priority)
    return room


# The genie's furniture, laid in once every arena room is made (so the rooms are still made unlike
# each other from their plans): rows of cloud blocks, each row a group with its numbered markers on
# layer "a" (the storm's groups, "waypoint_alt", on layer "h"), and the part slots of the arm rooms with
# the arm markers on them (layer "a" the vulnerable arm's 0, layer "h" the attacking arm's 1).
GENIE_CLOUD = "genie_boss_cloud_platform"
GENIE_CLOUD_ROWS = {
    # room: groups of (x, y) cells; a cell of dirt on a bank's edge becomes cloud
    "genie_boss_2_alt": [[(18, 14), (19, 14), (20, 14)], [(13, 10), (19, 10)]],
    "genie_boss_3_alt": [[(13, 10), (14, 10), (15, 10)], [(24, 10), (25, 10), (26, 10)]],
    "genie_boss_4_alt": [[(14, 9), (15, 9), (16, 9)], [(23, 9), (24, 9), (25, 9)]],
    "genie_boss_6_alt": [[(8, 10), (9, 10), (10, 10)], [(17, 10), (18, 10), (19, 10)]],
    "genie_boss_7_alt": [[(6, 11), (7, 11), (8, 11)], [(14, 11), (15, 11), (16, 11)]],
    "genie_boss_9_alt": [[(13, 10), (14, 10), (15, 10)], [(22, 10), (23, 10), (24, 10)]],
    # The cage room: its four corners (out until the second phase), and a floor over the wide way down
    # with a cloud at each side of it (gone in the second phase); the groups follow the sides the spin
    # rebounds off: top, right, bottom, left.
    "genie_boss_5_alt": [[(5, 7), (27, 7)], [(27, 17)], [(13, 17), (14, 17), (15, 17), (17, 17), (18, 17), (19, 17)],
                         [(5, 17)]],
}
GENIE_PART_SLOTS = {
    # room: (x, y, facing, arms): the cell in the air before the surface the part pushes out of
    "genie_boss_1_alt": [(13, 13, "up", (0, 1)), (19, 13, "up", (0, 1)), (11, 10, "right", (1,)), (21, 10, "left", (1,)),
                         (16, 7, "down", (1,))],
}


GENIE_SLOT_CLOUDS = {
    # room: (x, y, arms): a cloud block with a part slot on its top
    "genie_boss_1_alt": [(15, 10, (0, 1)), (17, 10, (0, 1))],
}


def genie_arena_furniture(rooms):
    for name, groups in GENIE_CLOUD_ROWS.items():
        room = rooms[name]
        for n, group in enumerate(groups, start=1):
            for x, y in group:
                if room.get("t", x, y) == DIRT:
                    room.put("t", x, y, "-")
                assert room.get("t", x, y) == "-" and room.get("g", x, y) == "-", (name, x, y)
                room.put("g", x, y, GENIE_CLOUD)
                room.put("a", x, y, "waypoint%d" % n)
                room.put("h", x, y, "waypoint_alt%d" % n)
    for name, slots in GENIE_PART_SLOTS.items():
        room = rooms[name]
        for x, y, facing, arms in slots:
            assert room.get("t", x, y) == "-" and room.get("g", x, y) == "-", (name, x, y)
            room.put("g", x, y, "genie_boss_part_slot_" + facing)
            for arm in arms:
                room.put("a" if arm == 0 else "h", x, y, "Editor_genie_boss_arm%d" % arm)
    for name, clouds in GENIE_SLOT_CLOUDS.items():
        room = rooms[name]
        for x, y, arms in clouds:
            assert room.get("t", x, y) == "-" and room.get("g", x, y) == "-", (name, x, y)
            room.put("g", x, y, GENIE_CLOUD + "_slot_up")
            for arm in arms:
                room.put("a" if arm == 0 else "h", x, y, "Editor_genie_boss_arm%d" % arm)


def genie_arena_room(name, room_type, openings, cells=(), player=None, waypoints=(), ledges=True, perch=None,
                     others=(), banks=0.6, bank_blocks=None):
    """others: the arena rooms made before, which this one must not look like; banks: the chance of each
    of the hall's outer blocks (bank_blocks, (column, row) of three by three; all eight unless given) to be
    a bank of dirt."""
    # The plan least like the others, taken at once when it is plainly unlike them.
    best, room = None, None
    for attempt in range(GENIE_ATTEMPTS):
        rng = random.Random("%s/arena/%d" % (name, attempt))
        plan = genie_arena_plan(name, room_type, openings, cells, player, waypoints, ledges, perch, rng, banks, bank_blocks)
        share = max([checks.shared_cells(plan, other) for other in others] + [0.0])
        if best is None or share < best:
            best, room = share, plan
        if share <= GENIE_UNLIKE_SHARE:
            break
    if best > GENIE_MAX_SHARE:
        raise SystemExit("make_rooms: every plan of %s shares %.2f of its tiles with another arena room" % (name, best))
    w, h = room.w, room.h
    # The dirt takes gems, veins and slabs; the hall keeps its shape.
    return dress(room, [Dress((0, 0, w - 1, SIDE_WALL - 1), gems=2, veins=(0, 1), slabs=(0, 1), hollows=False),
                        Dress((0, SIDE_WALL, w - 1, h - 1), gems=3, veins=(1, 2), slabs=(0, 2), hollows=False)])
