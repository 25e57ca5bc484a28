#!/usr/bin/env python3
"""The function list app/launch_functions.txt, from the code that launches run.

  order_functions.py BINARY OUT CALLGRIND_FILE...

Each callgrind file is a run of BINARY recorded with --dump-instr=yes. Every function of BINARY that
ran is listed once by its symbol: those of the first run first (the plainest launch), then what each
later run adds, each run's functions in the order the record lists them.
"""
import bisect
import re
import subprocess
import sys


def functions(binary):
    out = subprocess.run(["nm", "-n", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    starts, names = [], []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            starts.append(int(parts[0], 16))
            names.append(parts[2])
    return starts, names


def ran(record, program, starts, names):
    """Symbols of program whose instructions the record counts, in the record's order."""
    seen = {}
    objects = {}
    current = None
    last = 0
    call_target = False
    with open(record, errors="replace") as f:
        for line in f:
            if line.startswith(("ob=", "cob=")):
                m = re.match(r"c?ob=\((\d+)\)(?: (.*))?", line.strip())
                if m and m.group(2):
                    objects[m.group(1)] = m.group(2)
                if line.startswith("ob="):
                    current = objects.get(m.group(1)) if m else line[3:].strip()
                continue
            if line.startswith("calls="):
                call_target = True   # the next line is where the call went, not an instruction of this function
                continue
            if not line or line[0] not in "0123456789+-*":
                continue
            token = line.split()[0]
            if token.startswith("0x"):
                address = int(token, 16)
            elif token[0] == "+":
                address = last + int(token[1:])
            elif token[0] == "-":
                address = last - int(token[1:])
            elif token == "*":
                address = last
            else:
                continue
            last = address
            if call_target:
                call_target = False
                continue
            if current and current.endswith("/" + program):
                i = bisect.bisect_right(starts, address) - 1
                if i >= 0:
                    seen.setdefault(names[i], None)
    return list(seen)


def main():
    if len(sys.argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary, out, records = sys.argv[1], sys.argv[2], sys.argv[3:]
    starts, names = functions(binary)
    program = binary.rsplit("/", 1)[-1]
    listed = {}
    for record in records:
        for name in ran(record, program, starts, names):
            listed.setdefault(name, None)
    if not listed:
        print("order_functions.py: no function of " + binary + " ran in the records", file=sys.stderr)
        return 1
    with open(out, "w") as f:
        f.write("".join(name + "\n" for name in listed))
    print(f"{out}: {len(listed)} functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
