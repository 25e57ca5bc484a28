"""The room generator's own checks: they refuse rooms whose exits cannot be reached, that hold too
little dirt, hide enemies in walls or look like another room of their category."""
import os
import sys
import unittest

sys.path.insert(0, os.environ.get("BM_TOOLS_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "tools")))

from rooms import checks, composed, dressing, features, plan  # noqa: E402
from rooms import fixed as plan_fixed  # noqa: E402
from rooms.room import Room, WALL, DIRT, CRACK_WALL  # noqa: E402


def small_room(rows, objects=None):
    """A room drawn as text: '#' stone, '.' dirt, ' ' open, 'x' breakable wall; 'E' an entrance of
    five tiles on the top row, 'X' an exit of five on the bottom row, 'S' a side exit on the edge."""
    h, w = len(rows), len(rows[0])
    room = Room("case", w, h)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            room.cells["t"][y][x] = {"#": WALL, ".": DIRT, "x": CRACK_WALL}.get(ch, DIRT if ch in "EXS" else "-")
            if ch == "E":
                room.cells["f"][y][x] = "entrance_bottom_5"
            elif ch == "X":
                room.cells["f"][y][x] = "exit_bottom_5"
            elif ch == "S":
                room.cells["f"][y][x] = "exit_side_5_random"
    for (x, y), name in (objects or {}).items():
        room.cells["g"][y][x] = name
    return room


class ReachTest(unittest.TestCase):
    CASES = [
        ("dirt all the way down", ["#E....#", "#.....#", "#.....#", "#X....#"], {}, []),
        ("a stone floor across the room", ["#E....#", "#.....#", "#######", "#X....#"], {}, ["exit_bottom_5"]),
        ("a stone floor with a gap", ["#E....#", "#.....#", "#####.#", "#X....#"], {}, []),
        ("hard dirt across the gap", ["#E....#", "#.....#", "#####.#", "#X....#"], {(5, 2): "Hard_dirt"},
         ["exit_bottom_5"]),
        ("a breakable wall in the way", ["#E....#", "#.....#", "#xxxxx#", "#X....#"], {}, []),
        # The side exit stands two tiles over an open floor: a jump reaches it.
        ("a side exit a jump up", ["#E...##", "#    #S", "#    #x", "#     x", "#.....#", "#X....#"], {}, []),
        # Four tiles up from a stone floor is out of reach.
        ("a side exit out of reach", ["#E...##", "#     S", "#    ##", "#    ##", "#    ##", "#######"], {},
         ["exit_side_5_random"]),
        # In the genie's arena (its room type marked) the owl lifts the hero there, but not through stone.
        ("the owl lifts the hero to it", ["#E...##", "#     S", "#    ##", "#    ##", "#    ##", "#######"],
         {(2, 4): "Editor_genie_boss_elec_pair"}, []),
        ("the owl under a stone ceiling", ["#E...##", "##### S", "#    ##", "#    ##", "#    ##", "#######"],
         {(2, 4): "Editor_genie_boss_elec_pair"}, ["exit_side_5_random"]),
        ("a mark that is no room type", ["#E...##", "#     S", "#    ##", "#    ##", "#    ##", "#######"],
         {(2, 4): "Editor_genie_boss_arm1"}, ["exit_side_5_random"]),
    ]

    def test_exits_reached_by_walking_jumping_and_digging(self):
        for what, rows, objects, unreached in self.CASES:
            with self.subTest(what):
                self.assertEqual(checks.unreached_exits(small_room(rows, objects)), unreached)


class CellWalkTest(unittest.TestCase):
    # The walk on the grid's cells meets a wide exit near its cell's tile only.
    CASES = [
        ("dirt all the way down", ["#E....#", "#.....#", "#.....#", "#X....#"], []),
        ("the exit's corner walled off", ["#E....#", "#.....#", "###...#", "#X#...#"], ["exit_bottom_5"]),
        ("the corner dug into from the side", ["#E....#", "#.....#", "##....#", "#X....#"], []),
    ]

    def test_exits_met_near_their_cell(self):
        for what, rows, unreached in self.CASES:
            with self.subTest(what):
                self.assertEqual(checks.cell_unreached_exits(small_room(rows)), unreached)

    def test_the_owl_lifts_the_hero_past_his_jump_in_the_genie_arena(self):
        rows = ["#E...##", "#     S", "#    ##", "#    ##", "#    ##", "#    ##", "#    ##", "#######"]
        self.assertEqual(checks.cell_unreached_exits(small_room(rows), jump=4), ["exit_side_5_random"])
        marked = small_room(rows, {(2, 6): "Editor_genie_boss_two_arms"})
        self.assertEqual(checks.cell_unreached_exits(marked, jump=4), [])


class RoomRulesTest(unittest.TestCase):
    def test_dirt_share_counts_dirt_among_the_cells_that_are_not_wall(self):
        room = small_room(["#E.  #", "#..  #", "#X.  #"])
        self.assertAlmostEqual(checks.dirt_share(room), 0.5)
        self.assertIn("dirt 0.25 of the open cells", checks.faults(small_room(["#E   #", "#X   #"])))

    def test_an_enemy_in_dirt_or_stone_is_refused(self):
        for where, fault in (((2, 1), True), ((1, 0), True), ((3, 1), False)):
            with self.subTest(where=where):
                room = small_room(["#E.. #", "#X.  #"], {where: "Enemy_walker"})
                self.assertEqual(any("enemy in a wall" in f for f in checks.faults(room, min_dirt=0)), fault)

    def test_rooms_alike_past_the_share_are_refused(self):
        a = small_room(["#E....#", "#.....#", "#.....#", "#X....#"])
        b = small_room(["#E....#", "#.....#", "#.....#", "#X....#"])
        self.assertEqual(checks.shared_cells(a, b), 1.0)
        self.assertTrue(any("alike with" in f for f in checks.faults(b, [a])))
        c = small_room(["#E    #", "#  #  #", "#     #", "#X    #"])
        self.assertLess(checks.shared_cells(a, c), checks.MAX_SHARED_CELLS)


class ComposedRoomsTest(unittest.TestCase):
    def test_composed_sections_pass_the_checks_and_keep_their_openings(self):
        made = []
        side_exits = [(False, 6, "exit_side_5_random"), (True, 16, "exit_side_5_bombable")]
        for i in range(4):
            room = composed.vertical("case_vertical_%d" % i, i, "water", made, side_exits=side_exits)
            with self.subTest(room=room.name):
                self.assertEqual(checks.faults(room, [r for r in made if r is not room]), [])
                # The dirt in front of each side exit stands, and the openings hold no stone.
                for x in (5, 6, 7):
                    self.assertTrue(room.cells["t"][7][x].startswith(DIRT))
                for x in range(4, 28):
                    self.assertFalse(room.cells["t"][0][x].startswith(WALL))
                    self.assertFalse(room.cells["t"][room.h - 1][x].startswith(WALL))
        self.assertEqual(len(made), 4)

    def test_the_same_name_composes_the_same_room(self):
        a = composed.side_room("case_side", 3, "hive", [], contents=["Chest"])
        b = composed.side_room("case_side", 3, "hive", [], contents=["Chest"])
        self.assertEqual(a.xml(), b.xml())
        c = composed.side_room("case_side_2", 3, "hive", [], contents=["Chest"])
        self.assertNotEqual(a.xml(), c.xml())


class PlacedReachTest(unittest.TestCase):
    # What a dead end holds counts as reached when the hero walks, digs or falls to its tile.
    CASES = [
        ("dug down to", ["#E....#", "#.....#", "#  .  #", "#######"], True),
        ("behind a stone floor", ["#E....#", "#######", "#     #", "#######"], False),
        ("through a gap in the floor", ["#E....#", "####.##", "#     #", "#######"], True),
    ]

    def test_placed_cells_reached_from_the_entrance(self):
        for what, rows, reached in self.CASES:
            with self.subTest(what):
                found = dressing.placed_reached(small_room(rows, {(1, 2): "Chest"}))
                self.assertEqual((1, 2, "Chest") in found, reached)


class DressedRoomsTest(unittest.TestCase):
    """The rooms with fixed plans take motifs in their dirt only: every cell the plan places (openings,
    the hero, triggers, doors, bone, what stands on a floor) stays where it was, stands on what it stood
    on, and every exit the plan reached is reached still."""

    DRESSING = ("Gem_2", "Gem_dirt_shape", "Hard_dirt", "Dirt_pile", "Spike", "Water_source", "Water_source_left",
                "Water_wheel", "Hive_spitter_hole", "Production_line_mouth", "Production_line_mouth+",
                "Production_line_ridur")

    @staticmethod
    def plans():
        def fixed(undressed):
            saved = plan_fixed.dress
            if undressed:
                plan_fixed.dress = lambda room, parts, keep=(), reach=False: room
            try:
                return [r for _, r in plan.root_rooms()] + [r for _, r in plan.shared_rooms()
                                                             if r.name.startswith(("maze_start", "maze_ambush", "maze_wrong_path",
                                                                                   "maze_end", "genie_boss"))]
            finally:
                plan_fixed.dress = saved
        return zip(fixed(True), fixed(False))

    def test_dressing_keeps_the_plans_cells_and_ways(self):
        changed = 0
        for bare, room in self.plans():
            with self.subTest(room=room.name):
                for layer in ("g", "a", "f"):
                    for y in range(room.h):
                        for x in range(room.w):
                            was, now = bare.cells[layer][y][x], room.cells[layer][y][x]
                            if was != "-":
                                self.assertEqual(now, was, "%s cell at %d,%d" % (layer, x, y))
                                if layer == "g" and y + 1 < room.h:
                                    self.assertEqual(checks.solid(room, x, y + 1) or room.cells["t"][y + 1][x] == DIRT,
                                                     checks.solid(bare, x, y + 1) or bare.cells["t"][y + 1][x] == DIRT,
                                                     "the ground under %s at %d,%d" % (was, x, y))
                            elif now != "-":
                                self.assertIn(now, self.DRESSING, "%s cell at %d,%d" % (layer, x, y))
                # What the plan places keeps the tiles round it, and a start room's drop stays open
                # from the top down to where the tunnel sets the hero.
                for y in range(room.h):
                    for x in range(room.w):
                        name = bare.cells["g"][y][x]
                        if name == "-" or name in self.DRESSING:
                            continue
                        for ty in range(max(0, y - 1), min(room.h, y + 2)):
                            for tx in range(max(0, x - 1), min(room.w, x + 2)):
                                self.assertEqual(room.cells["t"][ty][tx], bare.cells["t"][ty][tx],
                                                 "tile %d,%d beside %s" % (tx, ty, name))
                        if name == "Editor_tunnel_bottom":
                            self.assertTrue(all(room.cells["t"][ty][x] == "-" for ty in range(y)), "the drop")
                self.assertLessEqual(set(checks.unreached_exits(room)), set(checks.unreached_exits(bare)))
                if room.name.startswith(("maze_wrong_path", "maze_end")):
                    # A dead end's skeleton or chest is what the hero comes for.
                    self.assertLessEqual(dressing.placed_reached(bare), dressing.placed_reached(room))
                # Every fixed room's dirt takes motifs, the locked decision room's too.
                self.assertNotEqual(bare.xml(), room.xml(), "the room is left bare")
                changed += bare.xml() != room.xml()
        self.assertGreater(changed, 20, "the fixed rooms are dressed")


class FeaturesTest(unittest.TestCase):
    # What each feature must leave in the room: its cells (marks stripped) and how many joins and
    # travel paths it writes.
    CASES = {
        "mines": ({"Mine"}, 0, 0), "boulder": ({"Boulder"}, 0, 0), "boulder_gems": ({"Boulder_gems"}, 0, 0),
        "bouncy": ({"Bouncy_mushroom"}, 0, 0), "chandelier": ({"Chandelier_platform"}, 0, 0),
        "sand": ({"Sand_block", "Sand_block_small"}, 0, 0),
        "screws": ({"Screw_platform_left", "Screw_platform_right"}, 0, 0),
        "dirt_pile_wall": ({"Dirt_pile_wall"}, 0, 0),
        "triggered_block": ({"Coal_pile", "Coal_lump_forced", "Triggered_block"}, 1, 1),
        "m_platform": ({"M_platform"}, 0, 1), "m_platform_triggered": ({"M_platform_triggered"}, 0, 1),
        "coal_pile": ({"Coal_pile", "Coal_lump_forced"}, 0, 0), "flamethrower_round": ({"FlameThrower_round"}, 0, 0),
        "small_laser": ({"Small_laser", "Small_laser_end", "Small_laser_switch"}, 1, 0),
        "smelt_moving_block": ({"Smelt_moving_block"}, 0, 1),
        **{"weight_%s%s" % (big, d): ({"Weight_block_%s%s" % (big, d)}, 0, 0)
           for big in ("", "big_") for d in ("down", "left", "right")},
        "production_direction": ({"Production_line_mouth", "Production_line_ridur", "Production_line_mouth_direction"},
                                 0, 0),
        "bubble_block": ({"BubbleBlock"}, 0, 0), "fountain_hole": ({"Fountain_hole"}, 0, 0),
        "pdirt": ({"PDirt", "PDirt_dirt_only", "PDirt_gem_only"}, 0, 0),
        "wheel_door": ({"Water_source", "Water_wheel", "Water_wheel_door"}, 1, 0),
        "wheel_door_open": ({"Water_source", "Water_wheel", "Water_wheel_door_open"}, 1, 0),
        "water_zapper": ({"Water_source", "Water_zapper"}, 0, 0),
        "dung_beetles": ({"DungBeetle", "DungBeetle_Armoured"}, 0, 0),
        "dung_beetles_medium": ({"DungBeetle_Medium", "DungBeetle_Medium_Armoured"}, 0, 0),
        "dung_beetles_big": ({"DungBeetle_Big", "DungBeetle_Big_Armoured"}, 0, 0),
        "beetle_hole": ({"Beetle_hole"}, 0, 0), "grub_burrow": ({"Grub_burrow", "Grub_burrow_trigger"}, 2, 0),
        "book_falling": ({"MagicBookFalling"}, 0, 0),
        **{"snaptrap_" + k: ({"MagicBookSnaptrap_" + k}, 0, 0) for k in ("cheese", "death", "fire", "treasure")},
        "ridur_cannon": ({"ridur cannon"}, 0, 0), "ridur_cannon_up": ({"ridur cannon up"}, 0, 0),
        "ridur_cannon_down": ({"ridur cannon down"}, 0, 0),
    }

    @staticmethod
    def names(room):
        return {room.cells[layer][y][x].rstrip("*+") for layer in ("g", "a") for y in range(room.h)
                for x in range(room.w)} - {"-"}

    def test_every_theme_feature_lays_its_cells_and_joins_what_it_names(self):
        listed = {name for names in features.THEME_FEATURES.values() for name in names}
        self.assertEqual(listed, set(self.CASES), "every listed feature has a case and every case is listed")
        for theme, names in features.THEME_FEATURES.items():
            for i, name in enumerate(names):
                cells, joins, paths = self.CASES[name]
                with self.subTest(theme=theme, feature=name):
                    plain = composed.vertical("case_feature_%d" % i, i, theme, [])
                    room = composed.vertical("case_feature_%d" % i, i, theme, [], features=[name])
                    self.assertEqual(checks.faults(room), [])
                    self.assertLessEqual(cells, self.names(room) - self.names(plain) | cells & self.names(plain))
                    self.assertTrue(cells - self.names(plain), "the feature adds its own cells")
                    self.assertEqual((len(room.connections), len(room.paths)), (joins, paths))
                    # A join or a path that starts on an empty tile is dropped by the game without a word.
                    for sx, sy, mx, my in room.connections:
                        self.assertNotEqual(room.cells["g"][sy][sx], "-")
                        self.assertNotEqual(room.cells["g"][my][mx], "-")
                    for x, y, points in room.paths:
                        self.assertNotEqual(room.cells["g"][y][x], "-")
                        self.assertEqual(points[0], (x, y))
                        self.assertGreater(len(points), 1)

    def test_a_room_without_features_keeps_its_layout(self):
        # The features draw from their own generator: the room's frame is the one it has without them.
        a = composed.vertical("case_plain", 2, "smeltworks", [])
        b = composed.vertical("case_plain", 2, "smeltworks", [], features=[])
        self.assertEqual(a.xml(), b.xml())
        c = composed.vertical("case_plain", 2, "smeltworks", [], features=["small_laser"])
        differ = sum(a.cells["t"][y][x] != c.cells["t"][y][x] for y in range(a.h) for x in range(a.w))
        self.assertLess(differ, 40, "only the feature's pocket is dug")

    def test_the_conveyors_far_end_stands_on_the_rollers_row(self):
        room = composed.vertical("case_conveyor", 1, "dk_castle", [], extras=["Conveyor_roller_left_top"],
                                 features=["conveyor_end"])
        roller = [(x, y) for y in range(room.h) for x in range(room.w) if room.cells["g"][y][x] == "Conveyor_roller_left_top"]
        end = [(x, y) for y in range(room.h) for x in range(room.w) if room.cells["g"][y][x] == "Conveyor_roller_end"]
        self.assertEqual(len(roller), 1)
        self.assertEqual([y for _, y in end], [roller[0][1]])
        self.assertGreaterEqual(abs(end[0][0] - roller[0][0]), 8)


class TinkerRoomTest(unittest.TestCase):
    # The tinker's data places it in its room: it tinkers standing on the hall's floor at its intro
    # spot (room units, y down from the top), under open air for itself and the tarp beside it, and
    # its plane cruises in the open hall well over that floor.
    def test_the_intro_spot_is_on_the_hall_floor_and_the_plane_flies_over_it(self):
        import json
        data = os.path.join(os.environ.get("BM_TOOLS_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "tools")),
                            "..", "data", "templates", "TinkerZirove.json")
        with open(data) as f:
            boss = json.load(f)
        x, y = boss["introPosition"]
        depth = boss["planeDepth"]
        room = plan.boss_room("smeltworks_boss_1", "smeltworks")
        self.assertEqual(room.w * 16, 528, "the boss's sums read a hall 33 tiles wide")
        col, row = int(x // 16), int(-y // 16)
        tiles = room.cells["t"]
        self.assertNotEqual(tiles[row][col], "-", "the floor under the intro spot")
        for c in range(col - 1, col + 3):   # the boss, and the tarp on its right
            for r in (row - 1, row - 2):
                self.assertEqual(tiles[r][c], "-", "open over the intro spot at (%d, %d)" % (c, r))
        self.assertGreaterEqual(-y - depth, 64, "the plane cruises well over the floor")
        for c in range(3, room.w - 3):
            self.assertEqual(tiles[int(depth // 16)][c], "-", "the plane's height is open across the hall")

    # At the bottom of the ship's dive, with the sea risen over its deck, the boss may only come out
    # of a floor hatch standing over 30 above the ship's floor marker and over the lava by its move's
    # margin; the room must hold one, or the boss waits inside for the whole dive.
    def test_a_floor_hatch_stands_clear_of_the_lava_while_the_ship_is_down(self):
        import json
        templates = os.path.join(os.environ.get("BM_TOOLS_DIR", os.path.join(os.path.dirname(__file__), "..", "..",
                                                                             "tools")), "..", "data", "templates")

        def load(name):
            with open(os.path.join(templates, name + ".json")) as f:
                return json.load(f)
        ship, lava, hatch = load("TinkerRidur"), load("TinkerLava"), load("Tinker_hatch")
        boss = load("TinkerZirove")
        margin = min(m.get("minDistAboveLavaIfSubmerged", 8) for m in boss["moves"]
                     if m.get("hatchType", 0) == 0 and not m.get("preventDuringSubmerged", False))
        room = plan.boss_room("smeltworks_boss_1", "smeltworks")

        def placed(name):
            return [(x, y) for layer in room.cells for y, row in enumerate(room.cells[layer])
                    for x, cell in enumerate(row) if cell == name]
        [(_, ship_row)] = placed("TinkerRidur")
        [(_, lava_row)] = placed("TinkerLava")
        # World heights: a cell's top is -16 x its row; the ship rests 16 over its cell and dives
        # sinkDistance under that rest, carrying its hatches; the sea rises riseHeight over its cell.
        drop = 16 - ship["sinkDistance"]
        floor = -16 * ship_row + drop + ship.get("floorMarkerY", 0)
        sea = -16 * lava_row + lava["riseHeight"]
        hatches = [-16 * row + drop + hatch["offset"][1] for _, row in placed("Tinker_hatch")]
        self.assertGreaterEqual(len(hatches), 3)
        clear = [y for y in hatches if y > floor + 30 and y > sea + margin]
        self.assertTrue(clear, "hatches at %s with the floor at %s and the sea at %s" % (hatches, floor, sea))

    # The fight's floor is the lava sea: its surface rests on the top of the hall's floor across the
    # hall (the hero standing there burns once the sea is up), while the ship's deck, resting 16 over
    # its cell, stands clear over it.
    def test_the_sea_rests_on_the_hall_floor_under_the_ships_deck(self):
        room = plan.boss_room("smeltworks_boss_1", "smeltworks")
        [(lava_col, lava_row)] = [(x, y) for y, row in enumerate(room.cells["g"]) for x, cell in enumerate(row)
                                  if cell == "TinkerLava"]
        self.assertEqual(lava_col, 0, "the sea spans the room from its left edge")
        tiles = room.cells["t"]
        x0, x1 = plan.TINKER_SPAN
        for c in range(x0, x1 + 1):
            self.assertEqual(tiles[lava_row - 1][c], "-", "open hall over the sea at column %d" % c)
            self.assertNotEqual(tiles[lava_row][c], "-", "the floor the sea lies on at column %d" % c)
        [(_, ship_row)] = [(x, y) for y, row in enumerate(room.cells["g"]) for x, cell in enumerate(row)
                           if cell == "TinkerRidur"]
        self.assertGreaterEqual(-16 * ship_row + 16 - (-16 * lava_row), 16, "the deck over the sea at rest")


if __name__ == "__main__":
    unittest.main()


class GenieArenaRoomsTest(unittest.TestCase):
    """The genie's arena rooms: the stage pans a hero past a camera stop on into the next room through
    the stone, so a floor without the wide way down is stone four rows deep and a side the hero may
    leave by is stone three columns deep; and no two rooms look alike."""

    @staticmethod
    def rooms():
        return [r for _, r in plan.shared_rooms() if r.name.startswith("genie_boss")]

    def test_the_stone_holds_the_hero_short_of_the_camera_stops(self):
        for room in self.rooms():
            with self.subTest(room=room.name):
                fronts = {room.cells["f"][y][x]: (x, y) for y in range(room.h) for x in range(room.w)
                          if room.cells["f"][y][x] != "-"}
                opened = {(x, y) for _, tiles in checks.openings(room) for x, y in tiles}
                if "exit_bottom_24" not in fronts:
                    for y in range(room.h - 4, room.h):
                        for x in range(room.w):
                            if room.cells["t"][y][x] == "-" and any((x, y2) in opened for y2 in range(room.h - 4, room.h)):
                                continue
                            self.assertTrue(checks.is_wall_name(room.cells["t"][y][x]), "floor at %d,%d" % (x, y))
                for name, (x, y) in fronts.items():
                    if not name.startswith(("exit_side", "entrance_side")):
                        continue
                    columns = range(0, 3) if x == 0 else range(room.w - 3, room.w)
                    for cy in range(room.h):
                        if y <= cy < y + 4:
                            continue
                        for cx in columns:
                            self.assertTrue(checks.is_wall_name(room.cells["t"][cy][cx]), "side at %d,%d" % (cx, cy))

    def test_no_two_arena_rooms_share_most_of_their_tiles(self):
        rooms = self.rooms()
        self.assertEqual(len(rooms), 10)
        for i, a in enumerate(rooms):
            for b in rooms[i + 1:]:
                self.assertLessEqual(checks.shared_cells(a, b), 0.69, "%s and %s" % (a.name, b.name))
