#!/usr/bin/env python3
"""Checks StridelogUI/Foundation/LINUX-WORDING.md against the English texts.

Every keyed row of the table must hold exactly the text the table shows in
the string table that defines the key, whichever it is: the application's
(StridelogUI/Foundation/UIStrings.h), the support kit's
(ORVCoreKitUI/ORVStrings.cpp), the leaderboard's, the widgets', the
challenges' or any other source that pairs a key with its English default
(u"key", u"Default"). Every row of the table of texts without a key must be
found verbatim in the file it names (adjacent string literals joined). And
the keys whose English text differs from the product's own wording (as the
shared english-defaults tool finds them) must be exactly the keyed rows.
The tool is the one beside the checkout (../shared/tools/english-defaults)
or the one STRIDELOG_WORDING_TOOL names; without either, only the rows are
checked and the run exits 77 (skipped)."""
import os
import re
import subprocess
import sys
import tempfile

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
table_path = os.path.join(root, 'StridelogUI', 'Foundation', 'LINUX-WORDING.md')

KEY = r'[a-z][A-Za-z0-9_-]*(?:\.[A-Za-z0-9_%-]+)+'

rows = {}
keyless = []
in_keyless = False
for line in open(table_path, encoding='utf-8'):
    line = line.rstrip('\n')
    if re.match(r'^\| file \| text here \| why \|$', line):
        in_keyless = True
        continue
    m = re.match(r'^\| `([^`]+)` \| `([^`]*)` \| (.+) \|$', line)
    if not m:
        continue
    if in_keyless:
        keyless.append((m.group(1), m.group(2)))
        continue
    if m.group(1) in rows:
        sys.exit(f'{m.group(1)}: listed twice')
    rows[m.group(1)] = m.group(2)
if not rows:
    sys.exit('the table has no rows')


def sources():
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        top = relative.split(os.sep)[0]
        if relative != '.' and (top == 'tests' or top.startswith('build') or top.startswith('.')):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith(('.h', '.cpp')):
                yield os.path.join(folder, name)


# Every table that pairs a key with its English default: the first pair of a
# key counts, as for the wording tool.
defaults = {}
for path in sorted(sources()):
    try:
        text = open(path, encoding='utf-8').read()
    except (OSError, UnicodeDecodeError):
        continue
    for m in re.finditer(r'u8?"(' + KEY + r')"\s*,\s*u8?"((?:[^"\\]|\\.)*)"', text):
        defaults.setdefault(m.group(1), (m.group(2), os.path.relpath(path, root)))

failures = []
for key, text in sorted(rows.items()):
    if key not in defaults:
        failures.append(f'{key}: listed, but no string table pairs it with an English text')
    elif defaults[key][0] != text:
        failures.append(f'{key}: the table shows {text!r}, {defaults[key][1]} holds {defaults[key][0]!r}')


def joined_literals(text):
    # "a "\n   "b" reads as "a b": adjacent literals are one text.
    return re.sub(r'"\s*\n\s*(?:u8?|QStringLiteral\()?"', '', text)


for name, text in keyless:
    path = os.path.join(root, name)
    if not os.path.isfile(path):
        failures.append(f'{name}: listed for {text!r}, but there is no such file')
    elif text not in joined_literals(open(path, encoding='utf-8').read()):
        failures.append(f'{name}: does not hold {text!r}')

tool = os.environ.get('STRIDELOG_WORDING_TOOL') or os.path.normpath(
    os.path.join(root, '..', 'shared', 'tools', 'english-defaults'))
if not os.path.isfile(tool):
    for f in failures:
        print(f)
    if failures:
        sys.exit(1)
    print('skipped: no ../shared/tools/english-defaults beside the checkout')
    sys.exit(77)



def differing(folder):
    out = subprocess.run([sys.executable, tool], cwd=folder, capture_output=True, text=True, check=True).stdout
    keys = set()
    for line in out.splitlines():
        m = re.match(r'^([a-z][A-Za-z0-9_.%-]*): ', line)
        if m and ' | project ' in line:
            keys.add(m.group(1))
    return keys


differ = differing(root)
# The keys whose product wording the tool knows: each listed key paired with
# a text no wording holds differs exactly when the tool knows its wording. A
# listed key the tool cannot compare is taken as listed.
with tempfile.TemporaryDirectory() as probe:
    with open(os.path.join(probe, 'probe.h'), 'w', encoding='utf-8') as f:
        for key in sorted(rows):
            f.write(f'u"{key}", u"\u0001",\n')
    known = differing(probe)
for key in sorted(differ - set(rows)):
    failures.append(f'{key}: its English text differs from the product wording but is not listed')
for key in sorted((set(rows) & known) - differ):
    failures.append(f'{key}: listed, but its English text follows the product wording')
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
