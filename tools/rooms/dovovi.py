"""The block challenge's rooms: the vendor Dovovi beside two blocks of different types, each
numbered by a marker on the block's own right-hand tile (blocks are 2 x 2 editor tiles)."""
from .room import Room, WALL

VENDOR = "Dovovi"
BLOCKS = ("Dovovi_block_1", "Dovovi_block_2")
MARKER = "Dovovi_block_number_%d"


def place_challenge(room, vendor_x, floor_y, numbers):
    """Dovovi on the floor row floor_y at vendor_x, then the blocks to his right, their bottoms on
    that row. The cells must be air."""
    room.put("g", vendor_x, floor_y, VENDOR)
    x = vendor_x + 1
    for block, number in zip(BLOCKS, numbers):
        room.put("g", x, floor_y - 1, block)
        room.put("g", x + 1, floor_y - 1, MARKER % number)
        x += 2
    return x


def dovovi_test_room():
    """A closed hall: Dovovi at the left, the hero beside him facing two blocks (3 and 2 hits)."""
    room = Room("dovovi_room", 18, 9)
    for y in range(room.h):
        for x in range(room.w):
            if x in (0, room.w - 1) or y in (0, room.h - 1):
                room.put("t", x, y, WALL)
    room.put("g", 2, 7, VENDOR)
    room.put("g", 4, 7, "Player")
    room.put("g", 7, 6, BLOCKS[0])
    room.put("g", 8, 6, MARKER % 3)
    room.put("g", 9, 6, BLOCKS[1])
    room.put("g", 10, 6, MARKER % 2)
    return room


def main(path="data/levels/test_rooms/dovovi_room.xml"):
    with open(path, "w") as f:
        # A test room: it has no secret exits to describe.
        f.write(dovovi_test_room().xml().replace(' low_secret="1"', ""))


if __name__ == "__main__":
    main()
