"""What every composed room must hold before it is written: the entrance reaches every exit, dirt
is most of what can be dug, enemies stand in the open, and no two rooms of a category look alike.
A layout that fails is thrown away and composed again from the next seed."""
from .room import WALL, CRACK_WALL, DIRT

# The hero's jump, in editor tiles, taken lower than his template's so a passing room is passable.
JUMP_TILES = 2
MAX_SHARED_CELLS = 0.67     # of all cells, between two rooms of one theme and category
MIN_DIRT_SHARE = 0.45       # of the cells that are not wall

# Objects that stand in the way like a wall.
SOLID_OBJECTS = ("Hard_dirt", "Bone_block")

# Opening cells: how far each runs and in which direction from its cell.
OPENINGS = {
    "entrance_bottom_24": (24, False), "exit_bottom_24": (24, False),
    "entrance_bottom_5": (5, False), "exit_bottom_5": (5, False),
    "entrance_side_5": (4, True), "exit_side_5": (4, True), "exit_side_5_open": (4, True),
    "exit_side_5_random": (4, True), "exit_side_5_bombable": (4, True),
}


# The genie arena's room type marks: in a room that declares one the owl carries the hero, every flap
# lifting him again, so no rise runs out (walls still stop him).
GENIE_ROOM_TYPES = ("none", "passive", "two_arms", "elec_pair", "lamp_start", "lamp_handle", "lamp_spout",
                    "cage_locked", "cage_unlocked")


def owl_flies(room):
    marks = {"Editor_genie_boss_" + t for t in GENIE_ROOM_TYPES}
    return any(c in marks for row in room.cells["g"] for c in row)


def is_wall_name(t):
    return t.startswith("Tile_16")


def solid(room, x, y):
    """Neither walked through nor dug: walls, the room's outside and slabs."""
    if not (0 <= x < room.w and 0 <= y < room.h):
        return True
    return is_wall_name(room.cells["t"][y][x]) or room.cells["g"][y][x] in SOLID_OBJECTS


def diggable(room, x, y):
    t = room.cells["t"][y][x]
    return t.startswith(DIRT) or t == CRACK_WALL


def openings(room):
    """(cell name, [tiles]) for every opening of the room."""
    found = []
    for y in range(room.h):
        for x in range(room.w):
            name = room.cells["f"][y][x]
            if name not in OPENINGS:
                continue
            length, down = OPENINGS[name]
            tiles = [(x, y + i) if down else (x + i, y) for i in range(length)]
            found.append((name, [(tx, ty) for tx, ty in tiles if 0 <= tx < room.w and 0 <= ty < room.h]))
    return found


def reachable(room, start):
    """Tiles the hero's feet reach from the start tiles by falling, walking, digging down and
    sideways and jumping up to JUMP_TILES over open tiles. Dirt he stands on holds him."""
    def ground(x, y):
        return y + 1 >= room.h or solid(room, x, y + 1) or diggable(room, x, y + 1)

    def open_tile(x, y):
        return 0 <= x < room.w and 0 <= y < room.h and not solid(room, x, y) and not diggable(room, x, y)

    flies = owl_flies(room)
    seen = set(start)
    todo = list(start)
    while todo:
        x, y = todo.pop()
        nxt = []
        if flies:
            nxt += [(x + dx, y + dy) for dx, dy in ((0, -1), (-1, 0), (1, 0)) if open_tile(x + dx, y + dy)]
        if not ground(x, y):
            nxt.append((x, y + 1))
        else:
            if y + 1 < room.h and diggable(room, x, y + 1):
                nxt.append((x, y + 1))
            for dx in (-1, 1):
                if not solid(room, x + dx, y):   # he stands a tile tall
                    nxt.append((x + dx, y))
            for k in range(1, JUMP_TILES + 1):
                if not open_tile(x, y - k):
                    break
                nxt.append((x, y - k))
                for dx in (-1, 1):
                    if not solid(room, x + dx, y - k):
                        nxt.append((x + dx, y - k))
        for p in nxt:
            px, py = p
            if 0 <= px < room.w and 0 <= py < room.h and p not in seen and not solid(room, px, py):
                seen.add(p)
                todo.append(p)
    return seen


def unreached_exits(room):
    """The hero starts on the entrance cell's own tile; a top or bottom exit is met on its cell's
    tile, a side exit anywhere in its opening (he jumps up inside it)."""
    ops = openings(room)
    start = [tiles[0] for name, tiles in ops if name.startswith("entrance")][:1]
    if not start:
        return []
    seen = reachable(room, start)
    unreached = []
    for name, tiles in ops:
        if name.startswith("entrance"):
            continue
        side = OPENINGS[name][1]
        if not any(t in seen for t in (tiles if side else tiles[:1])):
            unreached.append(name)
    return unreached


# The same walk on the grid's cells (two by two to a tile), as the game's room check takes it: the hero
# two cells tall, through dirt as he digs, a jump of JUMP_CELLS, and an exit met near its cell's tile.
JUMP_CELLS = 8          # his template's full jump is nine cells
OPEN, WALL_CELL, BREAKABLE, DIRT_CELL, HARD, THING = ".", "#", "%", "d", "x", "o"
# Objects that may take their cell in the grid; taken as blocking it.
BLOCKING_THINGS = ("Bone_block", "Dirt_pile", "Water_wheel", "Production_line", "Hive_spitter_hole",
                   "Conveyor_roller", "Coal_pile", "Boulder", "Chest", "Didarod", "Dovovi", "Gem_big", "Editor_npc",
                   "Weight_block", "Sand_block", "Smelt_moving_block", "Triggered_block", "Path_door",
                   "Fountain_hole", "BubbleBlock", "ridur cannon", "Beetle_hole", "Grub_burrow")


def cell_grid(room):
    cells = []
    for cy in range(2 * room.h):
        row = []
        for cx in range(2 * room.w):
            t, g = room.cells["t"][cy // 2][cx // 2], room.cells["g"][cy // 2][cx // 2]
            if is_wall_name(t):
                row.append(WALL_CELL)
            elif t == CRACK_WALL:
                row.append(BREAKABLE)
            elif t.startswith(DIRT):
                row.append(HARD if g == "Hard_dirt" else DIRT_CELL)
            elif g.startswith(BLOCKING_THINGS):
                row.append(THING)
            else:
                row.append(OPEN)
        cells.append(row)
    return cells


def cell_unreached_exits(room, jump=JUMP_CELLS):
    markers = [(room.cells["f"][y][x], x, y) for y in range(room.h) for x in range(room.w)
               if room.cells["f"][y][x].startswith(("entrance_", "exit_"))]
    entrance = next((m for m in markers if m[0].startswith("entrance_")), None)
    exits = [m for m in markers if m[0].startswith("exit_")]
    if not entrance or not exits:
        return []
    g = cell_grid(room)
    w, h = 2 * room.w, 2 * room.h
    _, ex, ey = entrance
    tile = [(2 * ex + dx, 2 * ey + dy) for dy in (0, 1) for dx in (0, 1)]
    flat = [c for row in g for c in row]
    blocked = [c in (WALL_CELL, HARD, THING) for c in flat]

    def fits(x, y):
        return 0 <= x < w and 0 <= y < h and not blocked[y * w + x] and not (y > 0 and blocked[(y - 1) * w + x])

    starts = [c for c in tile if fits(*c)] or tile
    for x, y in starts:
        flat[y * w + x] = OPEN
        blocked[y * w + x] = False
    ground = [y + 1 < h and flat[(y + 1) * w + x] != OPEN for y in range(h) for x in range(w)]
    diggable_below = [y + 1 < h and flat[(y + 1) * w + x] in (DIRT_CELL, BREAKABLE) for y in range(h) for x in range(w)]
    flies = owl_flies(room)
    layers = jump + 1
    seen = bytearray(w * h * layers)
    reached = bytearray(w * h)
    todo = []

    def push(x, y, j):
        if not fits(x, y):
            return
        i = y * w + x
        if flies or ground[i]:
            j = jump
        k = i * layers + j
        if seen[k]:
            return
        seen[k] = 1
        reached[i] = 1
        todo.append((x, y, j))

    for x, y in starts:
        push(x, y, jump if ground[y * w + x] else 0)
    while todo:
        x, y, j = todo.pop()
        i = y * w + x
        if ground[i]:
            push(x - 1, y, jump)
            push(x + 1, y, jump)
            if diggable_below[i]:
                push(x, y + 1, 0)
        if j > 0:
            push(x, y - 1, j - 1)
            push(x - 1, y - 1, j - 1)
            push(x + 1, y - 1, j - 1)
            push(x - 1, y, j - 1)
            push(x + 1, y, j - 1)
        if not ground[i]:
            push(x, y + 1, 0)
            push(x - 1, y + 1, 0)
            push(x + 1, y + 1, 0)
    return [name for name, x, y in exits
            if not any(0 <= cx < w and 0 <= cy < h and reached[cy * w + cx]
                       for cy in range(2 * y - 1, 2 * y + 3) for cx in range(2 * x - 1, 2 * x + 3))]


def dirt_share(room):
    open_cells = dirt = 0
    for y in range(room.h):
        for x in range(room.w):
            t = room.cells["t"][y][x]
            if is_wall_name(t) or t == CRACK_WALL:
                continue
            open_cells += 1
            dirt += 1 if t.startswith(DIRT) else 0
    return dirt / open_cells if open_cells else 1.0


def shared_cells(a, b):
    """The share of cells two rooms of one size hold alike on their tile layer."""
    if (a.w, a.h) != (b.w, b.h):
        return 0.0
    same = sum(1 for y in range(a.h) for x in range(a.w) if a.cells["t"][y][x] == b.cells["t"][y][x])
    return same / (a.w * a.h)


ENEMY_PREFIXES = ("Enemy_walker", "Enemy_flyer")


def enemies_in_walls(room):
    return [(x, y) for y in range(room.h) for x in range(room.w)
            if room.cells["g"][y][x].startswith(ENEMY_PREFIXES) and room.cells["t"][y][x] != "-"]


def faults(room, others=(), min_dirt=MIN_DIRT_SHARE):
    """Why the room cannot ship, or an empty list. The walk on the cells, the dearest check, comes
    last and only for a room that passes the others."""
    found = ["exit %s not reached" % name for name in unreached_exits(room)]
    if min_dirt and dirt_share(room) < min_dirt:
        found.append("dirt %.2f of the open cells" % dirt_share(room))
    if enemies_in_walls(room):
        found.append("enemy in a wall at %s" % (enemies_in_walls(room)[0],))
    for other in others:
        share = shared_cells(room, other)
        if share > MAX_SHARED_CELLS:
            found.append("%.2f of its cells alike with %s" % (share, other.name))
    if not found:
        found += ["exit %s not reached on the cells" % name for name in cell_unreached_exits(room)]
    return found
