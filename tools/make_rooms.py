#!/usr/bin/env python3
"""Writes the shipped level chunks under data/levels/ (test_rooms/ excepted) from the room plans in
tools/rooms/. Rooms are composed from motifs with a generator seeded by the committed seed and the
room's name, so the output is the same on every machine. Run it from the checkout's root (or pass
the data folder) and commit what it writes:

    python3 tools/make_rooms.py [data/levels]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from rooms.plan import main  # noqa: E402

if __name__ == "__main__":
    main()
