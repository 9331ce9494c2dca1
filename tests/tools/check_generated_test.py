"""The content freshness check on small made-up trees: one generator, one committed file."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_generated.py")

GENERATOR = """
import os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.makedirs(os.path.join(ROOT, "content", "made"), exist_ok=True)
with open(os.path.join(ROOT, "content", "made", "a.txt"), "w") as f:
    f.write(%r)
"""


class CheckGenerated(unittest.TestCase):
    def tree(self, makes, committed, extra_generator=None):
        root = tempfile.mkdtemp(prefix="bv_check_gen_test_")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root]))
        os.makedirs(os.path.join(root, "tools"))
        os.makedirs(os.path.join(root, "content", "made"))
        with open(os.path.join(root, "tools", "gen_a.py"), "w") as f:
            f.write(GENERATOR % makes)
        if extra_generator:
            with open(os.path.join(root, "tools", "gen_b.py"), "w") as f:
                f.write(extra_generator)
        # A hand-written file no generator touches is never reported.
        with open(os.path.join(root, "content", "hand.json"), "w") as f:
            f.write("{}")
        if committed is not None:
            with open(os.path.join(root, "content", "made", "a.txt"), "w") as f:
                f.write(committed)
        return root

    def check(self, root):
        return subprocess.run([sys.executable, CHECK, "--root", root], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    def test_outcomes(self):
        cases = [
            # (generator output, committed file, extra generator, exit status, words in the output)
            ("one", "one", None, 0, "gen_a.py: up to date"),
            ("two", "one", None, 1, "content/made/a.txt differs"),
            ("one", None, None, 1, "content/made/a.txt is made but not committed"),
            ("one", "one", "raise SystemExit('broken generator')", 2, "broken generator"),
            ("one", "one", "import os\nos.remove(os.path.join(os.path.dirname(os.path.dirname("
                           "os.path.abspath(__file__))), 'content', 'hand.json'))\n", 1,
             "content/hand.json is removed"),
        ]
        for makes, committed, extra, status, words in cases:
            with self.subTest(makes=makes, committed=committed, extra=extra):
                run = self.check(self.tree(makes, committed, extra))
                self.assertEqual(run.returncode, status, run.stdout)
                self.assertIn(words, run.stdout)

    def test_test_content_is_compared_too(self):
        writer = ("import os\nROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))\n"
                  "open(os.path.join(ROOT, 'tests', 'content', 'b.txt'), 'w').write('new')\n")
        root = self.tree("one", "one", writer)
        os.makedirs(os.path.join(root, "tests", "content"))
        with open(os.path.join(root, "tests", "content", "b.txt"), "w") as f:
            f.write("old")
        run = self.check(root)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("tests/content/b.txt differs", run.stdout)

    def test_the_committed_tree_is_left_alone(self):
        root = self.tree("two", "one")
        self.check(root)
        with open(os.path.join(root, "content", "made", "a.txt")) as f:
            self.assertEqual(f.read(), "one")


if __name__ == "__main__":
    unittest.main()
