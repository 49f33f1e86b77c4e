#!/usr/bin/env python3
"""One-token mutants of the host side (hostkit/, standin/), each built with the native preset and run
against the native suite: a mutant is killed when a test fails (or the suite times out), survives
when every test passes, and is stillborn when it does not compile. Prints one line per mutant and
the figures at the end; the work tree is put back after each mutant (and on Ctrl+C).

Kinds of change: == and != swapped, < <= > >= moved by one, && and || swapped, + 1 and - 1
swapped, a unary ! dropped, true and false swapped, an integer constant plus one, and a one-line
`if (...) return ...;` dropped. Sites in comments and string literals are left alone.

usage: tools/mutate-host.py [--list] [--count N] [--start K] [--sources-only] [--skip LOG]
                            [--only FILE:LINE ...] [--log FILE]
  --list    prints the sites and the sample, builds nothing
  --count   how many mutants, picked evenly over all the sites (default 120)
  --start   the first of them to try, to go on after an interrupted run
  --skip    leaves out the mutants that the log of an earlier run (--log) names
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = [path for room in ("hostkit", "standin") for pattern in ("*.cpp", "*.h")
           for path in sorted((ROOT / room).glob(pattern))]

SWAPS = [
    (r"==", "!="), (r"!=", "=="),
    (r"(?<=\s)<(?=\s)", "<="), (r"(?<=\s)<=(?=\s)", "<"),
    (r"(?<=\s)>(?=\s)", ">="), (r"(?<=\s)>=(?=\s)", ">"),
    (r"&&", "||"), (r"\|\|", "&&"),
    (r"\+ 1\b", "- 1"), (r"- 1\b", "+ 1"),
    (r"!(?=[A-Za-z_(])", ""),
    (r"\btrue\b", "false"), (r"\bfalse\b", "true"),
]
NUMBER = re.compile(r"(?<![A-Za-z_0-9.])(0x[0-9A-Fa-f]+|[0-9]+)(?![A-Za-z_0-9.])")
EARLY_RETURN = re.compile(r"^\s*if \(.*\) return [^;]*;\s*$")


def code_spans(line):
    """The parts of `line` outside comments and string or character literals, as (start, end)."""
    spans, start, i, quote = [], 0, 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 2
                continue
            if c == quote:
                quote, start = None, i + 1
        elif c in "\"'":
            spans.append((start, i))
            quote = c
        elif line.startswith("//", i):
            spans.append((start, i))
            return spans
        i += 1
    if not quote:
        spans.append((start, len(line)))
    return spans


def sites():
    """Every mutant as (file, line number, old line, new line, what)."""
    found = []
    for path in SOURCES:
        lines = path.read_text().split("\n")
        windows = []  # per open #if: whether the lines here are the Windows build's alone
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            if stripped.startswith("#if"):
                windows.append(stripped == "#if defined(_WIN32)")
            elif stripped.startswith("#else") and windows:
                windows[-1] = False  # the #if of a Windows-only branch; #else is the others'
            elif stripped.startswith("#endif") and windows:
                windows.pop()
            if any(windows) or stripped.startswith(("#", "//", "static_assert")):
                continue
            for start, end in code_spans(line):
                part = line[start:end]
                for pattern, replacement in SWAPS:
                    for match in re.finditer(pattern, part):
                        at = start + match.start()
                        new = line[:at] + replacement + line[start + match.end():]
                        found.append((path, number, line, new, f"{match.group(0)} -> {replacement or '(none)'}"))
                for match in NUMBER.finditer(part):
                    value = int(match.group(0), 0)
                    at = start + match.start()
                    new = line[:at] + str(value + 1) + line[start + match.end():]
                    found.append((path, number, line, new, f"{match.group(0)} -> {value + 1}"))
            if EARLY_RETURN.match(line):
                found.append((path, number, line, "", "early return dropped"))
    return found


def run(command, timeout):
    try:
        return subprocess.run(command, cwd=ROOT, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def end_strays():
    """Ends the programs of this build tree that a hanging mutant left behind a timed-out test."""
    build = str(ROOT / "build" / "native")
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            exe = os.readlink(proc / "exe")
        except OSError:
            continue
        if exe.startswith(build + "/"):
            try:
                os.kill(int(proc.name), signal.SIGKILL)
            except OSError:
                pass


def try_mutant(site):
    path, number, old, new, _ = site
    original = path.read_text()
    lines = original.split("\n")
    assert lines[number - 1] == old
    lines[number - 1] = new
    path.write_text("\n".join(lines))
    try:
        if run(["cmake", "--build", "--preset", "native", "-j2"], 900) != 0:
            return "stillborn"
        status = run(["ctest", "--preset", "native", "-j2", "--timeout", "20", "--stop-on-failure"], 900)
        end_strays()
        return "survived" if status == 0 else "killed"
    finally:
        path.write_text(original)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--count", type=int, default=120)
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--log")
    parser.add_argument("--start", type=int, default=1, help="the first mutant to try (1 = all)")
    parser.add_argument("--sources-only", action="store_true", help="only .cpp files (no headers)")
    parser.add_argument("--skip", help="a log of an earlier run: its mutants are not tried again")
    args = parser.parse_args()
    every = sites()
    if args.sources_only:
        every = [site for site in every if site[0].suffix == ".cpp"]
    if args.skip:
        done = {line.split(" ", 2)[2].rsplit(" (", 1)[0] for line in open(args.skip) if line.strip()}
        every = [s for s in every
                 if f"{s[0].relative_to(ROOT)}:{s[1]}: {s[4]}: {s[3].strip()}" not in done]
    if args.only:
        wanted = set(args.only)
        sample = [s for s in every if f"{s[0].relative_to(ROOT)}:{s[1]}" in wanted]
    else:
        # Evenly over the lines that have sites, one site of each chosen line (in turn), so a line
        # full of operators weighs no more than a plain one.
        by_line = {}
        for site in every:
            by_line.setdefault((site[0], site[1]), []).append(site)
        lines = list(by_line.values())
        step = max(1, len(lines) / args.count)
        sample = [lines[int(i * step)][i % len(lines[int(i * step)])]
                  for i in range(min(args.count, len(lines)))]
    print(f"{len(every)} sites, {len(sample)} mutants", flush=True)
    if args.list:
        for path, number, old, new, what in sample:
            print(f"{path.relative_to(ROOT)}:{number}: {what}: {new.strip()}")
        return
    log = open(args.log, "a") if args.log else None
    figures = {}
    for index, site in enumerate(sample, 1):
        if index < args.start:
            continue
        begun = time.time()
        result = try_mutant(site)
        figures[result] = figures.get(result, 0) + 1
        path, number, _, new, what = site
        line = (f"{index}/{len(sample)} {result}: {path.relative_to(ROOT)}:{number}: {what}: "
                f"{new.strip()} ({time.time() - begun:.0f} s)")
        print(line, flush=True)
        if log:
            log.write(line + "\n")
            log.flush()
    print(", ".join(f"{n} {k}" for k, n in sorted(figures.items())))
    # Put the build back in step with the untouched sources.
    run(["cmake", "--build", "--preset", "native", "-j2"], 900)


if __name__ == "__main__":
    sys.exit(main())
