#!/usr/bin/env python3
"""Checks StridelogUI/Foundation/LINUX-WORDING.md against the English texts.

Every key in the table must hold, in StridelogUI/Foundation/UIStrings.h, the
support kit's ORVCoreKitUI/ORVStrings.cpp or the leaderboard's
Stridelog/Leaderboard/LeaderboardTexts.h, exactly the text the table
shows; and the keys whose English text differs
from the product's own wording (as the shared english-defaults tool
beside the checkout finds them) must be exactly the keys of the table.
Exits 77 (skipped) when the shared tools are not beside the checkout."""
import os
import re
import subprocess
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
table_path = os.path.join(root, 'StridelogUI', 'Foundation', 'LINUX-WORDING.md')
strings_path = os.path.join(root, 'StridelogUI', 'Foundation', 'UIStrings.h')

rows = {}
for line in open(table_path, encoding='utf-8'):
    m = re.match(r'^\| `([^`]+)` \| `([^`]*)` \| (.+) \|$', line.rstrip('\n'))
    if m:
        if m.group(1) in rows:
            sys.exit(f'{m.group(1)}: listed twice')
        rows[m.group(1)] = m.group(2)
if not rows:
    sys.exit('the table has no rows')

# The application's string table, and the support kit's own.
source = open(strings_path, encoding='utf-8').read()
kit_strings = os.path.join(root, 'ORVCoreKitUI', 'ORVStrings.cpp')
if os.path.isfile(kit_strings):
    source += open(kit_strings, encoding='utf-8').read()
# The leaderboard's texts live beside its views.
leaderboard_strings = os.path.join(root, 'Stridelog', 'Leaderboard', 'LeaderboardTexts.h')
if os.path.isfile(leaderboard_strings):
    source += open(leaderboard_strings, encoding='utf-8').read()
failures = []
for key, text in sorted(rows.items()):
    m = re.search(r'u"' + re.escape(key) + r'",\s*u"((?:[^"\\]|\\.)*)"', source)
    if not m:
        failures.append(f'{key}: listed, but not an entry of UIStrings.h, the kit\'s or the leaderboard\'s string table')
    elif m.group(1) != text:
        failures.append(f'{key}: the table shows {text!r}, UIStrings.h holds {m.group(1)!r}')

tool = os.path.normpath(os.path.join(root, '..', 'shared', 'tools', 'english-defaults'))
if not os.path.isfile(tool):
    for f in failures:
        print(f)
    if failures:
        sys.exit(1)
    print('skipped: no ../shared/tools/english-defaults beside the checkout')
    sys.exit(77)

out = subprocess.run([sys.executable, tool], cwd=root, capture_output=True, text=True, check=True).stdout
differ = set()
for line in out.splitlines():
    m = re.match(r'^([a-z][A-Za-z0-9_.%-]*): ', line)
    if m and ' | project ' in line:
        differ.add(m.group(1))
for key in sorted(differ - set(rows)):
    failures.append(f'{key}: its English text differs from the product wording but is not listed')
for key in sorted(set(rows) - differ):
    failures.append(f'{key}: listed, but its English text follows the product wording')
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
