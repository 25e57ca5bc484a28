"""The theme's hazards and set pieces a room may hold besides its enemies: mines, boulders, lasers,
crushing blocks, cannons, wheel doors, P-dirt, beetle holes and the like, each laid in a pocket of
its own dug into the room's dirt. They are laid last, from a generator of their own (the committed
seed, the room's name and the attempt), so a room without them keeps the layout it had."""
import random

from .motifs import Composer
from .room import WALL

FEATURE_SEED = "burrowmere-rooms-2026-12/features"


class Features(Composer):
    """Lays one named feature into the region. A feature that finds no room for itself lays nothing and
    is named in the room's `unlaid`, which refuses the layout (the room is composed again)."""

    def lay(self, name):
        before = self.placed()
        getattr(self, "f_" + name)()
        if self.placed() == before:
            self.room.unlaid.append(name)

    def placed(self):
        return sum(1 for layer in ("g", "a") for row in self.room.cells[layer] for c in row if c != "-")

    def floor(self, x, y, name):
        self.put(x, y, name)

    def path(self, x, y, points):
        self.room.paths.append((x, y, [(x, y)] + list(points)))

    def connect(self, source, master):
        (sx, sy), (mx, my) = source, master
        self.room.connections.append((sx, sy, mx, my))

    def in_dirt(self, x, y):
        return self.inside(x, y) and self.is_dirt(x, y) and self.bare(x, y)

    # ---- MUSHROOM -----------------------------------------------------------------------------

    def f_mines(self):
        # Buried mines under a hollow's floor: digging down onto one sets it off.
        at = self.den(7, 2)
        if at:
            x, y = at
            for mx in (x + 1, x + 5):
                if self.in_dirt(mx, y + 3):
                    self.put(mx, y + 3, "Mine")

    def boulder(self, name):
        at = self.den(4, 3)
        if at:
            x, y = at
            self.floor(x + 1, y + 2, name)

    def f_boulder(self):
        self.boulder("Boulder")

    def f_boulder_gems(self):
        self.boulder("Boulder_gems")

    def f_bouncy(self):
        at = self.den(5, 4)
        if at:
            x, y = at
            self.floor(x + 2, y + 3, "Bouncy_mushroom")

    def f_chandelier(self):
        at = self.den(7, 5)
        if at:
            x, y = at
            self.put(x + 3, y, "Chandelier_platform")

    def f_sand(self):
        # A big sand block stands two tiles square on the floor, a small one beside it.
        at = self.den(6, 3)
        if at:
            x, y = at
            self.put(x + 1, y + 1, "Sand_block")
            self.put(x + 4, y + 2, "Sand_block_small")

    def f_screws(self):
        at = self.den(10, 3)
        if at:
            x, y = at
            self.put(x + 1, y + 1, "Screw_platform_right")
            self.put(x + 8, y + 1, "Screw_platform_left")

    def f_dirt_pile_wall(self):
        at = self.den(4, 2)
        if at:
            x, y = at
            self.floor(x + 1, y + 1, "Dirt_pile_wall")

    def f_triggered_block(self):
        # A furnace fed by a lump of coal starts the block on its way along the pocket.
        at = self.den(12, 3)
        if at:
            x, y = at
            self.floor(x + 1, y + 2, "Coal_pile")
            self.floor(x + 3, y + 2, "Coal_lump_forced")
            self.put(x + 6, y + 1, "Triggered_block")
            self.path(x + 6, y + 1, [(x + 10, y + 1)])
            self.connect((x + 6, y + 1), (x + 1, y + 2))

    def platform(self, name):
        at = self.den(12, 4)
        if at:
            x, y = at
            self.put(x + 1, y + 2, name)
            self.path(x + 1, y + 2, [(x + 9, y + 2)])

    def f_m_platform(self):
        self.platform("M_platform")

    def f_m_platform_triggered(self):
        # "triggered" in the cell's name: the platform waits to be set off.
        self.platform("M_platform_triggered")

    # ---- SMELT_WORKS --------------------------------------------------------------------------

    def f_coal_pile(self):
        at = self.den(6, 2)
        if at:
            x, y = at
            self.floor(x + 1, y + 1, "Coal_pile")
            self.floor(x + 4, y + 1, "Coal_lump_forced")

    def f_flamethrower_round(self):
        at = self.den(5, 3)
        if at:
            x, y = at
            self.floor(x + 2, y + 2, "FlameThrower_round")

    def f_small_laser(self):
        # A beam across a pocket between two ends, its first end on a lever switch.
        at = self.den(9, 3)
        if at:
            x, y = at
            row = y + 1
            self.put(x + 1, row, "Small_laser_end")
            for lx in range(x + 3, x + 6):
                self.put(lx, row, "Small_laser")
            self.put(x + 7, row, "Small_laser_end**")
            self.floor(x + 4, y + 2, "Small_laser_switch")
            self.connect((x + 1, row), (x + 4, y + 2))

    def f_smelt_moving_block(self):
        at = self.den(10, 3)
        if at:
            x, y = at
            self.put(x + 1, y + 1, "Smelt_moving_block")
            self.path(x + 1, y + 1, [(x + 7, y + 1)])

    def weight_block(self, direction, big):
        size = 4 if big else 2
        name = "Weight_block_%s%s" % ("big_" if big else "", direction)
        if direction == "down":
            at = self.den(size, size + 6)
            if at:
                x, y = at
                self.put(x, y, name)
        else:
            at = self.den(size + 8, size)
            if at:
                x, y = at
                self.put(x if direction == "right" else x + 8, y, name)

    def f_weight_down(self):
        self.weight_block("down", False)

    def f_weight_left(self):
        self.weight_block("left", False)

    def f_weight_right(self):
        self.weight_block("right", False)

    def f_weight_big_down(self):
        self.weight_block("down", True)

    def f_weight_big_left(self):
        self.weight_block("left", True)

    def f_weight_big_right(self):
        self.weight_block("right", True)

    def f_production_direction(self):
        # A drill line whose far mouth sets the way its drills glide.
        at = self.den(18, 3)
        if at:
            x, y = at
            self.put(x, y + 1, "Production_line_mouth")
            self.put(x + 8, y + 1, "Production_line_ridur")
            self.put(x + 17, y + 1, "Production_line_mouth_direction")

    # ---- WATER --------------------------------------------------------------------------------

    def f_bubble_block(self):
        at = self.den(5, 3)
        if at:
            x, y = at
            self.floor(x + 2, y + 2, "BubbleBlock")

    def f_fountain_hole(self):
        at = self.den(5, 3)
        if at:
            x, y = at
            self.floor(x + 2, y + 2, "Fountain_hole")

    def f_pdirt(self):
        # A trigger buried in the floor; dug free, it fills the spots over the pocket for a while.
        at = self.den(9, 4)
        if at:
            x, y = at
            if self.in_dirt(x + 1, y + 4):
                self.put(x + 1, y + 4, "PDirt_trigger")
            for i, name in enumerate(("PDirt", "PDirt_dirt_only", "PDirt", "PDirt_gem_only")):
                self.put(x + 2 + 2 * i, y + 1, name)

    def wheel_door(self, door):
        # A wheel turned by a stream drives the door beside it.
        at = self.den(9, 4)
        if at:
            x, y = at
            self.put(x, y, "Water_source")
            self.put(x + 2, y + 3, "Water_wheel")
            self.put(x + 6, y + 1, door)
            self.connect((x + 6, y + 1), (x + 2, y + 3))

    def f_wheel_door(self):
        self.wheel_door("Water_wheel_door")

    def f_wheel_door_open(self):
        self.wheel_door("Water_wheel_door_open")

    def f_water_zapper(self):
        at = self.den(6, 3)
        if at:
            x, y = at
            self.put(x + 1, y, "Water_source")
            self.floor(x + 3, y + 2, "Water_zapper")

    # ---- HIVE ---------------------------------------------------------------------------------

    def beetles(self, names):
        at = self.den(10, 3)
        if at:
            x, y = at
            for i, name in enumerate(names):
                self.floor(x + 2 + 5 * i, y + 2, name)

    def f_dung_beetles(self):
        self.beetles(["DungBeetle", "DungBeetle_Armoured"])

    def f_dung_beetles_medium(self):
        self.beetles(["DungBeetle_Medium", "DungBeetle_Medium_Armoured"])

    def f_dung_beetles_big(self):
        self.beetles(["DungBeetle_Big", "DungBeetle_Big_Armoured"])

    def f_beetle_hole(self):
        # The hole stands against the pocket's end and lets its beetles out along the floor.
        at = self.den(10, 3)
        if at:
            x, y = at
            self.floor(x, y + 2, "Beetle_hole")

    def f_grub_burrow(self):
        # Burrows in the floor, set off by a trigger the hero passes on his way down.
        at = self.den(9, 3)
        if at:
            x, y = at
            trigger = (x + 4, y + 1)
            self.put(*trigger, "Grub_burrow_trigger")
            for bx in (x + 1, x + 7):
                self.floor(bx, y + 2, "Grub_burrow")
                self.connect((bx, y + 2), trigger)

    # ---- MAGIC_LANDFILL -----------------------------------------------------------------------

    def f_book_falling(self):
        at = self.den(5, 6)
        if at:
            x, y = at
            self.put(x + 2, y, "MagicBookFalling")

    def snaptrap(self, kind):
        at = self.den(5, 2)
        if at:
            x, y = at
            self.floor(x + 2, y + 1, "MagicBookSnaptrap_" + kind)

    def f_snaptrap_cheese(self):
        self.snaptrap("cheese")

    def f_snaptrap_death(self):
        self.snaptrap("death")

    def f_snaptrap_fire(self):
        self.snaptrap("fire")

    def f_snaptrap_treasure(self):
        self.snaptrap("treasure")

    def f_book_circle(self):
        # Four books six tiles round the circle's centre ride its nodes.
        r = 6
        spots = [(x, y) for y in range(self.y0 + r + 1, self.y1 - r) for x in range(self.x0 + r + 1, self.x1 - r)
                 if all(self.inside(x + dx, y + dy) and self.bare(x + dx, y + dy) and not self.t(x + dx, y + dy).startswith(WALL)
                        for dx, dy in ((0, 0), (0, -r), (0, r), (-r, 0), (r, 0)))]
        if not spots:
            return
        cx, cy = self.rng.choice(spots)
        self.rect(cx - 1, cy - 1, cx + 1, cy + 1, self.carve)
        self.room.put("a", cx, cy, "MagicBookCircle")
        for dx, dy in ((0, -r), (r, 0), (0, r), (-r, 0)):
            self.rect(cx + dx - 1, cy + dy - 1, cx + dx + 1, cy + dy + 1, self.carve)
            self.put(cx + dx, cy + dy, "MagicBook")

    # ---- DK_CASTLE ----------------------------------------------------------------------------

    def f_ridur_cannon(self):
        at = self.den(6, 3)
        if at:
            x, y = at
            self.floor(x + 1, y + 2, "ridur cannon")

    def f_ridur_cannon_up(self):
        at = self.den(4, 6)
        if at:
            x, y = at
            self.floor(x + 1, y + 5, "ridur cannon up")

    def f_ridur_cannon_down(self):
        at = self.den(4, 6)
        if at:
            x, y = at
            self.put(x + 1, y, "ridur cannon down")

    def f_conveyor_end(self):
        """The far end of the room's conveyor belt takes its blocks back; a trigger beside the roller
        holds the belts still until the hero comes near."""
        rollers = [(x, y) for y in range(self.room.h) for x in range(self.room.w)
                   if self.g(x, y).startswith("Conveyor_roller_left_top")]
        for x, y in rollers[:1]:
            ends = [ex for ex in range(x + 8, min(self.x1, x + 14) + 1) if self.in_dirt(ex, y)]
            ends += [ex for ex in range(max(self.x0, x - 14), x - 7) if self.in_dirt(ex, y)]
            if ends:
                self.put(ends[0], y, "Conveyor_roller_end")
            near = [(tx, ty) for ty in range(y - 3, y + 4) for tx in range(x - 3, x + 4)
                    if (tx, ty) != (x, y) and self.in_dirt(tx, ty)]
            if near:
                self.put(*self.rng.choice(near), "Dirt_generator_trigger")


# The features of each theme's rooms, taken in turn by the rooms of a category.
THEME_FEATURES = {
    "mushroom_mines": ["mines", "boulder", "bouncy", "chandelier", "sand", "screws", "dirt_pile_wall",
                       "triggered_block", "m_platform", "boulder_gems", "m_platform_triggered"],
    "smeltworks": ["small_laser", "weight_down", "coal_pile", "weight_left", "flamethrower_round", "weight_right",
                   "smelt_moving_block", "weight_big_down", "production_direction", "weight_big_left",
                   "m_platform", "weight_big_right"],
    "water": ["pdirt", "bubble_block", "wheel_door", "fountain_hole", "water_zapper", "wheel_door_open"],
    "hive": ["dung_beetles", "beetle_hole", "dung_beetles_medium", "grub_burrow", "dung_beetles_big"],
    "magic_landfill": ["snaptrap_cheese", "book_falling", "snaptrap_death", "snaptrap_fire", "snaptrap_treasure"],
    "dk_castle": ["ridur_cannon", "ridur_cannon_up", "production_direction", "ridur_cannon_down"],
}


def features_for(theme, i):
    names = THEME_FEATURES.get(theme, [])
    return [names[i % len(names)]] if names else []


def lay_features(room, region, names):
    if not names:
        return
    rng = random.Random("%s/%s/%d" % (FEATURE_SEED, room.name, room.attempt))
    f = Features(room, rng, region)
    for name in names:
        f.lay(name)
