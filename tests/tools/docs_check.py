"""The documents against the game: every option `--help` prints has its row in README.md's option
table and every row there is an option; every scripted-run input the documents name exists.

    docs_check.py BURROWMERE_EXE CHECKOUT_ROOT
"""
import pathlib
import re
import subprocess
import sys

OPTION_LINE = re.compile(r"^  (--[a-z][a-z0-9-]*)")            # "  --steps N   stop after ..."
TABLE_ROW = re.compile(r"^\| `(--[a-z][a-z0-9-]*)[^`]*` \|")    # "| `--steps N` | stop after ... |"
INPUT_NAME = re.compile(r"(?<![\w./-])((?:tests/runs/)?[\w.-]+\.input)\b")


def help_options(exe):
    out = subprocess.run([exe, "--help"], capture_output=True, text=True, check=True).stdout
    lines = [line for line in out.splitlines() if OPTION_LINE.match(line)]
    return [(OPTION_LINE.match(line).group(1), line.strip()) for line in lines]


def readme_options(readme):
    table = readme.split("## Command-line options", 1)
    if len(table) < 2:
        return None
    section = re.split(r"^## ", table[1], maxsplit=1, flags=re.M)[0]
    return [TABLE_ROW.match(line).group(1) for line in section.splitlines() if TABLE_ROW.match(line)]


def main():
    exe, root = sys.argv[1], pathlib.Path(sys.argv[2])
    readme = (root / "README.md").read_text(encoding="utf-8")
    failures = []

    printed = help_options(exe)
    rows = readme_options(readme)
    if rows is None:
        failures.append("README.md has no '## Command-line options' section")
        rows = []
    for option, line in printed:
        if option not in rows:
            failures.append(f"README.md's option table has no row for {option} (--help prints: '{line}'); "
                            f"add '| `{line.split('  ')[0]}` | ... |'")
    names = {option for option, _ in printed}
    for option in rows:
        if option not in names:
            failures.append(f"README.md's option table has a row for {option}, which --help does not print")

    for doc in ("docs/runs.md", "README.md"):
        text = (root / doc).read_text(encoding="utf-8")
        for name in sorted(set(INPUT_NAME.findall(text))):
            path = root / name if name.startswith("tests/runs/") else root / "tests/runs" / name
            if not path.is_file():
                failures.append(f"{doc} names the input script {name}, but tests/runs/{path.name} does not exist")

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"docs: {len(printed)} options in --help and README.md, inputs named in docs/runs.md all present")
    return 0


if __name__ == "__main__":
    sys.exit(main())
