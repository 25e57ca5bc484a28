"""Dressing for the rooms with fixed plans: their halls, shafts, wells and placed cells stay where the
game expects them, and the dirt around them takes the motifs the composed rooms use. A dressing that
leaves an exit the plan reached unreached is thrown away and laid again from the next seed."""
import copy
import random

from . import checks
from .composed import keep_openings, keep_rect
from .motifs import Composer, THEME_POCKETS

SEED = "burrowmere-rooms-2026-12/dressed"
ATTEMPTS = 60


def keep_placed(room):
    """Every placed cell keeps its tile and the tiles round it: what stands on a floor keeps the floor."""
    for y in range(room.h):
        for x in range(room.w):
            if any(room.cells[layer][y][x] != "-" for layer in ("g", "a", "f")):
                keep_rect(room, x - 1, y - 1, x + 1, y + 1)


class Dress:
    """What a region of a fixed room may take. Without stone it keeps to dirt (no walls, no slabs),
    without hollows it carves nothing (a room whose open space a test or the hero's start relies on)."""

    def __init__(self, region, gems=2, veins=(0, 1), shape=0.5, slabs=(0, 1), stone=True, hollows=True,
                 caverns=(0, 0), bumps=(0, 0), boulders=(0, 0), piles=(0, 0), pockets=0, theme=None):
        self.region = region
        self.gems, self.veins, self.shape, self.slabs = gems, veins, shape, slabs
        self.stone, self.hollows = stone, hollows
        self.caverns, self.bumps, self.boulders, self.piles = caverns, bumps, boulders, piles
        self.pockets, self.theme = pockets, theme

    def lay(self, room, rng, index):
        c = Composer(room, rng, self.region, self.stone)
        if self.hollows:
            for _ in range(rng.randint(*self.caverns)):
                x, y = c.rx(1), c.ry(1)
                c.blob(x, y, rng.randint(2, 4), rng.randint(0, 1), c.carve)
        if self.stone:
            if self.bumps[1]:
                c.side_bumps(rng.randint(*self.bumps))
            # As in the composed rooms, no loose stone out in the crystal core's dirt.
            if self.boulders[1] and self.theme != "crystal_core":
                c.boulders(rng.randint(*self.boulders))
        if self.hollows and self.stone and self.pockets and self.theme:
            kinds = THEME_POCKETS.get(self.theme, [])
            for i in range(self.pockets if kinds else 0):
                getattr(c, kinds[(index + i) % len(kinds)])()
        if self.stone:
            c.slabs(rng.randint(*self.slabs))
        for _ in range(rng.randint(*self.veins)):
            c.gem_vein()
        if rng.random() < self.shape:
            c.gem_shape()
        if self.piles[1]:
            c.piles(rng.randint(*self.piles))
        c.gems(self.gems)


def placed_reached(room):
    """The placed cells (besides the openings) whose tiles the hero reaches from the entrance."""
    start = [tiles[0] for name, tiles in checks.openings(room) if name.startswith("entrance")][:1]
    seen = checks.reachable(room, start) if start else set()
    return {(x, y, room.cells["g"][y][x]) for (x, y) in seen if room.cells["g"][y][x] != "-"}


def dress(room, parts, keep=(), reach=False):
    """Lays the parts (Dress) over the room's plan. keep: rectangles (x0, y0, x1, y1) left as planned
    besides the openings and the placed cells. reach: what the plan lets the hero walk or dig to (a
    dead end's chest) he still reaches, no stone laid across his way."""
    base = copy.deepcopy(room.cells)
    planned = set(checks.unreached_exits(room)) | set(checks.cell_unreached_exits(room))
    things = placed_reached(room) if reach else set()
    last = []
    for attempt in range(ATTEMPTS):
        room.cells = copy.deepcopy(base)
        room.keep = set()
        keep_openings(room)
        keep_placed(room)
        for rect in keep:
            keep_rect(room, *rect)
        rng = random.Random("%s/%s/%d" % (SEED, room.name, attempt))
        for i, part in enumerate(parts):
            part.lay(room, rng, attempt + i)
        last = ["exit %s not reached" % n for n in checks.unreached_exits(room) if n not in planned]
        if checks.enemies_in_walls(room):
            last.append("enemy in a wall")
        if reach:
            last += ["%s at %d,%d not reached" % (n, x, y) for x, y, n in sorted(things - placed_reached(room))]
        if not last:
            last = ["exit %s not reached on the cells" % n for n in checks.cell_unreached_exits(room)
                    if n not in planned]
        if not last:
            room.keep = set()
            return room
    raise SystemExit("make_rooms: no dressing of %s passes its checks: %s" % (room.name, "; ".join(last)))

