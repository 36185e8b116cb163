#!/usr/bin/env python3
"""Checks that no English or German text names a place of the desktop the
product's wording first shipped on (its menu bar, Dock, Finder, System
Settings, App Store, the Mac itself...).

Such wording reads naturally and so slips through: a text left as the
product had it differs from nothing, and only a reader on this desktop sees
that "the menu bar" is not where Stridelog's icon sits. Every text is read
where a user's language gets it: each pair of a key with its English text in
the sources (u"key", u"Text", or the widgets' and fixtures' "key", "Text"),
and every English and German translation table and release-notes file.
A text true on this desktop has its row in StridelogUI/Foundation/
LINUX-WORDING.md; none of those rows names such a place either."""
import json
import os
import re
import sys

# The shared helper beside this file; no bytecode is written into the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from project_sources import program_sources  # noqa: E402

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')

KEY = r'[a-z][A-Za-z0-9_-]*(?:\.[A-Za-z0-9_%-]+)+'
LITERAL = r'(?:u8?|QStringLiteral\()?"((?:[^"\\\n]|\\.)*)"'

ENGLISH = [
    r'(?i)\bmenu[ -]?bar',
    r'\bDock\b',  # the product's Dock; a lowercase "dock" may name any desktop's
    r'\bFinder\b',
    r'System Settings|System Preferences',
    r'App Store',
    r'\bMac(?:s|Book)?\b',
    r'macOS',
    r'Notification Cent(?:er|re)',
    r'Control Cent(?:er|re)',
    r'Launchpad|Spotlight|Mission Control',
    r'(?i)\bkeychain\b',
    r'⌘',
]
GERMAN = [
    r'(?i)men[üu]leiste',
    r'\bFinder\b',
    r'Systemeinstellungen',
    r'App Store',
    r'\bMac(?:s|Book)?\b',
    r'macOS',
    r'Mitteilungszentrale',
    r'Kontrollzentrum',
    r'Launchpad|Spotlight|Mission Control',
    r'⌘',
]


def named(patterns, text):
    for pattern in patterns:
        m = re.search(pattern, text)
        if m:
            return m.group(0)
    return None


def joined_literals(text):
    return re.sub(r'"\s*\n\s*(?:u8?|QStringLiteral\()?"', '', text)


def sources():
    return program_sources(root)


def strings(value, path=()):
    if isinstance(value, dict):
        for k, v in value.items():
            yield from strings(v, path + (str(k),))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from strings(v, path + (str(i),))
    elif isinstance(value, str):
        yield '/'.join(path), value


failures = []
pairs = 0
for path in sorted(sources()):
    try:
        text = joined_literals(open(path, encoding='utf-8').read())
    except (OSError, UnicodeDecodeError):
        continue
    pattern = r'(?:u8?|QStringLiteral\()?"(' + KEY + r')"\)?\s*,\s*' + LITERAL
    for m in re.finditer(pattern, text):
        pairs += 1
        place = named(ENGLISH, m.group(2))
        if place:
            failures.append(f'{os.path.relpath(path, root)}: {m.group(1)} says {place!r}: {m.group(2)!r}')

resources = os.path.join(root, 'StridelogUI', 'resources')
tables = []
for folder, _, files in os.walk(resources):
    for name in files:
        if not name.endswith('.json'):
            continue
        path = os.path.join(folder, name)
        relative = os.path.relpath(path, resources)
        language = relative.split(os.sep)[1] if relative.startswith('translations' + os.sep) else (
            'de' if name.endswith('.de.json') else 'en')
        if language.startswith('en'):
            tables.append((path, ENGLISH))
        elif language == 'de':
            tables.append((path, GERMAN))
if not any(patterns is GERMAN for _, patterns in tables):
    failures.append('no German translation table found')
for path, patterns in sorted(tables, key=lambda t: t[0]):
    for where, value in strings(json.load(open(path, encoding='utf-8'))):
        place = named(patterns, value)
        if place:
            failures.append(f'{os.path.relpath(path, root)}: {where} says {place!r}: {value!r}')

table = os.path.join(root, 'StridelogUI', 'Foundation', 'LINUX-WORDING.md')
for line in open(table, encoding='utf-8'):
    m = re.match(r'^\| `([^`]+)` \| `([^`]*)` \|', line)
    if m:
        place = named(ENGLISH, m.group(2))
        if place:
            failures.append(f'LINUX-WORDING.md: the row of {m.group(1)} says {place!r}')

if pairs < 100:
    failures.append(f'only {pairs} keyed English texts found: the string tables were not read')
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
