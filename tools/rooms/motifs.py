"""Motifs a room's inside is composed from: caverns and pockets, shafts and zig-zag descents, ledges
and overhangs, gem veins and gem pictures in the dirt, hard-dirt slabs, dirt piles, the theme's own
pockets and enemies standing on floors. Each layout picks a frame (the big shapes) and lays the
small motifs over it; every motif keeps off the room's openings and the dirt in front of them."""
from .room import WALL, DIRT

GEM = "Gem_2"
GEM_SHAPE = "Gem_dirt_shape"
HARD = "Hard_dirt"
PILE = "Dirt_pile"
WALKER = "Enemy_walker"
FLYER = "Enemy_flyer"

# Gem pictures in the dirt, as tile offsets: a diamond, a cross, a heart, a ring and a bar.
GEM_SHAPES = [
    [(1, 0), (0, 1), (1, 1), (2, 1), (1, 2)],
    [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
    [(0, 0), (2, 0), (0, 1), (1, 1), (2, 1), (1, 2)],
    [(0, 0), (1, 0), (2, 0), (0, 1), (2, 1), (0, 2), (1, 2), (2, 2)],
    [(0, 0), (1, 0), (2, 0), (3, 0)],
]


class Composer:
    """Lays motifs into the room's region x0..x1, y0..y1 (inclusive)."""

    def __init__(self, room, rng, region, stone=True):
        self.room = room
        self.rng = rng
        self.x0, self.y0, self.x1, self.y1 = region
        # Without stone the room is dirt and hollows only: a hero digging straight down never stops.
        self.stone = stone

    # ---- cells ------------------------------------------------------------------------------

    def inside(self, x, y):
        return self.x0 <= x <= self.x1 and self.y0 <= y <= self.y1 and (x, y) not in self.room.keep

    def t(self, x, y):
        return self.room.cells["t"][y][x]

    def g(self, x, y):
        return self.room.cells["g"][y][x]

    def is_dirt(self, x, y):
        return 0 <= x < self.room.w and 0 <= y < self.room.h and self.t(x, y) == DIRT

    def is_air(self, x, y):
        return 0 <= x < self.room.w and 0 <= y < self.room.h and self.t(x, y) == "-"

    def bare(self, x, y):
        return all(self.room.cells[layer][y][x] == "-" for layer in ("g", "a", "f"))

    def carve(self, x, y):
        if self.inside(x, y) and self.t(x, y) == DIRT and self.bare(x, y):
            self.room.cells["t"][y][x] = "-"

    def wall(self, x, y):
        # No stone in the first and last two rows: the wide openings run there.
        if self.stone and self.inside(x, y) and self.bare(x, y) and 1 < y < self.room.h - 2:
            self.room.cells["t"][y][x] = WALL

    def dirt(self, x, y):
        if self.inside(x, y) and self.bare(x, y):
            self.room.cells["t"][y][x] = DIRT

    def put(self, x, y, name):
        self.room.cells["g"][y][x] = name

    def rect(self, x0, y0, x1, y1, fn):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                fn(x, y)

    def blob(self, cx, cy, rx, ry, fn):
        """An ellipse, a little ragged at its rim."""
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
                if d <= 1.0 - (0.25 * self.rng.random() if d > 0.6 else 0.0):
                    fn(x, y)

    def rx(self, margin=0):
        return self.pick(self.x0 + margin, self.x1 - margin)

    def ry(self, margin=0):
        return self.pick(self.y0 + margin, self.y1 - margin)

    def pick(self, lo, hi):
        # A region thinner than the margins asks for: its middle line.
        return self.rng.randint(lo, hi) if lo <= hi else (lo + hi) // 2

    # ---- frames: the big shapes -------------------------------------------------------------

    def caverns(self):
        for _ in range(self.rng.randint(2, 3)):
            cx, cy = self.rx(3), self.ry(3)
            rx, ry = self.rng.randint(3, 5), self.rng.randint(1, 2)
            self.blob(cx, cy, rx, ry, self.carve)
            if self.rng.random() < 0.5:
                # A stone lip under part of the cavern's floor.
                y = cy + ry + 1
                x = cx - self.rng.randint(0, rx)
                self.rect(x, y, x + self.rng.randint(2, rx + 1), y, self.wall)

    def zigzag(self):
        """A tunnel three tiles tall winding down from side to side under stone overhangs."""
        left = self.rng.random() < 0.5
        y = self.y0 + self.rng.randint(1, 3)
        span = self.x1 - self.x0
        while y + 3 <= self.y1 - 2:
            length = self.rng.randint(span * 2 // 3, span - 2)
            xs = range(self.x0 + 1, self.x0 + 1 + length) if left else range(self.x1 - 1, self.x1 - 1 - length, -1)
            step = 0
            for x in xs:
                self.rect(x, y, x, y + 2, self.carve)
                step += 1
                if step % self.rng.choice((3, 4)) == 0:
                    y += 1
            # The overhang over the turn.
            end = xs[-1]
            self.rect(min(end, end + (3 if not left else -3)), y - 1, max(end, end + (3 if not left else -3)), y - 1,
                      self.wall)
            left = not left
            y += self.rng.randint(3, 5)

    def shafts(self):
        for _ in range(self.rng.randint(1, 2)):
            x = self.rx(2)
            top = self.ry(1) // 2 + self.y0
            bottom = min(self.y1 - 2, top + self.rng.randint(8, 16))
            self.rect(x, top, x + 2, bottom, self.carve)
            for y in range(top + 2, bottom, self.rng.randint(4, 6)):
                side = self.rng.choice((-1, 1))
                length = self.rng.randint(3, 6)
                xa, xb = (x + 3, x + 2 + length) if side > 0 else (x - length, x - 1)
                self.rect(xa, y, xb, y + 1, self.carve)
                self.rect(xa, y + 2, xb, y + 2, self.wall if self.rng.random() < 0.4 else self.dirt)

    def ledges(self):
        """Stone ledges off the side walls, each with open air over it and dirt under it."""
        right = self.rng.random() < 0.5
        y = self.y0 + self.rng.randint(3, 5)
        while y <= self.y1 - 3:
            length = self.rng.randint(5, 10)
            xa, xb = (self.x1 - length + 1, self.x1) if right else (self.x0, self.x0 + length - 1)
            self.rect(xa, y, xb, y, self.wall)
            self.rect(xa + (0 if right else 1), y - self.rng.randint(2, 3), xb - (1 if right else 0), y - 1, self.carve)
            right = not right
            y += self.rng.randint(4, 7)

    def strata(self):
        """Bands of hard-dirt slabs with gaps, long pockets between them."""
        y = self.y0 + self.rng.randint(3, 6)
        while y + 1 <= self.y1 - 3:
            x = self.x0 + self.rng.randint(0, 3)
            while x + 1 <= self.x1:
                if self.rng.random() < 0.55:
                    self.slab(x, y)
                x += 2 + self.rng.randint(2, 5)
            if y + 4 <= self.y1 - 2 and self.rng.random() < 0.7:
                xa = self.rx(4)
                self.rect(xa - self.rng.randint(2, 5), y + 3, xa + self.rng.randint(2, 5), y + 4, self.carve)
            y += self.rng.randint(6, 8)

    def pillars(self):
        for _ in range(self.rng.randint(2, 3)):
            x, y = self.rx(3), self.ry(4)
            height = self.rng.randint(3, 6)
            self.rect(x - 3, y - height // 2, x + 4, y + height // 2, self.carve)
            self.rect(x, y - height // 2, x + 1, y + height // 2, self.wall)

    def chamber(self):
        """One big round hall with a dirt island in it and a vein round its rim."""
        cx = (self.x0 + self.x1) // 2 + self.rng.randint(-3, 3)
        cy = (self.y0 + self.y1) // 2 + self.rng.randint(-3, 3)
        rx, ry = self.rng.randint(6, 9), self.rng.randint(3, 5)
        self.blob(cx, cy, rx, ry, self.carve)
        self.blob(cx + self.rng.randint(-2, 2), cy + 1, self.rng.randint(1, 3), 1,
                  lambda x, y: self.dirt(x, y) if self.is_air(x, y) else None)
        rim = [(x, y) for y in range(cy - ry - 1, cy + ry + 2) for x in range(cx - rx - 1, cx + rx + 2)
               if self.inside(x, y) and self.is_dirt(x, y) and self.bare(x, y)
               and any(self.is_air(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        self.rng.shuffle(rim)
        for x, y in rim[:self.rng.randint(3, 6)]:
            self.put(x, y, GEM)

    def burrows(self):
        for _ in range(self.rng.randint(6, 9)):
            x, y = self.rx(2), self.ry(2)
            self.rect(x, y, x + self.rng.randint(2, 4), y + self.rng.randint(1, 2), self.carve)

    def stairs(self):
        """A staircase of stone steps down across the room, each step a small landing."""
        right = self.rng.random() < 0.5
        x = self.x0 + 2 if right else self.x1 - 4
        y = self.y0 + self.rng.randint(2, 4)
        while y <= self.y1 - 3:
            self.rect(x, y - 2, x + 3, y - 1, self.carve)
            self.rect(x, y, x + 3, y, self.wall)
            x += 4 if right else -4
            y += 2
            if x < self.x0 + 1 or x + 3 > self.x1 - 1:
                right = not right
                x = min(max(x, self.x0 + 1), self.x1 - 4)
                y += 2

    def side_bumps(self, count):
        """Stone bulging off the side walls: overhangs and shelves along the room's edges."""
        for _ in range(count):
            length, depth = self.rng.randint(2, 6), self.rng.randint(1, 3)
            y = self.ry(2)
            x0 = self.x0 if self.rng.random() < 0.5 else self.x1 - depth + 1
            self.rect(x0, y, x0 + depth - 1, y + length - 1, self.wall)

    def boulders(self, count):
        """Lumps of stone in the dirt, each a rough blob two or three tiles across."""
        for _ in range(count):
            self.blob(self.rx(2), self.ry(3), self.rng.randint(1, 2), self.rng.randint(0, 1), self.wall)

    def dirt_share(self):
        cells = [self.t(x, y) for y in range(self.y0, self.y1 + 1) for x in range(self.x0, self.x1 + 1)
                 if not self.t(x, y).startswith(WALL)]
        return sum(1 for t in cells if t == DIRT) / max(1, len(cells))

    def hollow_out(self, target):
        """Caverns, pockets and tunnels until dirt is no more than target of the open cells."""
        for _ in range(60):
            if self.dirt_share() <= target:
                return
            kind = self.rng.random()
            if kind < 0.45:
                self.blob(self.rx(2), self.ry(2), self.rng.randint(2, 5), self.rng.randint(1, 3), self.carve)
            elif kind < 0.75:
                x, y = self.rx(1), self.ry(1)
                self.rect(x, y, x + self.rng.randint(2, 5), y + self.rng.randint(1, 2), self.carve)
            else:
                # A tunnel two tiles tall running off sideways and down.
                x, y = self.rx(1), self.ry(2)
                dx = self.rng.choice((-1, 1))
                for _ in range(self.rng.randint(5, 12)):
                    self.rect(x, y, x, y + 1, self.carve)
                    x += dx
                    if self.rng.random() < 0.3:
                        y += 1

    FRAMES = ["caverns", "zigzag", "shafts", "ledges", "strata", "pillars", "chamber", "stairs", "burrows"]

    def frame(self, index):
        getattr(self, self.FRAMES[index % len(self.FRAMES)])()

    # ---- small motifs -----------------------------------------------------------------------

    def slab(self, x, y):
        # A hard-dirt slab covers a 2 x 2 block of dirt; the level joins such blocks into big slabs.
        cells = [(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)]
        if self.stone and all(self.inside(cx, cy) and self.is_dirt(cx, cy) and self.bare(cx, cy) for cx, cy in cells):
            for cx, cy in cells:
                self.put(cx, cy, HARD)

    def slabs(self, count):
        for _ in range(count):
            self.slab(self.rx(1), self.ry(2))

    def gem_vein(self):
        x, y = self.rx(2), self.ry(2)
        dx, dy = self.rng.choice(((1, 1), (-1, 1), (1, 0), (1, -1)))
        for _ in range(self.rng.randint(4, 7)):
            if self.inside(x, y) and self.is_dirt(x, y) and self.bare(x, y):
                self.put(x, y, GEM)
            x += dx
            y += dy if self.rng.random() < 0.7 else 0

    def gem_shape(self):
        shape = self.rng.choice(GEM_SHAPES)
        for _ in range(20):
            x, y = self.rx(2), self.ry(3)
            cells = [(x + dx, y + dy) for dx, dy in shape]
            if all(self.inside(cx, cy) and self.is_dirt(cx, cy) and self.bare(cx, cy) for cx, cy in cells):
                for cx, cy in cells:
                    self.put(cx, cy, GEM_SHAPE)
                return

    def floors(self, width=1):
        """Open tiles standing on dirt or stone with open air over them, and width open tiles
        standing alike from there to the right."""
        spots = []
        for y in range(self.y0 + 1, self.y1):
            for x in range(self.x0, self.x1 - width + 2):
                if all(self.inside(x + i, y) and self.is_air(x + i, y) and self.bare(x + i, y)
                       and self.is_air(x + i, y - 1) and not self.is_air(x + i, y + 1) for i in range(width)):
                    spots.append((x, y))
        return spots

    def piles(self, count):
        spots = self.floors()
        self.rng.shuffle(spots)
        for x, y in spots[:count]:
            self.put(x, y, PILE)

    def walkers(self, count):
        for _ in range(count):
            spots = self.floors(3)
            if not spots:
                # No floor wide enough: dig the walker a den.
                x, y = self.rx(1), self.ry(2)
                if x + 3 > self.x1:
                    continue
                self.rect(x, y, x + 3, y + 1, self.carve)
                self.rect(x, y + 2, x + 3, y + 2, self.dirt)
                spots = [(x, y + 1)] if self.is_air(x + 1, y + 1) else []
            if spots:
                x, y = self.rng.choice(spots)
                self.put(x + 1, y, WALKER)

    def flyers(self, count):
        for _ in range(count):
            spots = [(x, y) for y in range(self.y0 + 1, self.y1) for x in range(self.x0 + 1, self.x1)
                     if all(self.inside(x + dx, y + dy) and self.is_air(x + dx, y + dy) and self.bare(x + dx, y + dy)
                            for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
            if not spots:
                x, y = self.rx(2), self.ry(2)
                self.blob(x, y, 2, 1, self.carve)
                if self.is_air(x, y) and self.bare(x, y):
                    self.put(x, y, FLYER)
                continue
            x, y = self.rng.choice(spots)
            self.put(x, y, FLYER)

    def gems(self, count):
        spots = [(x, y) for y in range(self.y0, self.y1 + 1) for x in range(self.x0, self.x1 + 1)
                 if self.inside(x, y) and self.is_dirt(x, y) and self.bare(x, y)]
        self.rng.shuffle(spots)
        for x, y in spots[:count]:
            self.put(x, y, GEM)

    def den(self, w, h):
        """A pocket of w x h open tiles over a dirt floor, clear of what is there; its top-left."""
        for _ in range(40):
            x, y = self.rng.randint(self.x0, self.x1 - w + 1), self.rng.randint(self.y0 + 1, self.y1 - h - 1)
            tiles = [(x + dx, y + dy) for dx in range(w) for dy in range(h + 1)]
            if all(self.inside(tx, ty) and self.bare(tx, ty) and not self.t(tx, ty).startswith(WALL) for tx, ty in tiles):
                self.rect(x, y, x + w - 1, y + h - 1, lambda cx, cy: self.room.cells["t"][cy].__setitem__(cx, "-"))
                self.rect(x, y + h, x + w - 1, y + h, lambda cx, cy: self.room.cells["t"][cy].__setitem__(cx, DIRT)
                          if self.t(cx, cy) == "-" else None)
                return x, y
        return None

    # ---- the theme's pockets ----------------------------------------------------------------

    def water_stream(self):
        at = self.den(self.rng.randint(4, 7), 3)
        if at:
            x, y = at
            left = self.rng.random() < 0.5
            self.put(x + (0 if not left else self.rng.randint(2, 3)), y, "Water_source_left" if left else "Water_source")

    def water_wheel(self):
        at = self.den(5, 4)
        if at:
            x, y = at
            self.put(x + 2, y + 3, "Water_wheel")
            self.put(x, y, "Water_source")

    def production_line(self):
        at = self.den(18, 3)
        if at:
            x, y = at
            self.put(x, y + 1, "Production_line_mouth")
            self.put(x + 8, y + 1, "Production_line_ridur")
            self.put(x + 17, y + 1, "Production_line_mouth+")

    def hive_holes(self):
        w = self.rng.randint(5, 8)
        at = self.den(w, 2)
        if at:
            x, y = at
            for hx in range(x, x + w, self.rng.randint(2, 3)):
                self.put(hx, y + 1, "Hive_spitter_hole")

    def spike_pocket(self):
        w = self.rng.randint(3, 5)
        at = self.den(w, 2)
        if at:
            x, y = at
            for sx in range(x, x + w):
                self.put(sx, y + 1, "Spike")

    def crystal_cluster(self):
        # Crystals grow as gem pictures round a small hollow.
        at = self.den(3, 2)
        if at:
            x, y = at
            for cx, cy in ((x - 1, y), (x + 3, y), (x - 1, y + 1), (x + 3, y + 1), (x + 1, y + 3)):
                if self.inside(cx, cy) and self.is_dirt(cx, cy) and self.bare(cx, cy):
                    self.put(cx, cy, GEM_SHAPE)

    def heap(self):
        """A landfill heap: dirt piles on a pocket's floor with a slab beside them."""
        w = self.rng.randint(4, 6)
        at = self.den(w, 2)
        if at:
            x, y = at
            for px in range(x, x + w, 2):
                self.put(px, y + 1, PILE)
            self.slab(x + w, y + 1)


# What each theme's rooms hold besides the common motifs (MUSHROOM's are its piles and slabs).
THEME_POCKETS = {
    "mushroom_mines": ["heap", "spike_pocket"],
    "smeltworks": ["production_line", "spike_pocket", "heap"],
    "water": ["water_stream", "water_wheel"],
    "hive": ["hive_holes", "spike_pocket"],
    "magic_landfill": ["heap", "heap", "spike_pocket"],
    "dk_castle": ["production_line", "spike_pocket"],
    "crystal_core": ["crystal_cluster", "spike_pocket"],
    "tower_of_dusk": ["heap"],
}


def compose(room, rng, region, index, theme, walkers=1, flyers=1, gems=4, pockets=1, stone=True):
    """Fills the region's dirt with layout number index of the theme."""
    c = Composer(room, rng, region, stone)
    if not stone:
        pockets = 0
    c.frame(index)
    if rng.random() < 0.4:
        c.frame(index + rng.randint(2, 6))   # a second frame over the first for mixed rooms
    c.side_bumps(rng.randint(4, 9))
    # The crystal core's stone and dirt share one blue, so a lump of stone out in its dirt does not
    # read as stone: there the stone keeps to the walls' bumps and the frame's ledges.
    if theme != "crystal_core":
        c.boulders(rng.randint(2, 4))
    c.hollow_out(rng.uniform(0.6, 0.68))
    kinds = THEME_POCKETS.get(theme, ["heap"])
    for i in range(pockets):
        getattr(c, kinds[(index + i) % len(kinds)])()
    c.slabs(rng.randint(0, 3))
    for _ in range(rng.randint(0, 2)):
        c.gem_vein()
    if rng.random() < 0.5:
        c.gem_shape()
    c.piles(rng.randint(0, 2))
    c.walkers(walkers)
    c.flyers(flyers)
    c.gems(gems)
    return c
