#!/usr/bin/env python3
"""Writes the shipped level chunks under data/levels/ from the compact room plans below.

Every room is plain: side walls, dirt, an entrance and the exits its category needs, lined up on
the 16-unit grid, a few gems and enemy placeholders. Variation inside a category comes from a
generator seeded by the room's name, so the output is the same on every machine. Run it from the
checkout's root (or pass the data folder) and commit what it writes:

    python3 tools/make_rooms.py [data/levels]
"""
import json
import os
import random
import sys

# Layers are written in this order; the importer reads "f" last, after the cracks on "a".
LAYERS = ["t", "g", "a", "f"]

WALL = "Tile_16"
CRACK_WALL = "Tile_destructible"
CRACK = "Wall_crack"
DIRT = "Tile_dig"

VERTICAL_W, VERTICAL_H = 32, 28
SIDE_W, SIDE_H = 34, 22
SIDE_WALL = 4           # thickness of the side walls, in editor tiles
OPENING_X = 4           # wide openings run over columns 4..27
WIDE = 24
NARROW = 5
SIDE_OPENING_ROWS = 4   # side openings are 4 tiles tall
SIDE_ENTRANCE_ROW = 9   # side rooms and horizontal rooms are entered here
HIGH_SIDE_EXIT_ROW = 6
LOW_SIDE_EXIT_ROW = 16  # below row 11: a "low" secret


class Room:
    def __init__(self, name, w, h):
        self.name = name
        self.w = w
        self.h = h
        self.rng = random.Random(name)
        self.cells = {layer: [["-"] * w for _ in range(h)] for layer in LAYERS}
        self.connections = []   # (sx, sy, mx, my): objects the importer joins, such as portal pairs

    def put(self, layer, x, y, name):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.cells[layer][y][x] = name

    def fill(self, layer, x0, y0, x1, y1, name):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(layer, x, y, name)

    def get(self, layer, x, y):
        return self.cells[layer][y][x]

    def attributes(self):
        # What the level scanning tool would write: simple cracks in columns 4 and 28, the sides
        # of secret exits, and whether all of them sit below row 11.
        attrs = {}
        simple = any(self.cells[layer][y][x] == CRACK for layer in LAYERS for y in range(self.h) for x in (4, 28)
                     if x < self.w)
        if simple:
            attrs["simple_crack"] = "1"
        secret_names = ("exit_side_5_open", "exit_side_5_random", "exit_side_5_bombable")
        sides = ""
        rows = []
        for y in range(self.h):
            for x in range(self.w):
                if self.cells["f"][y][x] in secret_names:
                    rows.append(y)
                    sides += "L" if x < 16 else "R"
        if sides:
            attrs["secret_exit"] = "LR" if ("L" in sides and "R" in sides) else sides[0]
        if not any(y <= 11 for y in rows):
            attrs["low_secret"] = "1"
        return attrs

    def layer_text(self, layer):
        flat = [c for row in self.cells[layer] for c in row]
        if all(c == "-" for c in flat):
            return None
        out = []
        i = 0
        while i < len(flat):
            j = i
            while j < len(flat) and flat[j] == flat[i]:
                j += 1
            run = j - i
            out.append(flat[i] if run == 1 else "%s:%d" % (flat[i], run))
            i = j
        return ",".join(out)

    def merged_walls(self):
        """The front walls as rectangles in grid cells (two per editor tile), as the level
        scanning tool writes them: grown right first, then down. The room is then built from the
        rectangles and not merged again at run time."""
        done = [[False] * self.w for _ in range(self.h)]
        wall = lambda x, y: self.cells["t"][y][x] == WALL and not done[y][x]
        rects = []
        for y in range(self.h):
            for x in range(self.w):
                if not wall(x, y):
                    continue
                w = 1
                while x + w < self.w and wall(x + w, y):
                    w += 1
                h = 1
                while y + h < self.h and all(wall(x + i, y + h) for i in range(w)):
                    h += 1
                for dy in range(h):
                    for dx in range(w):
                        done[y + dy][x + dx] = True
                rects.append((2 * x, 2 * y, 2 * w, 2 * h))
        return rects

    def xml(self):
        attrs = "".join(' %s="%s"' % (k, v) for k, v in sorted(self.attributes().items()))
        lines = ['<?xml version="1.0" encoding="utf-8"?>', '<level w="%d" h="%d"%s>' % (self.w, self.h, attrs)]
        for layer in LAYERS:
            text = self.layer_text(layer)
            if text is not None:
                lines.append("  <%s>%s</%s>" % (layer, text, layer))
            if layer == "t":
                rects = self.merged_walls()
                if rects:
                    lines.append("  <merged_tiles>")
                    lines.extend('    <rect x="%d" y="%d" width="%d" height="%d" />' % r for r in rects)
                    lines.append("  </merged_tiles>")
        lines.extend('  <conn sx="%d" sy="%d" mx="%d" my="%d"/>' % c for c in self.connections)
        lines.append("</level>")
        return "\n".join(lines) + "\n"


# ---- building blocks -------------------------------------------------------------------------

def vertical_shell(room):
    w, h = room.w, room.h
    room.fill("t", 0, 0, w - 1, h - 1, DIRT)
    room.fill("t", 0, 0, OPENING_X - 1, h - 1, WALL)
    room.fill("t", OPENING_X + WIDE, 0, w - 1, h - 1, WALL)


def closed_shell(room):
    """Walls all round (4 thick), dirt inside; openings are cut afterwards."""
    w, h = room.w, room.h
    room.fill("t", 0, 0, w - 1, h - 1, WALL)
    room.fill("t", SIDE_WALL, SIDE_WALL, w - 1 - SIDE_WALL, h - 1 - SIDE_WALL, DIRT)


def wide_top_entrance(room):
    room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, SIDE_WALL - 1, DIRT)
    room.put("f", OPENING_X, 0, "entrance_bottom_24")


def wide_bottom_exit(room):
    room.fill("t", OPENING_X, room.h - SIDE_WALL, OPENING_X + WIDE - 1, room.h - 1, DIRT)
    room.put("f", OPENING_X, room.h - 1, "exit_bottom_24")


def narrow_top_entrance(room, x):
    room.fill("t", x, 0, x + NARROW - 1, SIDE_WALL, DIRT)
    room.put("f", x, 0, "entrance_bottom_5")


def narrow_bottom_exit(room, x):
    room.fill("t", x, room.h - 1 - SIDE_WALL, x + NARROW - 1, room.h - 1, DIRT)
    room.put("f", x, room.h - 1, "exit_bottom_5")


def side_opening(room, right, row):
    x0, x1 = (room.w - SIDE_WALL, room.w - 1) if right else (0, SIDE_WALL - 1)
    room.fill("t", x0, row, x1, row + SIDE_OPENING_ROWS - 1, DIRT)
    return room.w - 1 if right else 0


def side_entrance(room, right=False, row=SIDE_ENTRANCE_ROW):
    x = side_opening(room, right, row)
    room.put("f", x, row, "entrance_side_5")


def open_side_exit(room, right=True, row=SIDE_ENTRANCE_ROW):
    x = side_opening(room, right, row)
    room.put("f", x, row, "exit_side_5")


def cracked_side_exit(room, right, row, cell="exit_side_5_random"):
    """A side exit behind a cracked wall: breakable wall over the side wall's width (one column
    more on the left, so the cracks stand in editor column 4 or 28), the crack overlays on the
    inner column."""
    if right:
        x0, x1, crack_x, exit_x = room.w - SIDE_WALL, room.w - 1, room.w - SIDE_WALL, room.w - 1
    else:
        x0, x1, crack_x, exit_x = 0, SIDE_WALL, SIDE_WALL, 0
    room.fill("t", x0, row, x1, row + SIDE_OPENING_ROWS - 1, CRACK_WALL)
    for y in range(row, row + SIDE_OPENING_ROWS):
        room.put("a", crack_x, y, CRACK)
    room.put("f", exit_x, row, cell)


def free_cells(room, x0, y0, x1, y1):
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
            if room.get("t", x, y) == DIRT and room.get("g", x, y) == "-" and room.get("f", x, y) == "-"
            and room.get("a", x, y) == "-"]


def scatter(room, names, x0, y0, x1, y1):
    spots = free_cells(room, x0, y0, x1, y1)
    room.rng.shuffle(spots)
    for name, (x, y) in zip(names, spots):
        room.put("g", x, y, name)


PORTAL = "PortalEnd"
PORTAL_W = 5        # a portal's two ends stand 4 tiles apart on one row
PORTAL_BLOCK_W, PORTAL_BLOCK_H = 12, 10


def portal_pair(room, x0, y0, x1, y1):
    """Two joined portals in a dug-out block: a floor portal the hero drops into and, beside it and
    higher, a ceiling portal that lets it fall out onto a wall floor (so it does not drop straight
    back in). Each end is turned or mirrored to walk towards its partner; the connection joins the
    floor portal's first end with the ceiling portal's far end."""
    spots = [(x, y) for y in range(y0, y1 - PORTAL_BLOCK_H + 2) for x in range(x0, x1 - PORTAL_BLOCK_W + 2)
             if len(free_cells(room, x, y, x + PORTAL_BLOCK_W - 1, y + PORTAL_BLOCK_H - 1))
             == PORTAL_BLOCK_W * PORTAL_BLOCK_H]
    if not spots:
        raise SystemExit("make_rooms: no room for a portal pair in %s" % room.name)
    bx, by = room.rng.choice(spots)
    mirrored = room.rng.random() < 0.5
    # Block-relative columns; a mirrored block puts the floor portal on the right.
    col = (lambda dx: bx + PORTAL_BLOCK_W - 1 - dx) if mirrored else (lambda dx: bx + dx)
    floor_y, ceiling_y = by + 6, by + 3

    def carve(dx0, dx1, ya, yb, name="-"):
        for dx in range(dx0, dx1 + 1):
            for y in range(ya, yb + 1):
                room.put("t", col(dx), y, name)

    def ends(dx, y, turn):
        a, b = col(dx), col(dx + PORTAL_W - 1)
        left, right = min(a, b), max(a, b)
        # Unturned ends walk right unless mirrored; turned half round they walk left unless mirrored.
        room.put("g", left, y, PORTAL + turn + ("+" if turn else ""))
        room.put("g", right, y, PORTAL + turn + ("" if turn else "+"))
        return left, right

    carve(0, PORTAL_W - 1, by + 4, by + 9)             # the floor portal, the air over it and behind it
    carve(6, 6 + PORTAL_W - 1, by, by + 6)             # the ceiling portal, behind it and the drop below
    carve(5, 11, by + 7, by + 7, WALL)                 # the floor the hero lands on
    floor_left, floor_right = ends(0, floor_y, "")
    ceiling_left, ceiling_right = ends(6, ceiling_y, "**")
    far = ceiling_right if not mirrored else ceiling_left
    near = floor_left if not mirrored else floor_right
    room.connections.append((near, floor_y, far, ceiling_y))


def place_elements(room, names, x0, y0, x1, y1):
    """Theme elements the chunk pick filters by: dirt variants replace dirt cells, a portal end
    brings its whole joined pair, anything else stands in the dirt as an object cell."""
    if PORTAL in names:
        names = [n for n in names if n != PORTAL]
        portal_pair(room, x0, y0, x1, y1)
    spots = free_cells(room, x0, y0, x1, y1)
    room.rng.shuffle(spots)
    for name, (x, y) in zip(names, spots):
        room.put("t" if name.startswith("Tile_dig") else "g", x, y, name)


def pocket(room, x, y, w, h, contents):
    """A dug-out pocket (empty cells) with its contents standing on the pocket's floor."""
    room.fill("t", x, y, x + w - 1, y + h - 1, "-")
    for i, name in enumerate(contents):
        room.put("g", x + 1 + 2 * i, y + h - 1, name)


def rock_islands(room, count, x0, y0, x1, y1):
    """A few 2 x 2 wall blocks in the dirt; where they go tells the rooms of a category apart."""
    for _ in range(count):
        x = room.rng.randint(x0, x1 - 1)
        y = room.rng.randint(y0, y1 - 1)
        if all(room.get("t", x + dx, y + dy) == DIRT and room.get("f", x + dx, y + dy) == "-"
               and room.get("g", x + dx, y + dy) == "-" for dx in (0, 1) for dy in (0, 1)):
            room.fill("t", x, y, x + 1, y + 1, WALL)


def is_clear(room, x, y):
    # Nothing placed on the tile yet: a pocket dug there loses nothing.
    return all(room.get(layer, x, y) == "-" for layer in ("g", "a", "f"))


def dress_dirt(room, gems=4, walkers=1, flyers=0, islands=3, y0=SIDE_WALL, y1=None):
    y1 = room.h - 1 - SIDE_WALL if y1 is None else y1
    x0, x1 = SIDE_WALL + 1, room.w - SIDE_WALL - 2
    # Islands keep clear of the side walls, so no rock stands behind a side opening.
    rock_islands(room, islands, x0 + 3, y0, x1 - 3, y1)
    scatter(room, ["Gem_2"] * gems, x0, y0, x1, y1)
    for _ in range(walkers):
        px = room.rng.randint(x0, x1 - 4)
        py = room.rng.randint(y0 + 1, y1 - 2)
        if all(is_clear(room, px + dx, py + dy) for dx in range(4) for dy in range(2)):
            pocket(room, px, py, 4, 2, ["Enemy_walker"])
    for _ in range(flyers):
        px = room.rng.randint(x0, x1 - 4)
        py = room.rng.randint(y0 + 1, y1 - 3)
        if all(is_clear(room, px + dx, py + dy) for dx in range(4) for dy in range(3)):
            pocket(room, px, py, 4, 3, [])
            room.put("g", px + 1, py, "Enemy_flyer")


# ---- room kinds --------------------------------------------------------------------------------

def vertical(name, side_exits=(), extras=(), gems=4, walkers=1, flyers=1, islands=3, h=VERTICAL_H):
    """A main-path section: wide top entrance, wide bottom exit, optional cracked side exits
    given as (right, row, cell)."""
    room = Room(name, VERTICAL_W, h)
    vertical_shell(room)
    wide_top_entrance(room)
    wide_bottom_exit(room)
    for right, row, cell in side_exits:
        if cell == "exit_side_5_open":
            # Always open: the opening stands in the chunk, no crack.
            room.put("f", side_opening(room, right, row), row, cell)
        else:
            cracked_side_exit(room, right, row, cell)
    place_elements(room, list(extras), OPENING_X + 1, 2, OPENING_X + WIDE - 2, h - 3)
    dress_dirt(room, gems, walkers, flyers, islands, y0=2, y1=h - 3)
    return room


def downthrust(name, side_exits=()):
    # Mostly open air with ledges to bop across.
    room = vertical(name, side_exits, gems=2, walkers=0, flyers=0, islands=0)
    for y in range(3, room.h - 3):
        for x in range(OPENING_X, OPENING_X + WIDE):
            if room.get("t", x, y) == DIRT and room.get("g", x, y) == "-":
                room.put("t", x, y, "-")
    for i in range(4):
        y = 5 + 5 * i
        x = room.rng.randint(OPENING_X + 2, OPENING_X + WIDE - 8)
        room.fill("t", x, y, x + 5, y, DIRT)
        room.put("g", x + 2, y - 1, "Enemy_flyer")
    return room


def bottom_connection(name, elements=()):
    # The main path turns sideways: wide top entrance, a plain side exit, no way down.
    room = Room(name, VERTICAL_W, VERTICAL_H)
    vertical_shell(room)
    room.fill("t", 0, room.h - SIDE_WALL, room.w - 1, room.h - 1, WALL)
    wide_top_entrance(room)
    row = room.h - SIDE_WALL - SIDE_OPENING_ROWS
    open_side_exit(room, right=True, row=row)
    place_elements(room, list(elements), OPENING_X + 1, 2, OPENING_X + WIDE - 2, row - 1)
    dress_dirt(room, 4, 1, 0, 3, y0=2, y1=row - 1)
    return room


def top_connection(name, x=12, side_exits=(), elements=()):
    # Entered from a horizontal room's narrow bottom exit, back to the wide main column.
    room = Room(name, VERTICAL_W, VERTICAL_H)
    vertical_shell(room)
    room.fill("t", 0, 0, room.w - 1, SIDE_WALL - 1, WALL)
    narrow_top_entrance(room, x)
    wide_bottom_exit(room)
    for right, row, cell in side_exits:
        cracked_side_exit(room, right, row, cell)
    place_elements(room, list(elements), OPENING_X + 1, SIDE_WALL + 1, OPENING_X + WIDE - 2, room.h - 3)
    dress_dirt(room, 4, 1, 1, 3, y0=SIDE_WALL + 1, y1=room.h - 3)
    return room


def horizontal(name, exit_x=None, w=SIDE_W, elements=()):
    # Side entrance on the left, narrow exit down on the far side.
    room = Room(name, w, SIDE_H)
    closed_shell(room)
    side_entrance(room)
    narrow_bottom_exit(room, exit_x if exit_x is not None else w - SIDE_WALL - NARROW - 2)
    place_elements(room, list(elements), SIDE_WALL + 1, SIDE_WALL, w - SIDE_WALL - 2, SIDE_H - SIDE_WALL - 1)
    dress_dirt(room, 4, 1, 1, 2)
    return room


def side_room(name, contents=(), gems=2, walkers=0, exits=(), entrance="side"):
    """A room off the main path: a narrow side entrance (or a narrow top one), a chamber with
    what the room is for. exits: "left", "right" (plain side exits) or an int (the column of a
    narrow bottom exit)."""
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
    pocket(room, 12, 8, 10, 5, list(contents))
    dress_dirt(room, gems, walkers, 0, 2)
    return room


def closing_room(name, cells, h=24, exit_down=True):
    # Boss, vault, end rooms: wide top entrance, a hall, usually the wide way down.
    room = Room(name, VERTICAL_W, h)
    vertical_shell(room)
    if not exit_down:
        room.fill("t", 0, h - SIDE_WALL, room.w - 1, h - 1, WALL)
    wide_top_entrance(room)
    if exit_down:
        wide_bottom_exit(room)
    room.fill("t", OPENING_X, 6, OPENING_X + WIDE - 1, h - 8, "-")
    for i, c in enumerate(cells):
        room.put("g", OPENING_X + 3 + 4 * i, h - 9, c)
    return room


def decision_room(name, extras=()):
    # The wells sink below the camera's lower limit of the room (about 9 tiles above its bottom),
    # so the hero drops out of sight and meets the trigger, which sits at that limit, inside its well.
    room = closing_room(name, [], h=24, exit_down=False)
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
    return room


def start_room(name, extras=(), h=22, floor=17):
    # The tunnel drops the hero in from the top of the camera's view and the camera waits at a fixed
    # height (lower for the tutorial and relic rooms), so the shaft stays open down to a floor inside
    # that view; the hero lands there and digs on through the few rows below.
    room = Room(name, VERTICAL_W, h)
    vertical_shell(room)
    wide_top_entrance(room)
    wide_bottom_exit(room)
    room.fill("t", OPENING_X, 0, OPENING_X + WIDE - 1, floor - 1, "-")
    room.put("g", 14, floor - 1, "Editor_tunnel_bottom")
    for i, c in enumerate(extras):
        room.put("g", 8 + 2 * i, floor - 1, c)
    if room.h - 3 - (floor + 1) >= 3:
        dress_dirt(room, 3, 0, 0, 2, y0=floor + 1, y1=room.h - 3)
    return room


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


def hub_shop(name, extras=()):
    # Its way down at the far end drops into the guild's way in below.
    room = hub_room(name, HUB_SHOP_W, extras=extras)
    x0 = HUB_SHOP_WAY_DOWN_X
    room.fill("t", x0, HUB_FLOOR, x0 + NARROW - 1, room.h - 1, "-")
    room.put("f", x0, room.h - 1, "exit_bottom_5")
    return room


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
    return room


def conveyor_pattern(name, rng_holes):
    # Read from its "g" layer only: what the conveyor's dirt generator feeds onto a belt.
    room = Room(name, 16, 2)
    rng = room.rng
    for x in range(16):
        for y in range(2):
            room.put("g", x, y, "Hole_dirt_conveyor" if rng.random() < rng_holes else "Tile_dig_conveyor")
    room.put("g", rng.randint(0, 15), rng.randint(0, 1), "Gem_dirt_conveyor")
    return room


# ---- the plan ----------------------------------------------------------------------------------

SIDE_EXIT_SETS = [
    [(False, HIGH_SIDE_EXIT_ROW, "exit_side_5_random"), (True, HIGH_SIDE_EXIT_ROW, "exit_side_5_random")],
    [(False, LOW_SIDE_EXIT_ROW, "exit_side_5_random"), (True, HIGH_SIDE_EXIT_ROW, "exit_side_5_bombable")],
    [(True, LOW_SIDE_EXIT_ROW, "exit_side_5_random"), (False, LOW_SIDE_EXIT_ROW, "exit_side_5_bombable")],
]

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

# Stages whose sections show their main element always (or nearly): more such rooms.
MAIN_VERTICALS = {("smeltworks", 3): 8, ("magic_landfill", 3): 8, ("water", 3): 8}

SIDE_CATEGORY_CONTENTS = {
    "secrets": [["Chest"], ["Gem_val200"], ["Didarod"], ["Chest", "Apple"], ["Gem_val200", "Gem_2"],
                ["Spike_invisible"], ["Didarod", "Gem_2"]],
    "locked_secrets": [["Chest", "Gem_val200"], ["Didarod"], ["Gem_val200", "Gem_val200"]],
    "secrets_special": [["Spike_invisible", "Chest"], ["Chest", "Gem_2"]],
    "side_room_npc": [["Editor_npc"], ["Editor_npc", "Apple"]],
    "dovovi": [["Dovovi_block_number"]],
    "giant_gem": [["Gem_big_1"]],
    "genie": [["Chest"]],
    "genie_lamp_final": [["Gem_big_2"]],
    "super_skeleton": [["Skeleton"]],
    "blueprint": [["Blueprint"]],
    "owl": [["Editor_owl"], ["Editor_owl_on_chest", "Chest"], ["Editor_owl"], ["Editor_owl", "Gem_val200"]],
}


# Rooms per category of a theme. A run takes up to about 8 sections a stage over three stages and
# passes over chunks it already used, so the main-path categories hold enough for a whole run.
COUNTS = {
    "vertical": 12, "downthrust": 7, "horizontal": 4, "top_connection": 4, "bottom_connection": 4,
    "bonus_stage": 2, "special_section": 5, "stage_1_vertical": 7, "stage_1_other": 3,
}


def side_exits_for(i):
    # Every sixth room has an always open side exit; the others take the three cracked sets in turn.
    if i % 6 == 5:
        return [(i % 2 == 0, HIGH_SIDE_EXIT_ROW, "exit_side_5_open")]
    return SIDE_EXIT_SETS[i % len(SIDE_EXIT_SETS)]


def theme_rooms(set_name, prefix, themed, extras):
    rooms = []

    def add(category, room):
        rooms.append((prefix + category, room))

    def name(category, i):
        return "%s_%s_%d" % (short, category, i + 1)

    short = prefix.rstrip("_").split("/")[-1]
    for i in range(COUNTS["vertical"]):
        add("vertical", vertical(name("vertical", i), side_exits_for(i), extras=themed if i % 3 == 0 else []))
    for i in range(COUNTS["horizontal"]):
        add("horizontal", horizontal(name("horizontal", i), exit_x=8 if i % 2 else None))
    for i in range(COUNTS["top_connection"]):
        add("top_connection", top_connection(name("top_connection", i), 8 + 4 * (i % 3), SIDE_EXIT_SETS[i % 3][:1]))
    for i in range(COUNTS["bottom_connection"]):
        add("bottom_connection", bottom_connection(name("bottom_connection", i)))
    for i in range(COUNTS["downthrust"]):
        add("downthrust", downthrust(name("downthrust", i), SIDE_EXIT_SETS[i % 3]))
    add("boss", closing_room("%s_boss_1" % short, ["Bossman"]))
    add("boss_cooldown", closing_room("%s_boss_cooldown_1" % short, ["Apple", "Gem_2"]))
    add("boss_connection", closing_room("%s_boss_connection_1" % short, ["Gem_2"]))
    for i in range(COUNTS["bonus_stage"]):
        add("bonus_stage", vertical(name("bonus_stage", i), SIDE_EXIT_SETS[i % 3], gems=12 + i, walkers=0, flyers=0))
    # Main-element rooms of every main-path category; the hive's first stage has its own categories.
    for stage, elements in enumerate(MAIN_ELEMENTS[set_name], start=1):
        if not elements:
            continue
        pre = "stage_1_" if set_name == "hive" and stage == 1 else ""
        tag = "%s_main_%d" % (short, stage)
        for i in range(MAIN_VERTICALS.get((set_name, stage), 3)):
            add(pre + "vertical", vertical("%s_%svertical_%d" % (tag, pre, i + 1), SIDE_EXIT_SETS[(stage + i) % 3],
                                           extras=elements))
        for i in range(3 if set_name == "magic_landfill" else 1):
            add(pre + "top_connection", top_connection("%s_%stop_connection_%d" % (tag, pre, i + 1), 8 + 4 * i,
                                                       SIDE_EXIT_SETS[i % 3][:1], elements=elements))
        add(pre + "bottom_connection", bottom_connection("%s_%sbottom_connection" % (tag, pre), elements=elements))
        add(pre + "horizontal", horizontal("%s_%shorizontal" % (tag, pre), elements=elements))
    for category, contents in SIDE_CATEGORY_CONTENTS.items():
        if category in ("side_room_npc", "blueprint", "genie_lamp_final", "owl"):
            continue
        for i, c in enumerate(contents):
            add(category, side_room(name(category, i), c))
    for category, kind in extras.items():
        if kind == "side":
            for i, c in enumerate(SIDE_CATEGORY_CONTENTS[category]):
                add(category, side_room(name(category, i), c))
        elif kind == "owl":
            for i, c in enumerate(SIDE_CATEGORY_CONTENTS["owl"]):
                add(category, side_room(name(category, i), c))
        elif kind == "vertical":
            for i in range(COUNTS["special_section"]):
                add(category, vertical(name(category, i), SIDE_EXIT_SETS[i % 3]))
        elif kind == "vertical3":
            for i in range(COUNTS["stage_1_vertical"]):
                add(category, vertical(name(category, i), side_exits_for(i)))
        elif kind == "horizontal":
            for i in range(COUNTS["stage_1_other"]):
                add(category, horizontal(name(category, i), exit_x=8 if i % 2 else None))
        elif kind == "top_connection":
            for i in range(COUNTS["stage_1_other"]):
                add(category, top_connection(name(category, i), 10 + 2 * i))
        elif kind == "bottom_connection":
            for i in range(COUNTS["stage_1_other"]):
                add(category, bottom_connection(name(category, i)))
    return rooms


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


def bone(room, x0, y0, x1, y1):
    # Bone blocks stand in empty cells: they are the wall there.
    room.fill("t", x0, y0, x1, y1, "-")
    room.fill("g", x0, y0, x1, y1, BONE)


def maze_room(name, contents=(), exits=(), entrance="side"):
    """A maze room that leads on: a side room whose narrow exits are plugged with bone."""
    room = side_room(name, contents, exits=exits, entrance=entrance)
    for where in exits:
        if where == "left":
            bone(room, MAZE_LEFT_PLUG_X, SIDE_ENTRANCE_ROW, MAZE_LEFT_PLUG_X, SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1)
        elif where == "right":
            bone(room, MAZE_RIGHT_PLUG_X, SIDE_ENTRANCE_ROW, MAZE_RIGHT_PLUG_X,
                 SIDE_ENTRANCE_ROW + SIDE_OPENING_ROWS - 1)
        else:
            bone(room, where, MAZE_DOWN_PLUG_Y, where + NARROW - 1, MAZE_DOWN_PLUG_Y)
    return room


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
    if ambush:
        for wx in (15, 17):
            room.put("g", wx, 12, "Enemy_walker")
        return room
    gx0, gy0, gx1, gy1 = MAZE_GUARD
    bone(room, gx0, gy0, gx1, gy1)
    bone(room, 22, 14, 23, 16)                 # a bone wall across the tunnel
    if super_skeleton:
        room.put("g", 16, 17, "Super_skeleton")
    return room


def shared_rooms():
    rooms = []
    rooms.append(("side_room_shared", side_room("shared_secret_1", ["Chest"])))
    rooms.append(("side_room_shared", side_room("shared_secret_2", ["Gem_val200", "Apple"])))
    rooms.append(("side_room_npc_shared", side_room("shared_npc_1", ["Editor_npc"])))
    rooms.append(("side_room_special_shared", side_room("shared_special_1", ["Spike_invisible"])))
    for i in range(6):
        rooms.append(("crystal_core/crystal_core_vertical",
                      vertical("crystal_core_vertical_%d" % (i + 1), SIDE_EXIT_SETS[i % 3])))
    tower = "tower_of_dusk/tower_of_dusk_vertical"
    rooms.append((tower, start_room("tower_of_dusk_00_start")))
    for i in range(3):
        rooms.append((tower, vertical("tower_of_dusk_dig_%d" % (i + 1), h=24)))
    for i in range(2):
        rooms.append((tower, downthrust("tower_of_dusk_bop_%d" % (i + 1))))
        rooms.append((tower, downthrust("tower_of_dusk_verava_bop_%d" % (i + 1))))
    maze = "maze_levels/"
    # Entry 0 once the super skeleton is out, entry 1 (with him behind the guard blocks) before.
    rooms.append((maze + "start", maze_start_room("maze_start_1", ["Chest"])))
    rooms.append((maze + "start", maze_start_room("maze_start_2", ["Gem_2"], super_skeleton=True)))
    for i in range(2):
        rooms.append((maze + "normal_top_entrance",
                      maze_room("maze_normal_top_%d" % (i + 1), ["Gem_2"] * (i + 1),
                                exits=["left", "right", MAZE_DOWN_EXIT_X], entrance="top")))
        rooms.append((maze + "normal_side_entrance",
                      maze_room("maze_normal_side_%d" % (i + 1), ["Gem_2"] * (i + 1),
                                exits=["right", MAZE_DOWN_EXIT_X])))
    # Wrong paths and the maze's ends lead nowhere further.
    rooms.append((maze + "wrong_path_top_entrance", side_room("maze_wrong_path_top_1", ["Skeleton"], entrance="top")))
    rooms.append((maze + "wrong_path_side_entrance", side_room("maze_wrong_path_side_1", ["Skeleton"])))
    rooms.append((maze + "end_top_entrance", side_room("maze_end_top_1", ["Chest"], entrance="top")))
    rooms.append((maze + "end_side_entrance", side_room("maze_end_side_1", ["Chest"])))
    rooms.append((maze + "ambush", maze_start_room("maze_ambush_1", ["Gem_2"], ambush=True)))
    genie = "genie_levels/"
    rooms.append((genie + "boss", closing_room("genie_boss_1", ["Editor_genie_boss_passive"])))
    rooms.append((genie + "boss", closing_room("genie_boss_2", ["Editor_genie_boss_two_arms", "Gem_2"])))
    rooms.append((genie + "boss_alt", closing_room("genie_boss_alt_1", ["Editor_genie_boss_elec_pair"])))
    for i in range(2):
        rooms.append(("magic_bag_rooms", side_room("magic_bag_room_%d" % (i + 1), ["Chest"] * (i + 1))))
    # Five patterns: the conveyor boss takes them in pairs after the first.
    for i in range(5):
        rooms.append(("conveyor_dirt_patterns", conveyor_pattern("conveyor_pattern_%d" % (i + 1), 0.1 + 0.08 * i)))
    return rooms


def root_rooms():
    rooms = [
        start_room("lvl_start"),
        start_room("lvl_start_stage", ["Gem_2"]),
        start_room("lvl_start_tutorial", ["Sign_mushroom"], h=32, floor=26),
        start_room("lvl_start_relic_room", ["Chest"], h=32, floor=26),
        start_room("lvl_start_crystal_core", ["Gem_2", "Gem_2"]),
        decision_room("lvl_end_of_stage"),
        decision_room("lvl_end_of_stage_blocked", ["Gem_2"]),
        decision_room("lvl_end_of_stage_blocked_blueprint", ["Blueprint"]),
        decision_room("lvl_end_of_stage_locked", ["Chest_locked"]),
        decision_room("lvl_end_of_stage_relics", ["Chest"]),
        closing_room("lvl_vault_entrance", ["Gem_2"]),
        closing_room("lvl_crystal_core_end", ["Gem_2", "Gem_2"]),
        closing_room("lvl_tomb_room", ["Chest"]),
        closing_room("black_zirove_boss", ["Bossman"], h=30),
        overworld_pit("lvl_overworld_pit"),
        hub_shop("lvl_shop", extras=["Didarod"]),
        hub_room("lvl_overworld_left", 65, entrance="right", extras=["Sign_mushroom"]),
        hub_room("lvl_overworld_guild", 65, entrance="top", exit_right=True, roofed=True, extras=["Editor_npc"]),
        hub_room("lvl_overworld_guild_secret", 34, roofed=True, extras=["Chest"]),
    ]
    return [("", r) for r in rooms]


RELIC_ROOMS = ["vorel_smelt_relic_mobilegear", "vorel_water_relic_icewand", "pellow_smelt_coffer",
               "vorel_mushroom_relic_ghostcast", "pellow_mushroom_blitzsharpener", "pellow_mushroom_windwand",
               "vorel_water_relic_bubblefrog"]


def special_rooms():
    rooms = []
    lists = {"relicChallengeRooms": [], "tutorialRooms": [], "armourerAmbushRooms": [], "sacrificeRooms": [],
             "flyByRooms": []}
    for name in RELIC_ROOMS:
        rooms.append(vertical(name, extras=["Chest"], walkers=0, flyers=0))
        lists["relicChallengeRooms"].append(name)
    for i in range(4):
        rooms.append(vertical("tutorial_%d" % (i + 1), gems=3 + i, walkers=1 if i >= 2 else 0, flyers=0,
                              islands=1, extras=["Sign_mushroom"]))
        lists["tutorialRooms"].append("tutorial_%d" % (i + 1))
    rooms.append(side_room("tutorial_5_side_room", ["Chest"]))
    lists["tutorialRooms"].append("tutorial_5_side_room")
    rooms.append(side_room("armourer_ambush", ["Editor_npc"], walkers=2))
    lists["armourerAmbushRooms"].append("armourer_ambush")
    rooms.append(side_room("sacrifice_room", ["Editor_npc"], exits=["right"]))
    lists["sacrificeRooms"].append("sacrifice_room")
    for name in ("flyby_ridur_1", "flyby_ridur_2", "flyby_credits_1", "flyby_credits_2", "flyby_ridur_smelt_ambush"):
        rooms.append(vertical(name, walkers=0, flyers=0))
        lists["flyByRooms"].append(name)
    return [("special", r) for r in rooms], lists


def write(root, folder, room):
    path = os.path.join(root, folder, room.name + ".xml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(room.xml())


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "levels")
    count = 0
    for set_name, prefix, themed, extras in THEMES:
        for folder, room in theme_rooms(set_name, prefix, themed, extras):
            write(root, folder, room)
            count += 1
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
    print("make_rooms: wrote %d rooms under %s" % (count, root))


if __name__ == "__main__":
    main()
