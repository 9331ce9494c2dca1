#!/usr/bin/env python3
"""Kill test of the settings store, outside CI: plays the autoplayer (`brenvale bot`) over
levels 1-10 on one data folder and SIGKILLs it at random moments, then checks after every run
that the store passes SQLite's integrity check and that no progress went backwards (coins,
unlocked levels, the stars of each level). The store is checked on a copy, so the next run
finds the folder exactly as the killed one left it.

    python3 tools/kill_test.py [--runs 1000] [--binary build/release/brenvale] [--seed S]
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PROGRESS_INTS = ["total_coins", "levels_unlocked"]
STAR_KEYS = ["stars_value1", "stars_value2", "stars_value3"]


def read_store(data_dir, scratch):
    """(integrity text, {key: value}) of a copy of the store and its log."""
    copy = os.path.join(scratch, "check")
    shutil.rmtree(copy, ignore_errors=True)
    os.makedirs(copy)
    for suffix in ["", "-wal"]:
        src = os.path.join(data_dir, "settings.db" + suffix)
        if os.path.exists(src):
            shutil.copyfile(src, os.path.join(copy, "settings.db" + suffix))
    db_file = os.path.join(copy, "settings.db")
    if not os.path.exists(db_file):
        return "ok", {}
    con = sqlite3.connect(db_file)
    try:
        integrity = "\n".join(row[0] for row in con.execute("PRAGMA integrity_check"))
        has_table = con.execute("SELECT count(*) FROM sqlite_master WHERE name = 'settings'").fetchone()[0]
        rows = dict(con.execute("SELECT key, value FROM settings").fetchall()) if has_table else {}
    finally:
        con.close()
    return integrity, rows


def went_back(before, after):
    """Names of progress values that are lower in `after` than in `before`."""
    problems = []
    for key in PROGRESS_INTS:
        if key in before and (key not in after or after[key] < before[key]):
            problems.append(f"{key} {before[key]} -> {after.get(key)}")
    for key in STAR_KEYS:
        old, new = before.get(key), after.get(key)
        if old is None:
            continue
        if new is None or len(new) != len(old) or any(n < o for o, n in zip(old, new)):
            problems.append(f"{key} went back")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--binary", default="build/release/brenvale")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--max-delay", type=float, default=0.0,
                        help="latest kill moment in seconds (default: 1.3 times a measured whole run)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    scratch = tempfile.mkdtemp(prefix="bv_kill_test_")
    data_dir = os.path.join(scratch, "data")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")

    def start(level):
        return subprocess.Popen([args.binary, "bot", "--level", str(level), "--data-dir", data_dir,
                                 "--seed", str(rng.randrange(1, 1 << 30))],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)

    # A whole run sets the range of kill moments.
    began = time.monotonic()
    first = start(1)
    first.communicate()
    whole = time.monotonic() - began
    max_delay = args.max_delay or whole * 1.3
    print(f"kill test: seed {args.seed}, {args.runs} runs, a whole run takes {whole:.3f} s, "
          f"kills within {max_delay:.3f} s, data in {data_dir}")

    integrity, last = read_store(data_dir, scratch)
    killed = finished = failures = 0
    log_lines = {}
    began = time.monotonic()
    for run in range(args.runs):
        level = rng.randint(1, 10)
        child = start(level)
        try:
            child.wait(timeout=rng.uniform(0.0, max_delay))
            finished += 1
        except subprocess.TimeoutExpired:
            child.send_signal(signal.SIGKILL)
            child.wait()
            killed += 1
        err = child.stderr.read().decode(errors="replace")
        child.stderr.close()
        for line in err.splitlines():
            if "settings" in line:
                log_lines[line[:160]] = log_lines.get(line[:160], 0) + 1
        integrity, now = read_store(data_dir, scratch)
        problems = [] if integrity == "ok" else [f"integrity: {integrity}"]
        problems += went_back(last, now)
        if problems:
            failures += 1
            print(f"run {run} (level {level}): " + "; ".join(problems))
        last = now
    spent = time.monotonic() - began
    kept = sorted(f for f in os.listdir(data_dir) if f != "settings.db" and not f.startswith("settings.db-"))
    kept += sorted(f for f in os.listdir(data_dir) if f.endswith(".damaged") or f.endswith(".corrupt"))
    print(f"kill test: {args.runs} runs in {spent:.1f} s: {killed} killed, {finished} ran to their end, "
          f"{failures} with a damaged store or lost progress")
    print(f"kill test: final progress {{{', '.join(f'{k}: {last.get(k)}' for k in PROGRESS_INTS)}}}, "
          f"files beside the store: {sorted(set(kept)) or 'none'}")
    for line, count in sorted(log_lines.items(), key=lambda kv: -kv[1]):
        print(f"  {count} x {line}")
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
