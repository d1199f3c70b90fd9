#!/usr/bin/env python3
"""The include check on a small made-up tree: what it lets through and what it refuses."""
import contextlib
import io
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import check_includes  # noqa: E402


def run(files, rules):
    with tempfile.TemporaryDirectory() as top:
        for name, text in files.items():
            path = Path(top, 'src', name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        Path(top, 'rules.txt').write_text(rules)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_includes.main(str(Path(top, 'rules.txt')), str(Path(top, 'src')))
        return status, [line for line in out.getvalue().splitlines() if line.startswith('NOT ALLOWED')]


files = {
    'low/a.h': '#pragma once\n',
    'low/a.cpp': '#include "low/a.h"\n',
    'high/b.h': '#include "low/a.h"\n',
    'high/b.cpp': '#include "high/b.h"\n#include <QString>\n',
    'high/ui.cpp': '#include "high/b.h"\n',
}
rules = ('lib_low|low/a.h,low/a.cpp||\n'
         'lib_high|high/b.h,high/b.cpp|lib_low|lib_low\n'
         'lib_high_ui|high/ui.cpp|lib_high|lib_high,lib_low\n')
cases = [
    ('downward arrows pass', files, rules, 0, []),
    ('an undeclared arrow fails', {**files, 'low/a.cpp': '#include "high/b.h"\n'}, rules, 1,
     ['NOT ALLOWED: low/a.cpp (lib_low): "high/b.h" is in lib_high, which lib_low does not link']),
    ('a header of no library fails', {**files, 'high/b.cpp': '#include "low/stray.h"\n'}, rules, 1,
     ['NOT ALLOWED: high/b.cpp: "low/stray.h" belongs to no library']),
    ('a cycle fails', files, rules.replace('lib_low|low/a.h,low/a.cpp||', 'lib_low|low/a.h,low/a.cpp|lib_high|lib_high'),
     1, ['NOT ALLOWED: cycle: lib_low -> lib_high -> lib_low']),
]
failures = 0
for name, tree, text, status, problems in cases:
    got = run(tree, text)
    if got != (status, problems):
        failures += 1
        print(f'FAIL {name}: got {got}, expected {(status, problems)}')
print(f'{len(cases) - failures} passed, {failures} failed')
sys.exit(1 if failures else 0)
