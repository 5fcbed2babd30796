"""The README's table of Linux sessions, made from the tests' own table (murvik_e2e/sessions.py),
so that what users read is what the walk checks.

    python3 -m tools.session_table            prints the table
    python3 -m tools.session_table --write    writes it into README.md
    python3 -m tools.session_table --check    fails when README.md's table differs (a test)
"""

import difflib
import os
import sys

from murvik_e2e.sessions import BEHAVIOURS, SESSIONS

README = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "README.md")
BEGIN = "<!-- The table below is made by tools/session_table.py from the tests' table; edit that. -->"
END = "<!-- End of the made table. -->"


def table():
    rows = ["| session | " + " | ".join(BEHAVIOURS.values()) + " |",
            "|---|" + "---|" * len(BEHAVIOURS)]
    for session in SESSIONS:
        if session.readme:
            cells = [session.cell(behaviour).text() for behaviour in BEHAVIOURS]
            rows.append(f"| {session.label} | " + " | ".join(cells) + " |")
    return "\n".join(rows) + "\n"


def split(text):
    """README's text before the table, the table, and after it."""
    try:
        start = text.index(BEGIN) + len(BEGIN) + 1
        end = text.index(END, start)
    except ValueError:
        raise SystemExit(f"README.md lacks the lines around the session table:\n{BEGIN}\n{END}")
    return text[:start], text[start:end], text[end:]


def main(argv):
    made = table()
    if not argv:
        print(made, end="")
        return 0
    with open(README, encoding="utf-8") as file:
        before, current, after = split(file.read())
    if argv == ["--write"]:
        with open(README, "w", encoding="utf-8") as file:
            file.write(before + made + after)
        return 0
    if argv == ["--check"]:
        if current == made:
            return 0
        diff = difflib.unified_diff(made.splitlines(), current.splitlines(),
                                    "the tests' table", "README.md", lineterm="")
        print("README.md's session table says other than the tests' table "
              "(murvik_e2e/sessions.py); change the table there and run "
              "`python3 -m tools.session_table --write`:\n" + "\n".join(diff), file=sys.stderr)
        return 1
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
