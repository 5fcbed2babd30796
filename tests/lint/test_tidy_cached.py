"""The clang-tidy cache reuses a pass only for the very same input: a finding is reported on
every run, and a change to the file, to a header it includes or to a NOLINT comment is checked
again."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tidy_cached.py")
CONFIG = "Checks: '-*,bugprone-integer-division'\nWarningsAsErrors: '*'\n"
CLEAN = '#include "shared.h"\nint half(int n) { return n / 2; }\n'
# An integer division turned into a double: bugprone-integer-division.
FINDING = '#include "shared.h"\ndouble half(int n) { return 1.0 * (n / 2); }\n'


class TidyCache(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="murvik-tidy-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.root])
        self.write(".clang-tidy", CONFIG)
        self.write("shared.h", "#pragma once\n")
        self.write("unit.cpp", CLEAN)
        os.mkdir(os.path.join(self.root, "build"))
        self.write("build/compile_commands.json", json.dumps([{
            "directory": self.root, "file": "unit.cpp",
            "arguments": ["c++", "-std=c++20", "-c", "unit.cpp", "-o", "unit.o"]}]))

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w") as file:
            file.write(text)

    def run_tidy(self):
        done = subprocess.run([sys.executable, SCRIPT, "build", "--", "unit.cpp"],
                              cwd=self.root, capture_output=True, text=True, check=False,
                              env=dict(os.environ, MURVIK_TIDY_CACHE=f"{self.root}/cache"))
        return done.returncode, done.stdout.splitlines()[-1]

    def test_reuses_only_an_unchanged_pass(self):
        cases = [  # (what changes, file, text, exit code, reused)
            ("first run", None, None, 0, False),
            ("nothing", None, None, 0, True),
            ("a finding", "unit.cpp", FINDING, 1, False),
            ("the finding again", None, None, 1, False),
            ("its NOLINT", "unit.cpp", FINDING.replace("}\n", "} // NOLINT\n"), 0, False),
            ("back to the first pass", "unit.cpp", CLEAN, 0, True),
            ("the header", "shared.h", "#pragma once\nint shared();\n", 0, False),
            ("the configuration", ".clang-tidy", CONFIG + "# another\n", 0, False),
        ]
        for what, name, text, code, reused in cases:
            with self.subTest(what):
                if name:
                    self.write(name, text)
                returned, summary = self.run_tidy()
                self.assertEqual(returned, code, summary)
                self.assertIn(f"{int(reused)} unchanged", summary)


if __name__ == "__main__":
    unittest.main()
