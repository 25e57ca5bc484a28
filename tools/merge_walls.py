#!/usr/bin/env python3
"""Gives hand-written level chunks the merged wall rectangles the room generator writes for its own:
"merged_tiles" for the front walls ("Tile_16" on the "t" layer) and "merged_tiles_back" for the back
walls ("Tile_16_Back" on the "b" layer). A chunk read without them merges its walls at run time and
logs it; the rectangles written are the ones that merge makes (a square grown first, then sideways
or down, a tie going down), so the room gets the same walls and wall groups. Its walls are then listed
rectangle by rectangle instead of row by row, so the draws that pick among them (patches, reeds) can
fall on other walls. Files that already carry a rectangle list are left as they are.

    python3 tools/merge_walls.py data/levels/test_rooms/*.xml
"""
import re
import sys

# The layer whose wall cells each list stands for.
LISTS = (("merged_tiles", "t", "Tile_16"), ("merged_tiles_back", "b", "Tile_16_Back"))


def cell_names(text, w, h):
    """The layer's cells row by row: run-length entries "name", "name:count", with the name's turn
    ("*") and flip ("+") marks taken off."""
    names = []
    for entry in text.strip().split(","):
        if not entry:
            continue
        name, _, count = entry.partition(":")
        names.extend([name.rstrip("*+")] * (int(count) if count else 1))
    if len(names) != w * h:
        raise ValueError("layer holds %d cells, not %d x %d" % (len(names), w, h))
    return names


def merged_rects(is_wall, w, h):
    """Rectangles (x, y, width, height) in grid cells, two per editor tile, as the game merges the
    wall tiles of a chunk without them: from each free wall tile in row order, the largest square,
    then grown sideways or down, whichever goes further (down on a tie)."""
    done = [[False] * w for _ in range(h)]

    def wall(x, y):
        return 0 <= x < w and 0 <= y < h and is_wall(x, y) and not done[y][x]

    def column(x, top, bottom):
        return all(wall(x, y) for y in range(top, bottom + 1))

    def row(y, left, right):
        return all(wall(x, y) for x in range(left, right + 1))

    rects = []
    for y0 in range(h):
        for x0 in range(w):
            if not wall(x0, y0):
                continue
            xs, ys = x0, y0
            while column(xs + 1, y0, ys + 1) and row(ys + 1, x0, xs + 1):
                xs += 1
                ys += 1
            xh = xs
            while column(xh + 1, y0, ys):
                xh += 1
            yv = ys
            while row(yv + 1, x0, xs):
                yv += 1
            wide = xh - x0 > yv - y0
            x1, y1 = (xh, ys) if wide else (xs, yv)
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    done[y][x] = True
            rects.append((2 * x0, 2 * y0, 2 * (x1 - x0 + 1), 2 * (y1 - y0 + 1)))
    return rects


def with_merged_walls(xml):
    """The chunk's text with the missing rectangle lists added after their layers."""
    header = re.search(r'<level\b[^>]*\bw="(\d+)"[^>]*\bh="(\d+)"', xml)
    if not header:
        raise ValueError("no level element with w and h")
    w, h = int(header.group(1)), int(header.group(2))
    for element, layer, wall in LISTS:
        if "<%s>" % element in xml:
            continue
        found = re.search(r"( *)<%s>([^<]*)</%s>\n" % (layer, layer), xml)
        if not found:
            continue
        names = cell_names(found.group(2), w, h)
        rects = merged_rects(lambda x, y: names[y * w + x] == wall, w, h)
        if not rects:
            continue
        indent = found.group(1)
        block = "%s<%s>\n" % (indent, element)
        block += "".join('%s  <rect x="%d" y="%d" width="%d" height="%d" />\n' % ((indent,) + r) for r in rects)
        block += "%s</%s>\n" % (indent, element)
        xml = xml[:found.end()] + block + xml[found.end():]
    return xml


def main():
    changed = 0
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            xml = f.read()
        try:
            out = with_merged_walls(xml)
        except ValueError as e:
            raise SystemExit("merge_walls: %s: %s" % (path, e))
        if out != xml:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(out)
            changed += 1
    print("merge_walls: %d of %d chunks given their wall rectangles" % (changed, len(sys.argv) - 1))


if __name__ == "__main__":
    main()
