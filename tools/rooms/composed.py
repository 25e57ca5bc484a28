"""Room kinds composed from motifs: the main-path sections, downthrust halls, connections,
horizontal rooms and side rooms of every theme. Each keeps its category's size and openings; its
inside is layout number `index` of the theme, drawn from the committed seed and the room's name.
A layout that fails a check (see checks.py) is composed again from the next attempt's seed."""
import random

from .dovovi import place_challenge
from . import checks
from .motifs import Composer, compose, FLYER
from .features import lay_features
from .parts import *  # noqa: F401,F403

SEED = "burrowmere-rooms-2026-12"
ATTEMPTS = 200


def keep_rect(room, x0, y0, x1, y1):
    for y in range(max(0, y0), min(room.h - 1, y1) + 1):
        for x in range(max(0, x0), min(room.w - 1, x1) + 1):
            room.keep.add((x, y))


def keep_openings(room):
    """The dirt in front of every opening stays, so each is met on solid ground."""
    for name, tiles in checks.openings(room):
        (x, y) = tiles[0]
        if name.startswith("exit_side") or name.startswith("entrance_side"):
            inner = (OPENING_X, OPENING_X + 3) if x == 0 else (room.w - OPENING_X - 4, room.w - OPENING_X - 1)
            keep_rect(room, min(x, inner[0]), y - 1, max(x, inner[1]), y + SIDE_OPENING_ROWS)
        elif len(tiles) == NARROW:
            if y == 0:
                keep_rect(room, x - 1, 0, x + NARROW, SIDE_WALL + 1)
            else:
                keep_rect(room, x - 1, room.h - SIDE_WALL - 2, x + NARROW, room.h - 1)


def build(name, w, h, shell, region, index, theme, category_rooms, min_dirt=checks.MIN_DIRT_SHARE, fill=None,
          targets=None):
    """Composes the room until it passes its checks. shell(room) cuts the fixed parts; fill(room,
    composer) lays the inside; targets(room) names tiles the entrance must reach besides the exits."""
    last = []
    for attempt in range(ATTEMPTS):
        room = Room(name, w, h)
        room.rng = random.Random("%s/%s/%d" % (SEED, name, attempt))
        room.attempt = attempt
        shell(room)
        keep_openings(room)
        fill(room, Composer(room, room.rng, region))
        last = checks.faults(room, category_rooms, min_dirt)
        last += ["no room for its %s" % name for name in room.unlaid]
        if targets:
            seen = checks.reachable(room, [t for n, tiles in checks.openings(room) if n.startswith("entrance")
                                           for t in tiles if not checks.solid(room, *t)])
            for x, y in targets(room):
                if (x, y) not in seen:
                    last.append("%s at %d,%d not reached" % (room.cells["g"][y][x], x, y))
        if not last:
            category_rooms.append(room)
            return room
    raise SystemExit("make_rooms: no layout of %s passes its checks: %s" % (name, "; ".join(last)))


def main_path_shell(room, side_exits, top="wide", bottom="wide", narrow_x=12):
    vertical_shell(room)
    if top == "wide":
        wide_top_entrance(room)
    else:
        # A thin roof: the way in is the narrow opening.
        room.fill("t", 0, 0, room.w - 1, RIM - 1, WALL)
        narrow_top_entrance(room, narrow_x)
    if bottom == "wide":
        wide_bottom_exit(room)
    for right, row, cell in side_exits:
        if cell == "exit_side_5_open":
            room.put("f", side_opening(room, right, row), row, cell)
        else:
            cracked_side_exit(room, right, row, cell)


def main_region(h, top=0):
    return (OPENING_X, top, OPENING_X + WIDE - 1, h - 1)


def vertical(name, index, theme, category_rooms, side_exits=(), extras=(), h=VERTICAL_H, walkers=1, flyers=1,
             gems=4, min_dirt=checks.MIN_DIRT_SHARE, stone=True, features=(), w=VERTICAL_W):
    """A main-path section: wide top entrance, wide bottom exit, optional side exits given as
    (right, row, cell), the stage's elements in its dirt. Without stone: dirt and hollows only (the
    tutorial's sections, dug straight down)."""
    region = main_region(h)

    def fill(room, c):
        place_elements(room, list(extras), region[0] + 1, region[1], region[2] - 1, region[3])
        compose_into(room, c, index, theme, walkers, flyers, gems, stone, features)

    return build(name, w, h, lambda r: main_path_shell(r, side_exits), region, index, theme,
                 category_rooms, min_dirt, fill)


def compose_into(room, c, index, theme, walkers, flyers, gems, stone=True, features=()):
    # The frame moves on with each attempt, so a refused layout is not met again.
    compose(room, room.rng, (c.x0, c.y0, c.x1, c.y1), index + room.attempt, theme, walkers, flyers, gems,
            stone=stone)
    lay_features(room, (c.x0, c.y0, c.x1, c.y1), features)


def downthrust(name, index, theme, category_rooms, side_exits=(), extras=(), features=(), w=VERTICAL_W):
    """Halls stacked down the room with dirt shelves and stone ledges between them: enemies hang
    in the halls to be bounced on on the way down; extras stand in its dirt."""
    region = main_region(VERTICAL_H)

    def fill(room, c):
        place_elements(room, list(extras), region[0] + 1, region[1], region[2] - 1, region[3])
        y = c.y0 + room.rng.randint(1, 4)
        while y + 3 <= c.y1:
            tall = room.rng.randint(2, 3)
            cx = room.rng.randint(c.x0 + 7, c.x1 - 7)
            rx = room.rng.randint(5, 11)
            c.blob(cx, y + tall, rx, tall, c.carve)
            # A shelf in the hall: dirt, a stone ledge or a hard-dirt slab.
            sx = room.rng.randint(max(c.x0, cx - rx), max(c.x0, min(c.x1 - 6, cx + rx - 4)))
            kind = room.rng.random()
            floor = y + 2 * tall
            for x in range(sx, min(c.x1, sx + room.rng.randint(3, 6)) + 1):
                if kind < 0.3:
                    c.wall(x, floor)
                elif c.is_air(x, floor):
                    c.dirt(x, floor)
            if kind > 0.8:
                c.slab(sx, floor + 1)
            hall_y = y + tall
            spots = [x for x in range(cx - rx, cx + rx + 1) if c.inside(x, hall_y) and c.is_air(x, hall_y)
                     and c.bare(x, hall_y)]
            if spots:
                c.put(room.rng.choice(spots), hall_y, FLYER)
            y += 2 * tall + room.rng.randint(1, 4)
        c.side_bumps(room.rng.randint(4, 9))
        c.boulders(room.rng.randint(1, 3))
        c.hollow_out(room.rng.uniform(0.5, 0.58))
        c.gem_vein()
        if room.rng.random() < 0.5:
            c.gem_shape()
        c.gems(room.rng.randint(2, 4))
        lay_features(room, (c.x0, c.y0, c.x1, c.y1), features)

    return build(name, w, VERTICAL_H, lambda r: main_path_shell(r, side_exits), region, index, theme,
                 category_rooms, fill=fill)


def bottom_connection(name, index, theme, category_rooms, elements=(), right=True, features=()):
    # The main path turns sideways: wide top entrance, a plain side exit, no way down.
    row = VERTICAL_H - SIDE_WALL - SIDE_OPENING_ROWS

    def shell(room):
        vertical_shell(room)
        room.fill("t", 0, room.h - RIM, room.w - 1, room.h - 1, WALL)
        wide_top_entrance(room)
        open_side_exit(room, right=right, row=row)

    region = (OPENING_X, 0, OPENING_X + WIDE - 1, VERTICAL_H - RIM - 1)

    def fill(room, c):
        place_elements(room, list(elements), c.x0 + 1, c.y0, c.x1 - 1, row - 1)
        compose_into(room, c, index, theme, 1, 0, 4, features=features)

    return build(name, VERTICAL_W, VERTICAL_H, shell, region, index, theme, category_rooms, fill=fill)


def top_connection(name, index, theme, category_rooms, x=12, side_exits=(), elements=(), features=()):
    # Entered from a horizontal room's narrow bottom exit, back to the wide main column.
    region = main_region(VERTICAL_H, RIM)

    def fill(room, c):
        place_elements(room, list(elements), c.x0 + 1, c.y0, c.x1 - 1, c.y1)
        compose_into(room, c, index, theme, 1, 1, 4, features=features)

    return build(name, VERTICAL_W, VERTICAL_H, lambda r: main_path_shell(r, side_exits, top="narrow", narrow_x=x),
                 region, index, theme, category_rooms, fill=fill)


# Side and horizontal rooms: a thin stone rim round a wide cave (the openings are cut 4 deep).
RIM = 2


def cave_shell(room):
    room.fill("t", 0, 0, room.w - 1, room.h - 1, WALL)
    room.fill("t", RIM, RIM, room.w - 1 - RIM, room.h - 1 - RIM, DIRT)


def cave_region(room_w):
    return (RIM, RIM, room_w - RIM - 1, SIDE_H - RIM - 1)


def rim_bumps(room, c):
    """Stone bulges off the rim, so no two caves share an outline."""
    for _ in range(room.rng.randint(3, 7)):
        side = room.rng.randint(0, 3)
        length = room.rng.randint(2, 5)
        depth = room.rng.randint(1, 2)
        if side < 2:
            x = room.rng.randint(c.x0, c.x1 - length)
            y0 = c.y0 if side == 0 else c.y1 - depth + 1
            c.rect(x, y0, x + length - 1, y0 + depth - 1, c.wall)
        else:
            y = room.rng.randint(c.y0, c.y1 - length)
            x0 = c.x0 if side == 2 else c.x1 - depth + 1
            c.rect(x0, y, x0 + depth - 1, y + length - 1, c.wall)


def horizontal(name, index, theme, category_rooms, exit_x=None, w=SIDE_W, elements=(), features=()):
    # Side entrance on the left, narrow exit down on the far side.
    def shell(room):
        cave_shell(room)
        side_entrance(room)
        narrow_bottom_exit(room, exit_x if exit_x is not None else w - SIDE_WALL - NARROW - 2)

    region = cave_region(w)

    def fill(room, c):
        rim_bumps(room, c)
        place_elements(room, list(elements), c.x0 + 2, c.y0, c.x1 - 1, c.y1)
        compose_into(room, c, index, theme, 1, 1, 4, features=features)

    return build(name, w, SIDE_H, shell, region, index, theme, category_rooms, fill=fill)


def side_room(name, index, theme, category_rooms, contents=(), walkers=0, gems=2, exits=(), entrance="side",
              challenge=None):
    """A room off the main path: a narrow side entrance (or a narrow top one), a vault holding what
    the room is for and a cave round it. exits: "left", "right" (plain side exits) or an int (the
    column of a narrow bottom exit). challenge: the block numbers of a block challenge, whose vendor
    and blocks then stand in the vault in place of the contents."""
    def shell(room):
        cave_shell(room)
        if entrance == "side":
            side_entrance(room)
        else:
            narrow_top_entrance(room, 14)
        for where in exits:
            if where in ("left", "right"):
                open_side_exit(room, right=where == "right", row=SIDE_ENTRANCE_ROW)
            else:
                narrow_bottom_exit(room, where)

    region = cave_region(SIDE_W)
    placed = []

    def fill(room, c):
        placed.clear()
        rim_bumps(room, c)
        vw = max(6, 2 * len(contents) + 3) + room.rng.randint(0, 4)
        vh = room.rng.randint(3, 5)
        vx = room.rng.randint(c.x0 + 8, c.x1 - vw)
        vy = room.rng.randint(c.y0 + 1, c.y1 - vh - 1)
        c.rect(vx, vy, vx + vw - 1, vy + vh - 1, c.carve)
        c.rect(vx, vy + vh, vx + vw - 1, vy + vh, lambda x, y: c.dirt(x, y) if c.is_air(x, y) else None)
        if challenge:
            place_challenge(room, vx + 1, vy + vh - 1, challenge)
            placed.append((vx + 1, vy + vh - 1))
        for i, cell in enumerate(() if challenge else contents):
            x = vx + 1 + 2 * i
            room.put("g", x, vy + vh - 1, cell)
            placed.append((x, vy + vh - 1))
        compose_into(room, c, index, theme, walkers, 0, gems)

    return build(name, SIDE_W, SIDE_H, shell, region, index, theme, category_rooms, fill=fill,
                 targets=lambda room: list(placed))
