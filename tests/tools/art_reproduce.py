#!/usr/bin/env python3
"""Runs the art description scripts, in order, on a copy of tools/ and data/ and checks that they
write back exactly the committed files: the scripts stay the one source of what they own, and no two
of them fight over a file.

    python3 art_reproduce.py CHECKOUT_ROOT WORK_DIR
"""
import filecmp
import os
import shutil
import subprocess
import sys

SCRIPTS = ["make_hero_art.py", "make_item_art.py", "make_enemy_art.py", "make_prop_art.py", "make_terrain_art.py",
           "make_decor_art.py"]
OWNED = ["data/art", "data/animations", "data/tilesets"]


def differences(a, b, rel=""):
    cmp = filecmp.dircmp(a, b)
    out = [os.path.join(rel, n) for n in cmp.left_only + cmp.right_only + cmp.diff_files + cmp.funny_files]
    for sub in cmp.common_dirs:
        out += differences(os.path.join(a, sub), os.path.join(b, sub), os.path.join(rel, sub))
    return out


def main():
    root, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(os.path.join(root, "tools"), os.path.join(work, "tools"))
    shutil.copytree(os.path.join(root, "data"), os.path.join(work, "data"), ignore=shutil.ignore_patterns("levels", "sounds"))
    for script in SCRIPTS:
        done = subprocess.run([sys.executable, os.path.join(work, "tools", script)], cwd=work, capture_output=True, text=True)
        if done.returncode != 0:
            print("%s failed:\n%s%s" % (script, done.stdout, done.stderr))
            return 1
    changed = []
    for owned in OWNED:
        changed += [os.path.join(owned, d) for d in differences(os.path.join(root, owned), os.path.join(work, owned))]
    if changed:
        print("the art scripts do not reproduce these committed files:")
        for name in sorted(changed)[:40]:
            print("  " + name)
        return 1
    print("art descriptions reproduced by %d scripts" % len(SCRIPTS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
