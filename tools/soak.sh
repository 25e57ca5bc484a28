#!/usr/bin/env bash
# Long headless runs with random input, watching memory, the log and the save.
#   tools/soak.sh [FRAMES] [RUNS] [FIRST]   default 100000 frames x 3 runs, Release build (build/rel)
#   THEME=N tools/soak.sh ...   each run starts in theme N (0 MUSHROOM ... 6 CHRYSTAL_CORE: a developer run
#   whose editor-mode start theme is N), walks into the hub's well and then digs: down held most of the
#   time, a swing every 6-14 frames, now and then a walk or a jump.
# Run N uses seed N (runs FIRST to FIRST+RUNS-1, FIRST 1 by default), so runs can be split over processes.
# Each run starts from a fresh user folder with a seeded random input script (held directions, jumps,
# digs and attacks changing every 5-60 frames, start pressed at the title, panels confirmed). Fails when
# the game crashes, hangs (no CPU time for 30 s), its memory grows more than 10 % between the settling
# point and the end, or the save no longer loads. The settling point is the 10 % mark or, when later, the
# first sample after the run last reached a stage and theme it had not seen: the memory rises with each
# of those by design (the engine keeps the object blocks and draw-list room of its largest stage for
# reuse, and the textures each theme has drawn), so only growth after it counts.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
FRAMES="${1:-100000}"
RUNS="${2:-3}"
FIRST="${3:-1}"
GAME="${GAME:-build/rel/app/burrowmere}"
if [ ! -x "$GAME" ]; then
  source tools/env.sh
  tools/setup.sh
  cmake -S . -B build/rel -G Ninja -DBM_TESTS=ON -DCMAKE_BUILD_TYPE=Release -DBM_SANITIZE=OFF >/dev/null
  cmake --build build/rel -j "${JOBS}" --target burrowmere
fi
exec python3 - "$GAME" "$FRAMES" "$RUNS" "$FIRST" "${THEME:-}" <<'PY'
import collections, os, random, re, struct, subprocess, sys, tempfile, time

game, frames, runs, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
theme = sys.argv[5]
SAMPLE_S, HANG_S, GROWTH = 10.0, 30.0, 0.10

def script(seed, frames):
    rng = random.Random(seed)
    lines = ["150 jump down", "154 jump up"]   # the title: start
    held, frame = None, 200
    while frame < frames:
        span = rng.randint(5, 60)
        if held:
            lines.append(f"{frame} {held} up")
        held = rng.choice([None, "left", "right", "down", "down", "up"])
        if held:
            lines.append(f"{frame} {held} down")
        # jumps (which also confirm the panels) and attacks (digs while down is held)
        for action, chance in (("jump", 0.35), ("attack", 0.5), ("fire", 0.05)):
            if rng.random() < chance:
                at = frame + rng.randint(0, span - 1)
                lines.append(f"{at} {action} down")
                lines.append(f"{at + 2} {action} up")
        frame += span
    lines.sort(key=lambda l: int(l.split()[0]))
    return "\n".join(lines) + "\n"

def dig_script(seed, frames):
    """The title's start, the hub's well, then digging down as a player would."""
    rng = random.Random(seed)
    lines = [(150, "jump down"), (154, "jump up"), (210, "right down"), (320, "right up")]
    frame, held = 800, None
    while frame < frames:
        span = rng.randint(20, 120)
        if held:
            lines.append((frame, f"{held} up"))
        held = rng.choice(["down"] * 5 + ["left", "right", None])
        if held:
            lines.append((frame, f"{held} down"))
        for at in range(frame, frame + span, rng.randint(6, 14)):
            lines += [(at, "attack down"), (at + 3, "attack up")]
        if rng.random() < 0.3:
            at = frame + rng.randint(0, span - 1)
            lines += [(at, "jump down"), (at + 8, "jump up")]
        frame += span
    lines.sort(key=lambda l: l[0])
    return "".join(f"{f} {a}\n" for f, a in lines)

def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None

def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            parts = f.read().rsplit(")", 1)[1].split()
        return int(parts[11]) + int(parts[12])
    except (OSError, IndexError):
        return None

def read_save(path):
    """The save file's pairs; None when it does not decode whole."""
    data = open(path, "rb").read()
    pos = 0
    def string():
        nonlocal pos
        length, shift = 0, 0
        while True:
            if pos >= len(data) or shift > 28:
                raise ValueError
            b = data[pos]; pos += 1
            length |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        if pos + length > len(data):
            raise ValueError
        s = data[pos:pos + length].decode("utf-8", "replace"); pos += length
        return s
    try:
        (count,) = struct.unpack_from("<i", data, 0); pos = 4
        pairs = {}
        for _ in range(count):
            k = string(); pairs[k] = string()
        return pairs if pos == len(data) else None
    except (ValueError, struct.error):
        return None

failed = False
for run in range(first, first + runs):
    user = tempfile.mkdtemp(prefix=f"bm_soak_{run}_")
    inp = os.path.join(user, "soak.input")
    with open(inp, "w") as f:
        f.write(dig_script(run, frames) if theme else script(run, frames))
    args = [game, "--headless", "--frames", str(frames), "--input", inp, "--user-dir", user]
    if theme:
        args += ["--seed", str(run), "--dev", "--save-int", "editor mode=1", "--save-int", f"debug start theme={theme}"]
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples, last_ticks, last_progress, hung = [], None, start, False
    first_rss = None
    log_path = os.path.join(user, "burrowmere.log")
    def kinds_seen():
        """How many (stage, theme) pairs the run has started so far."""
        try:
            text = open(log_path, errors="replace").read()
        except OSError:
            return 0
        return len(set(re.findall(r"stage start: stage (\d+) theme (\w+)", text)))
    while proc.poll() is None:
        time.sleep(0.5 if first_rss is None else 1.0)
        now = time.monotonic()
        r = rss_kb(proc.pid)
        if first_rss is None and r:
            first_rss = r
            samples.append((now - start, r, kinds_seen()))
        if samples and now - start - samples[-1][0] >= SAMPLE_S and r:
            samples.append((now - start, r, kinds_seen()))
        t = cpu_ticks(proc.pid)
        if t is not None and t != last_ticks:
            last_ticks, last_progress = t, now
        elif now - last_progress > HANG_S:
            hung = True
            proc.kill()
            break
    rc = proc.wait()
    total = time.monotonic() - start
    end_rss = samples[-1][1] if samples else 0
    mark = min(samples, key=lambda s: abs(s[0] - total * 0.1)) if samples else (0, 0, 0)
    # Settled: the sample after the one that first saw the run's last new stage kind.
    settle = mark
    if samples:
        last_new = next(i for i, s in enumerate(samples) if s[2] == samples[-1][2])
        if last_new + 1 < len(samples) and samples[last_new + 1][0] > settle[0]:
            settle = samples[last_new + 1]
        elif last_new + 1 >= len(samples):
            settle = samples[-1]
    settle_pct = settle[0] / total * 100 if total else 0.0
    checked = settle[0] <= total * 0.9
    log = open(os.path.join(user, "burrowmere.log"), errors="replace").read() if os.path.exists(
        os.path.join(user, "burrowmere.log")) else ""
    stages = len(re.findall(r"stage start: stage", log))
    errors = collections.Counter()
    for line in log.splitlines():
        if line.startswith("[error] "):
            # the kind: the reader or system naming itself before its first colon
            errors[line[8:].split(":", 1)[0][:60]] += 1
    save = os.path.join(user, "DefaultUser", "kelvo.sav")
    pairs = read_save(save) if os.path.exists(save) else {}
    runs_ended = max([int(v) for k, v in (pairs or {}).items() if k.endswith("total runs") and v.lstrip("-").isdigit()] or [0])
    # The save loads in a fresh start: nothing set aside as damaged, no save error logged.
    check = subprocess.run([game, "--headless", "--frames", "5", "--user-dir", user], capture_output=True, text=True, timeout=120)
    bad = [n for n in os.listdir(os.path.join(user, "DefaultUser")) if ".bad" in n] if os.path.isdir(os.path.join(user, "DefaultUser")) else []
    save_ok = pairs is not None and check.returncode == 0 and not bad and "save file '" not in check.stderr
    growth = (end_rss - settle[1]) / settle[1] if settle[1] and checked else 0.0
    problems = []
    if hung: problems.append("hang (no CPU time for 30 s)")
    elif rc != 0: problems.append(f"exit code {rc}")
    if growth > GROWTH: problems.append(f"memory grew {growth * 100:.1f} % after settling at {settle_pct:.0f} %")
    if not save_ok: problems.append("the save no longer loads")
    print(f"soak run {run}: {frames} frames in {total:.0f} s, stages started {stages}, deaths/runs ended {runs_ended}, "
          f"memory start {samples[0][1] // 1024 if samples else 0} MB, at 10 % {mark[1] // 1024} MB, "
          + (f"settled at {settle_pct:.0f} % {settle[1] // 1024} MB, end {end_rss // 1024} MB ({growth * 100:+.1f} %)"
             if checked else f"end {end_rss // 1024} MB (growth not checked: a new stage kind came at {settle_pct:.0f} %)")
          + f", stage kinds {samples[-1][2] if samples else 0}, log errors {sum(errors.values())}"
          + "".join(f"\n  {n} x {k}" for k, n in errors.most_common(8))
          + (f"\n  FAILED: {'; '.join(problems)} (user folder {user})" if problems else ""))
    sys.stdout.flush()
    if problems:
        failed = True
    else:
        subprocess.run(["rm", "-rf", user])
sys.exit(1 if failed else 0)
PY
