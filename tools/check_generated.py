#!/usr/bin/env python3
"""Checks that content/ is what the generators make today.

Every tools/gen_*.py runs in a scratch copy of the tree's tools/, content/ and tests/content/
(so a generator may read what it needs and writes where it always does), and every file it
writes there is compared byte for byte with the committed one. A file that differs, or that the generator makes
but nobody committed, means content/ is stale: rerun that generator and commit its output.
Standard library only.  Exit 0 when fresh, 1 when stale, 2 when a generator fails.

    python3 tools/check_generated.py [--root DIR] [--jobs N]
"""
import argparse
import concurrent.futures
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The committed trees that generators write into.
TREES = ("content", os.path.join("tests", "content"))


def generators(root):
    tools = os.path.join(root, "tools")
    return sorted(n for n in os.listdir(tools) if n.startswith("gen_") and n.endswith(".py"))


def files_under(folder):
    found = set()
    for base, _dirs, names in os.walk(folder):
        for n in names:
            found.add(os.path.relpath(os.path.join(base, n), folder))
    return found


def run_one(root, name):
    """Runs one generator in a scratch tree; returns (name, problems, error text or None)."""
    with tempfile.TemporaryDirectory(prefix="bv_gen_") as scratch:
        shutil.copytree(os.path.join(root, "tools"), os.path.join(scratch, "tools"))
        trees = [t for t in TREES if os.path.isdir(os.path.join(root, t))]
        before = {}
        for tree in trees:
            shutil.copytree(os.path.join(root, tree), os.path.join(scratch, tree))
            for rel in files_under(os.path.join(scratch, tree)):
                before[os.path.join(tree, rel)] = os.stat(os.path.join(scratch, tree, rel)).st_mtime_ns
        proc = subprocess.run([sys.executable, os.path.join(scratch, "tools", name)], cwd=scratch,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if proc.returncode != 0:
            return name, [], proc.stdout.strip() or "exit status %d" % proc.returncode
        problems = []
        after = set()
        for tree in trees:
            after |= {os.path.join(tree, rel) for rel in files_under(os.path.join(scratch, tree))}
        for rel in sorted(after):
            path = os.path.join(scratch, rel)
            if rel in before and os.stat(path).st_mtime_ns == before[rel]:
                continue  # not written by this generator
            committed = os.path.join(root, rel)
            if not os.path.exists(committed):
                problems.append("%s is made but not committed" % rel)
            elif not filecmp.cmp(path, committed, shallow=False):
                problems.append("%s differs from what the generator makes" % rel)
        for rel in sorted(set(before) - after):
            problems.append("%s is removed by the generator" % rel)
        return name, problems, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(HERE), help="the source tree (default: this one)")
    parser.add_argument("--jobs", type=int, default=4, help="generators run at once (default 4)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    names = generators(root)
    if not names:
        print("check_generated: no generators under %s/tools" % root, file=sys.stderr)
        return 2
    status = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda n: run_one(root, n), names))
    for name, problems, error in results:
        if error is not None:
            print("tools/%s failed:\n%s" % (name, error), file=sys.stderr)
            status = 2
        elif problems:
            print("tools/%s: the committed content is stale; rerun python3 tools/%s and commit its output:"
                  % (name, name))
            for p in problems:
                print("  " + p)
            status = max(status, 1)
        else:
            print("tools/%s: up to date" % name)
    return status


if __name__ == "__main__":
    sys.exit(main())
