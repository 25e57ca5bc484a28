"""Runs the room generator into a fresh folder and compares what it writes with the shipped rooms,
file by file and byte for byte (test_rooms/, which the tests own, aside).

    python3 rooms_reproduce.py tools/make_rooms.py data/levels OUT_DIR
"""
import filecmp
import os
import shutil
import subprocess
import sys

OWN_FOLDERS = ("test_rooms",)


def files(root):
    found = set()
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] in OWN_FOLDERS:
            continue
        found.update(os.path.normpath(os.path.join(rel, n)) for n in names)
    return found


def main():
    tool, shipped, out = sys.argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([sys.executable, tool, out], check=True, stdout=subprocess.DEVNULL)
    made, have = files(out), files(shipped)
    faults = ["%s is shipped but not written by the generator" % f for f in sorted(have - made)]
    faults += ["%s is written but not shipped (run the generator and commit)" % f for f in sorted(made - have)]
    faults += ["%s differs from what the generator writes" % f for f in sorted(made & have)
               if not filecmp.cmp(os.path.join(out, f), os.path.join(shipped, f), shallow=False)]
    for fault in faults[:20]:
        print(fault)
    if faults:
        print("%d rooms out of step with the generator" % len(faults))
        return 1
    print("%d rooms reproduced" % len(made))
    return 0


if __name__ == "__main__":
    sys.exit(main())
