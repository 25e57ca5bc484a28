"""One room's cells on the editor grid and the chunk file written from them."""
import random

# Layers are written in this order; the importer reads "f" last, after the cracks on "a".
LAYERS = ["t", "g", "a", "f", "h"]

WALL = "Tile_16"
CRACK_WALL = "Tile_destructible"
CRACK = "Wall_crack"
DIRT = "Tile_dig"

VERTICAL_W, VERTICAL_H = 32, 28
# The tower's sections are a column wider (528 units): its right platform rows end on the far border.
TOWER_W = 33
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
        # Cells the composed layout must leave as they are: openings and the dirt in front of them.
        self.keep = set()
        self.cells = {layer: [["-"] * w for _ in range(h)] for layer in LAYERS}
        self.connections = []   # (sx, sy, mx, my): objects the importer joins, such as portal pairs
        self.paths = []         # (x, y, [(px, py), ...]): the way the object on tile (x, y) travels
        self.attempt = 0
        self.unlaid = []        # features that found no room in this layout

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
        lines.extend('  <path x="%d" y="%d" pts="%s" />' % (x, y, "".join("[%d,%d]" % p for p in points))
                     for x, y, points in self.paths)
        lines.extend('  <conn sx="%d" sy="%d" mx="%d" my="%d"/>' % c for c in self.connections)
        lines.append("</level>")
        return "\n".join(lines) + "\n"

