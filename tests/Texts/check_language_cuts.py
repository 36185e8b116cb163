#!/usr/bin/env python3
"""Checks that no language cuts a text that English shows whole.

Runs the render program (first argument) with --minimum in every interface
language, with the shortened texts listed (STRIDELOG_RENDER_LIST_ELLIPSES),
and reads what it reports. A run that ends in "…" is a cut unless a text of
the language's catalogues (or an English text of the sources) ends the same
way: "Save Image…", "Bild speichern …" end so on purpose. Fails on

- a cut in one language where English draws the same widget of the same
  scene with fewer cuts (a translation too long for its box): the cuts
  are counted text by text, so a widget English cuts once may not cut
  three texts in German, and
- any cut of a popover row's name or of a popover link, in any language
  (the popover is the one place every user sees every day), and
- a text drawn outside its box (past the widget's rectangle or its
  painter's clip: a line below a label's last one, a step's second line
  under the carousel's edge) in one language where English draws the same
  widget of the same scene with fewer such texts; the render program
  reports each of them with --minimum whether or not shortened texts are
  listed.

The pseudo-locale scenes are left out (long on purpose), and so is the
controls gallery ("components/…"), which draws sample texts in sample boxes.
Exits 1 and names each cut; prints one line per language otherwise."""
import collections
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

program = sys.argv[1]
root = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..', '..'))
LANGUAGES = [('en_US', 'en'), ('en_GB', 'en-GB'), ('de_DE', 'de'), ('es_ES', 'es'), ('fr_FR', 'fr'), ('it_IT', 'it'),
             ('ja_JP', 'ja'), ('ro_RO', 'ro')]
# The widget's name is its class and object name, which may hold colons
# ("QAbstractButton#row:#everything"): it reaches to the quoted text.
LINE = re.compile(r"^[\w-]+: (\S+) \(([^)]+)\): ends in an ellipsis: (.+?): '(.*)' drawn at x")
# The popover's row names and links (PopoverInputRow, PopoverRowLink).
# A text the render program found past its box: the same report without
# "ends in an ellipsis".
OUTSIDE = re.compile(r"^[\w-]+: (\S+) \(([^)]+)\): (?!ends in an ellipsis: )(.+?): '(.*)' drawn at x")
POPOVER_WIDGET = re.compile(r'PopoverInputRow|PopoverRowLink')
POPOVER_SCENE = re.compile(r'^(?:popover/|challenges/popover-|keyboard/keys-tile)')


def endings(text):
    """The text's last characters, the ellipsis included, one to five of
    them: a run drawn apart (a fallback font's) may hold the last few only."""
    return {text[-n:] for n in range(2, 6)}


def ending(text):
    """What tells a cut apart: its last characters, at most five."""
    return text[-min(5, len(text)):]


def catalogue_texts(language):
    found = []

    def walk(value):
        if isinstance(value, str):
            found.append(value)
        elif isinstance(value, dict):
            for member in value.values():
                walk(member)
    folders = [os.path.join(root, 'StridelogUI', 'resources', 'translations', language),
               os.path.join(root, 'StridelogWidgetUI', 'resources', 'localization', language)]
    for folder in folders:
        for path in glob.glob(os.path.join(folder, '*.json')):
            walk(json.load(open(path, encoding='utf-8')))
    return found


english = []
for folder, dirs, files in os.walk(root):
    relative = os.path.relpath(folder, root)
    top = relative.split(os.sep)[0]
    if relative != '.' and (top in ('tests', 'third-party', 'bench') or top.startswith(('build', '.'))):
        dirs[:] = []
        continue
    for name in files:
        if name.endswith(('.h', '.cpp')):
            english += re.findall(r'"((?:[^"\\]|\\.)*…)"', open(os.path.join(folder, name), encoding='utf-8').read())

with tempfile.TemporaryDirectory() as out:
    runs = []
    environment = dict(os.environ, STRIDELOG_RENDER_LIST_ELLIPSES='1')
    for identifier, name in LANGUAGES:
        command = [program, '--minimum', '--variant', 'light', '--scale', '1', '--locale', f'{identifier}:{name}',
                   '--out', os.path.join(out, name)]
        # Standard error goes to a file: a full pipe would hold a run up.
        listing = open(os.path.join(out, name + '.txt'), 'w+', encoding='utf-8')
        runs.append((name, listing, subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=listing,
                                                     env=environment)))
    cuts = {}
    outside = {}
    for name, listing, run in runs:
        run.wait()
        listing.seek(0)
        err = listing.read()
        listing.close()
        purposeful = set().union(*(endings(text) for text in catalogue_texts(name) + english if text.endswith('…')))
        cuts[name] = []
        outside[name] = []
        for line in err.splitlines():
            o = OUTSIDE.match(line.strip())
            if o and 'pseudo' not in o.group(1) and not o.group(1).startswith('components/'):
                outside[name].append((o.group(1), o.group(3), o.group(4)))
                continue
            m = LINE.match(line.strip())
            # The pseudo-locale is long on purpose; the controls gallery
            # ("components/…") draws sample texts in sample boxes.
            if not m or 'pseudo' in m.group(1) or m.group(1).startswith('components/'):
                continue
            scene, _, widget, text = m.groups()
            if ending(text) not in purposeful:
                cuts[name].append((scene, widget, text))

faults = []
# A widget may cut some of its texts in English too (a long name in a
# narrow column): another language is held to as many cuts there, text by
# text, not let off because English cuts one.
english_cuts = collections.Counter((scene, widget) for scene, widget, _ in cuts['en'])
for name, found in cuts.items():
    counted = collections.Counter((scene, widget) for scene, widget, _ in found)
    for scene, widget, text in found:
        if POPOVER_SCENE.search(scene) and POPOVER_WIDGET.search(widget):
            faults.append(f'{name}: {scene}: the popover cuts “{text}” ({widget})')
        elif counted[(scene, widget)] > english_cuts[(scene, widget)]:
            shown = english_cuts[(scene, widget)]
            faults.append(f'{name}: {scene}: “{text}” is cut ({widget}), '
                          + (f'one of {counted[(scene, widget)]} cuts where English has {shown}' if shown
                             else 'English shows it whole'))
# A text drawn outside its box is held to English the same way, widget by
# widget: English's own are the kit's scrolling text views, whose lines run
# past the viewport on purpose.
english_outside = collections.Counter((scene, widget) for scene, widget, _ in outside['en'])
for name, found in outside.items():
    counted = collections.Counter((scene, widget) for scene, widget, _ in found)
    for scene, widget, text in found:
        if counted[(scene, widget)] > english_outside[(scene, widget)]:
            faults.append(f'{name}: {scene}: “{text}” is drawn outside its box ({widget}), '
                          + (f'one of {counted[(scene, widget)]} where English has {english_outside[(scene, widget)]}'
                             if english_outside[(scene, widget)] else 'English draws it inside'))
for fault in faults:
    print(fault)
for name, found in cuts.items():
    print(f'{name}: {len(found)} cut texts, {len(outside[name])} drawn outside their box')
if faults:
    print(f'{len(faults)} faults')
    sys.exit(1)
