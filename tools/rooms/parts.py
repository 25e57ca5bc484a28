"""The fixed parts of rooms: shells, openings, cracked side exits, portal pairs, pockets."""
from .room import *  # noqa: F401,F403  (the grid's names and sizes)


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
    """A side exit behind a cracked wall: breakable wall over the side wall's width and one column
    more, the crack overlays on that inner column. The cracks of the two sides stand in mirrored
    columns (4 and 27), so that in the room as drawn or mirrored one side's cracks are in column 4,
    where a room forced to a simple crack looks for them."""
    if right:
        x0, x1, crack_x, exit_x = room.w - SIDE_WALL - 1, room.w - 1, room.w - SIDE_WALL - 1, room.w - 1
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
        if name == "MagicBook":
            # A pile of the book's pages lies on its tile.
            room.put("a", x, y, "Editor_magic_book_page_pile_blue")


def pocket(room, x, y, w, h, contents):
    """A dug-out pocket (empty cells) with its contents standing on the pocket's floor."""
    room.fill("t", x, y, x + w - 1, y + h - 1, "-")
    for i, name in enumerate(contents):
        room.put("g", x + 1 + 2 * i, y + h - 1, name)
