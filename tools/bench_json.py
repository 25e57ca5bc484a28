#!/usr/bin/env python3
"""tools/bench.sh's reading of Google Benchmark output and its table.

  bench_json.py runs < benchmark.json                 one line per run: {"name": ..., "ns": ...}
  bench_json.py table BUDGETS NEW_RUNS [OLD_RUNS LABEL] the table: median, budget, over / both medians, ratio
"""
import json
import re
import statistics
import sys

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def runs():
    text = sys.stdin.read()
    if not text.strip():
        return
    doc = json.loads(text)
    for b in doc.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name") or b["name"]
        ns = float(b["real_time"]) * UNITS.get(b.get("time_unit", "ns"), 1.0)
        print(json.dumps({"name": name, "ns": ns}))


def read_runs(path):
    out = {}
    order = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            r = json.loads(line)
            if r["name"] not in out:
                out[r["name"]] = []
                order.append(r["name"])
            out[r["name"]].append(r["ns"])
    return {n: statistics.median(v) for n, v in out.items()}, order


def parse_budget(text):
    m = re.fullmatch(r"\s*([0-9]*\.?[0-9]+)\s*(ns|us|ms|s)\s*", str(text))
    if not m:
        return None
    return float(m.group(1)) * UNITS[m.group(2)]


def show(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def budget_for(budgets, name):
    # The full name (with its arguments) first, then the benchmark's own name.
    for key in (name, name.split("/")[0]):
        if key in budgets:
            return budgets[key]
    return None


def table(argv):
    with open(argv[0]) as f:
        budgets = json.load(f).get("budgets", {})
    new, order = read_runs(argv[1])
    old = None
    if len(argv) >= 3:
        old, old_order = read_runs(argv[2])
        order += [n for n in old_order if n not in new]
        label = argv[3] if len(argv) >= 4 else "before"
    width = max([len(n) for n in order] + [9])
    if old is None:
        print(f"{'benchmark':<{width}}  {'median':>10}  {'budget':>10}")
    else:
        print(f"{'benchmark':<{width}}  {label[:10]:>10}  {'now':>10}  {'ratio':>6}  {'budget':>10}")
    for name in order:
        text = budget_for(budgets, name)
        limit = parse_budget(text["median"] if isinstance(text, dict) else text) if text is not None else None
        now = new.get(name)
        over = "  over" if limit is not None and now is not None and now > limit else ""
        if old is None:
            print(f"{name:<{width}}  {show(now):>10}  {show(limit):>10}{over}")
        else:
            before = old.get(name)
            ratio = f"{now / before:.2f}" if now is not None and before else "-"
            print(f"{name:<{width}}  {show(before):>10}  {show(now):>10}  {ratio:>6}  {show(limit):>10}{over}")


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "runs":
        runs()
    elif len(sys.argv) >= 4 and sys.argv[1] == "table":
        table(sys.argv[2:])
    else:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
