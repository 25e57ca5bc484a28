#!/usr/bin/env python3
"""Cuts small windows out of level chunk files, for fuzz_chunk's seeds.

A whole shipped room takes tens of milliseconds to build under the sanitizers, so mutating it runs a
few dozen inputs a second; windows of a few editor tiles keep every cell kind, rotation, merged wall,
path and connection the rooms hold while building in about a millisecond.

  fuzz/crop_rooms.py OUT_DIR ROOM.xml...     windows of 5 x 4 editor tiles, named after the room
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

WINDOW_W = 5   # editor tiles
WINDOW_H = 4
LAYERS = ("f2", "b", "b2", "t", "g", "h", "i", "a", "f")


def decode(text, total):
    cells = []
    for token in text.strip().split(","):
        if not token:
            continue
        name, _, count = token.partition(":")
        n = int(count) if count.strip().lstrip("+-").isdigit() else 1
        cells.extend([name] * min(max(n, 0), total - len(cells)))
        if len(cells) >= total:
            break
    cells.extend(["-"] * (total - len(cells)))
    return cells


def encode(cells):
    out = []
    for name in cells:
        if out and out[-1][0] == name:
            out[-1][1] += 1
        else:
            out.append([name, 1])
    return ",".join(name if n == 1 else f"{name}:{n}" for name, n in out)


def crop(root, x0, y0):
    """The window at editor tile (x0, y0), or None when it holds nothing."""
    w, h = int(root.get("w")), int(root.get("h"))
    cw, ch = min(WINDOW_W, w - x0), min(WINDOW_H, h - y0)
    out = ET.Element("level", dict(root.attrib, w=str(cw), h=str(ch)))
    placed = 0
    for child in root:
        if child.tag in LAYERS:
            cells = decode(child.text or "", w * h)
            window = [cells[(y0 + y) * w + x0 + x] for y in range(ch) for x in range(cw)]
            placed += sum(1 for c in window if c != "-")
            ET.SubElement(out, child.tag).text = encode(window)
        elif child.tag.startswith("merged_tiles"):
            # Rectangles are in cells, two a side per editor tile.
            group = ET.SubElement(out, child.tag)
            for rect in child:
                try:
                    x, y = int(rect.get("x")), int(rect.get("y"))
                    rw, rh = int(rect.get("width")), int(rect.get("height"))
                except (TypeError, ValueError):
                    continue
                left, top = max(x, 2 * x0), max(y, 2 * y0)
                right, bottom = min(x + rw, 2 * (x0 + cw)), min(y + rh, 2 * (y0 + ch))
                if right > left and bottom > top:
                    ET.SubElement(group, "rect", {"x": str(left - 2 * x0), "y": str(top - 2 * y0),
                                                  "width": str(right - left), "height": str(bottom - top)})
        elif (child.get("x") or "").isdigit() and (child.get("y") or "").isdigit():
            x, y = int(child.get("x")), int(child.get("y"))
            if x0 <= x < x0 + cw and y0 <= y < y0 + ch:
                moved = ET.SubElement(out, child.tag, dict(child.attrib, x=str(x - x0), y=str(y - y0)))
                moved.text = child.text
    return out if placed else None


def main():
    out_dir = Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    seen = set()
    for room in sys.argv[2:]:
        root = ET.parse(room).getroot()
        w, h = int(root.get("w")), int(root.get("h"))
        stem = re.sub(r"[^a-z0-9_]", "_", Path(room).stem.lower())
        # The corners hold the entrance and the exits, the middle the room's own cells.
        corners = {(0, 0), (max(w - WINDOW_W, 0), 0), (0, max(h - WINDOW_H, 0)),
                   (max(w - WINDOW_W, 0), max(h - WINDOW_H, 0)), (max((w - WINDOW_W) // 2, 0), max((h - WINDOW_H) // 2, 0))}
        for x0, y0 in sorted(corners):
            window = crop(root, x0, y0)
            if window is None:
                continue
            text = ET.tostring(window, encoding="unicode")
            if text in seen:
                continue
            seen.add(text)
            (out_dir / f"{stem}_{x0}_{y0}.xml").write_text(text + "\n")


if __name__ == "__main__":
    main()
