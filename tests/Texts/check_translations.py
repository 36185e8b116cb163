#!/usr/bin/env python3
"""Checks that every language the program offers is whole.

The reference is the English catalogue: every key of the application's
string table (StridelogUI/Foundation/UIStrings.h) that the program uses
(named outside the table, render scenes included), and every key of the
German tables, German being the language every table is kept complete in.
For each shipped language (a folder under StridelogUI/resources/translations
other than English), and for the desktop widgets' tables
(StridelogWidgetUI/resources/localization), this checks that:

- every reference key of each table is there, in the table German keeps it
  in (a missing one is named, with its English text);
- each text takes the same arguments as the English one (or the German
  one, where no English default is found in the sources);
- a counted text carries every plural category its language needs
  (CLDR, as ICU 72 selects them for whole numbers);
- no text is the English one word for word, unless it is one that reads
  the same in every language (names, units, symbols, bare arguments).
- each language's own rules hold: French no-break spaces before its
  high punctuation and inside guillemets, a month's name written right
  after its noun (the program gives it its "de"/"d’"), no "de" before a participle in a
  "many" form, and "vous/votre/vos" where the English speaks to the user;
  Romanian non-breaking hyphens after a placeholder; and the one word a
  language keeps for a term (Italian "scorrimento", Spanish "scroll" and
  "recuento de teclas", French "Paramètres", Spanish "Configuración", German
  "speichern"), Japanese counters written with their number, Spanish and
  Italian "many" forms without "de" before a participle, Romanian "Încă
  nu s‑a … nimic", Japanese long-vowel words written one way;
- the widgets name the heat map's areas as the application does;
- the release notes (StridelogUI/resources/whats-new.<language>.json)
  keep their language's rules as the catalogues do.

British English (en-GB) only overrides the English texts it spells
differently: its keys must exist and take the same arguments.
Exits 1 and names each fault; prints one line per language otherwise."""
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

# The categories ICU 72 selects for whole numbers (0, 1, 2, 5, 21, 1000000…).
PLURALS = {
    'de': {'one', 'other'},
    'en': {'one', 'other'},
    'en-GB': {'one', 'other'},
    'es': {'one', 'many', 'other'},
    'fr': {'one', 'many', 'other'},
    'it': {'one', 'many', 'other'},
    'ja': {'other'},
    'ro': {'one', 'few', 'other'},
}

# Keys that hold no text but a grammatical fact of the language (the gender
# an ordinal takes), read by the program and never shown: "masculine" or
# "feminine" in every catalogue.
GRAMMAR_KEYS = {'badges.stamp.no.gender'}

# Texts that read the same in every language: names, units, symbols and
# bare argument lists are found by shape below; these are the words.
SAME_EVERYWHERE = {
    'OK', 'Stridelog', 'Stridelog Widgets', 'CSV', 'PNG', 'JSON', 'PDF', 'X11', 'XInput', 'Wayland',
    'km', 'mi', 'm', 'ft', 'cm', 'in', 'px', 'ppi', 'dpi', 'Web', 'Orvo', 'Works', 'name', 'example', 'com',
    # Words several languages take as they are.
    'Pause', 'Start', 'Format', 'Story', 'Widgets', 'Feedback', 'Updates', 'Support', 'Website',
    'Challenge', 'Challenges', 'Version', 'Top', 'Imperial', 'System', 'Standard', 'Total', 'Normal',
    'Navigation', 'Distance', 'Minimal', 'Local', 'Information', 'Moderate',
}
# And the words one language writes as English does.
SAME_IN = {
    'de': {'Feedback', 'Pause', 'Problem', 'Text'},
    'ro': {'General', 'Card', 'Export', 'Final', 'computer', 'Include', 'story', 'Text'},
    'fr': {'story', 'minutes', 'Sections', 'pixels', 'Collection', 'Conversations', 'Distance', 'Applications', 'Options', 'Message', 'Type', 'Badges', 'Badge', 'Date', 'Note', 'Records', 'Record', 'Source', 'Sessions', 'Session', 'Actions', 'Action', 'Stations', 'Station'},
    'es': {'General', 'Final', 'Total', 'Normal', 'Local', 'Panel', 'Diagonal', 'Idea', 'Scroll'},
    'it': {'tag', 'Computer', 'computer', 'Badge', 'Record', 'Report', 'Privacy', 'Feedback', 'File', 'Web', 'Online', 'Font', 'Idea', 'Log'},
    'ja': {'No', 'All', 'rights', 'reserved'},
}


def literal(text):
    joined = ''.join(re.findall(r'u8?"((?:[^"\\]|\\.)*)"', text))
    escapes = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}
    return re.sub(r'\\(u[0-9a-fA-F]{4}|.)',
                  lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) == 5 else escapes.get(m.group(1), m.group(1)),
                  joined)


def sources():
    return program_sources(root)


# English defaults: every (u"key", u"Default"[, Singular { u"…" }]) pair.
english = {}
all_text = {}
widget_keys = set()
for path in sources():
    text = open(path, encoding='utf-8').read()
    all_text[path] = text
    for m in re.finditer(r'u8?"(' + KEY + r')"\s*,\s*((?:u8?"(?:[^"\\]|\\.)*"\s*)+)', text):
        english.setdefault(m.group(1), literal(m.group(2)))
    # The widgets' tables pair QStringLiteral("key") with QStringLiteral("text").
    for m in re.finditer(r'\{\s*QStringLiteral\("(' + KEY + r')"\),\s*((?:QStringLiteral\("(?:[^"\\]|\\.)*"\)\s*)+)\}', text):
        english.setdefault(m.group(1), literal(m.group(2).replace('QStringLiteral(', 'u').replace(')', '')))
        if path.endswith('WidgetStrings.cpp'):
            widget_keys.add(m.group(1))
    # The widgets' own table spells its pairs WS(name, "key", "text").
    for m in re.finditer(r'\bWS\(\w+,\s*"(' + KEY + r')",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)', text):
        english.setdefault(m.group(1), literal(re.sub(r'"((?:[^"\\]|\\.)*)"', r'u"\1"', m.group(2))))
        widget_keys.add(m.group(1))

# The application table's keys the program uses: its identifier is named
# outside the table, in a view or in a render scene (what a scene draws is
# what the user sees, and is translated like the rest).
table_path = os.path.join(root, 'StridelogUI', 'Foundation', 'UIStrings.h')
table_text = open(table_path, encoding='utf-8').read()
used_keys = set()
identifiers = dict(re.findall(r'inline constexpr UIString (\w+) \{ u"(' + KEY + r')"', table_text))
elsewhere = '\n'.join(t for p, t in all_text.items() if not p.endswith(('UIStrings.h', 'UIStrings.cpp')))
named = set(re.findall(r'\b\w+\b', elsewhere))
for identifier, key in identifiers.items():
    if identifier in named:
        used_keys.add(key)


def load(path):
    with open(path, encoding='utf-8') as file:
        try:
            return json.load(file)
        except ValueError as error:
            sys.exit(f'{os.path.relpath(path, root)}: not JSON: {error}')


SLOT = re.compile(r'%(?:(\d+)\$)?(?:#@(\w+)@|lld|ld|d|@|f|\.\d+f|%)')


def slots(text):
    """The arguments a text takes: positioned ones by place, the rest in order."""
    found = []
    order = 0
    for m in SLOT.finditer(text):
        if m.group(0) == '%%':
            continue
        if m.group(2):
            found.append(('var', m.group(2)))
            continue
        order += 1
        place = int(m.group(1)) if m.group(1) else order
        kind = '@' if m.group(0).endswith('@') else 'n'
        found.append((place, kind))
    return sorted(set(found), key=str)


def forms(value):
    """(texts to compare, plural objects) of one catalogue value."""
    if isinstance(value, str):
        return [value], []
    if 'format' in value:
        plural = [v for k, v in value.items() if k != 'format' and isinstance(v, dict)]
        return [value['format']], plural
    return [value.get('other', '')], [value]


def strings(value):
    """Every text of a catalogue value, its plural forms included."""
    if isinstance(value, str):
        return [value]
    return [text for member in value.values() for text in strings(member)] if isinstance(value, dict) else []


BREAKING_HYPHEN = re.compile(r'(?<=[^\W\d_])-(?=[^\W\d_])')
# Romanian joins an article to a name the same way ("%@‑ul tău").
PLACEHOLDER_HYPHEN = re.compile(r'(?:%(?:\d+\$)?(?:@|lld|ld|d)|\{\w+\})-')

# French sets a no-break space before ":" (U+00A0) and before ";", "?", "!"
# (U+202F), and inside guillemets: with a plain one a line can start on the mark.
FRENCH_PLAIN_SPACE = re.compile(r' [:;!?»]|« ')
# "N° 3": the sign never ends a line apart from its number.
FRENCH_NUMERO_SPACE = re.compile(r'N° ')
# "730 j", "20 min", "7 cm": a number and its unit's symbol are held
# together by a no-break space, as the program's own figures are.
FRENCH_UNIT_SPACE = re.compile(r'(?:%(?:\d+\$)?(?:lld|@)|\d) (?:j|km|m|cm|mm|po|min|h|s|px|%)(?![\w’])')
# CLDR's "many" (1 000 000, 2 000 000…) takes "de" before a noun ("1 000 000
# de clics"), never before a participle or adjective standing for one
# ("%lld obtenus", not "%lld d’obtenus").
FRENCH_MANY_DE = re.compile(r'%(?:\d+\$)?lld (?:de |d’)(\w+)')
FRENCH_PARTICIPLE = re.compile(r'(?:é|ée|és|ées|i|is|ie|ies|u|us|ue|ues|it|its)$')
FRENCH_NOUNS_LIKE_PARTICIPLES = {'entrées'}
# An English text that speaks to the user ("you", "your") is a French one
# that does ("vous", "votre", "vos"): a passive or an infinitive in its place
# reads as a note, and "your %@" as "un autre %@" says something else.
ADDRESSES_USER = re.compile(r"\byou(?:r|rs|rself)?\b", re.IGNORECASE)
THANKS = re.compile(r'\bthank you\b', re.IGNORECASE)
FRENCH_ADDRESS = re.compile(r'\b(?:vous|votre|vos|vôtres?)\b', re.IGNORECASE)
# The few English texts with "you" that French says as naturally without one.
FRENCH_WITHOUT_ADDRESS = {
    'keyboard.guide.done.title',  # "You’re all set": "Tout est prêt"
    'popover.paused.indefinite',  # "Paused until you resume": "En pause jusqu’à la reprise", on the popover's one status line
}

# Words a language keeps to one form: (pattern, what it writes instead).
WORDING = {
    'ro': [(re.compile(r'\bNimic numărat\b'), 'nothing counted yet is “Încă nu s‑a numărat nimic”'),
           # "Nimic trimis încă" is English word order: Romanian puts the
           # negated verb first ("Încă nu s‑a trimis nimic").
           (re.compile(r'\bNimic [a-zăâîșț]+(?:t|tă|ți|te|s|să|și|se) încă\b'),
            'nothing done yet is “Încă nu s‑a <participle> nimic”'),
           (re.compile(r'\bpână te\b'), '“until you…” is “până nu te…” (the expletive negation)')],
    # The desktop's own word for its settings, and one verb for saving.
    'fr': [(re.compile(r'\b[Rr]églages?\b'), 'settings are “Paramètres” on this desktop, not “Réglages”')],
    'de': [(re.compile(r'\b(?:sichern|gesichert|sichert|gesichert)\b|\bSichern\b'),
            'saving is “speichern” (“sichern” says the same fact in another word)'),
           (re.compile(r'(?<![„“])\b(?:Ihre?[nmrs]?|Sie)\b(?=\s+(?:gespeicherten|Daten|Heatmaps|Zählungen))'),
            'the texts say “du”: “deine”, not “Ihre”'),
           (re.compile(r'\b(?:Das|das|Der|der) \{team\}'), '“{team}” is a name (“Orvo Works”): no article before it')],
    'es': [(re.compile(r'\brecuentos? de teclado\b', re.IGNORECASE), 'key counts are “recuento de teclas”'),
           (re.compile(r'\bclics derechos\b'), 'a right-click is a “clic con el botón derecho”'),
           (re.compile(r'\bAjustes\b'), 'settings are “Configuración” on this desktop, not “Ajustes”'),
           # One name for scroll, the one the popover's 62-point name column
           # fits ("Desplazamiento" does not, even shrunk to 80 %).
           (re.compile(r'\b[Dd]esplazamientos?\b|^Rueda$'), 'scroll is “scroll” (“Scroll”), the popover row’s name too'),
           (re.compile(r'\bescribe a ella\b'), '“write to it” is “escribe a esa dirección”')],
    'it': [(re.compile(r'\bscroll\b', re.IGNORECASE), 'Italian scrolls with “scorrimento”, not “scroll”'),
           (re.compile(r'^Rotella$'), 'scroll is “Scorrimento”, the popover row’s name too (the wheel is “rotella”)'),
           (re.compile(r'\bscrivi a esso\b'), '“write to it” is “scrivi a quell’indirizzo”'),
           (re.compile(r'\bdi Dover\b'), 'the Dover crossing is the “Traversata della Manica”')],
    'ja': [(re.compile(r'ユーザ(?!ー)'), 'one spelling: “ユーザー”'),
           (re.compile(r'\bWeb\b'), 'one spelling: “ウェブ”'),
           (re.compile(r'残り[ \u00a0]'), '“残り4日”, no space after 残り'),
           (re.compile(r'(?:(?<![A-Za-z\d])\d[\d,.]*|%(?:\d+\$)?(?:lld|@)|%%)[ \u00a0]+(?:達成|セッション|インチ|クリック)'),
            'a number and the word it counts are one word (“89%達成”, “11インチ”)'),
           (re.compile(r'をオン$'), 'a button says its verb (“…をオンにする”)'),
           # "your …" said in Japanese is "お使いの…", "自分の…" or nothing.
           (re.compile(r'あなたの'), '“あなたの” reads as translated English (“お使いの”, “自分の”, or nothing)')],
}

# Katakana words Japanese writes with or without their closing long vowel
# ("サーバ"/"サーバー"): each is written one way throughout.
JAPANESE_LONG_VOWEL_WORDS = ('コンピュータ', 'サーバ', 'フォルダ', 'ポインタ', 'ブラウザ', 'マネージャ', 'ユーザ',
                             'プレイヤ', 'メモリ', 'エラ', 'ヘッダ', 'フッタ', 'パラメータ', 'モニタ', 'カウンタ')

# Spanish and Italian, like French, take "de"/"di" in the "many" form before
# a noun only ("1000000 de clics"), never before the participle that stands
# for one ("%lld conseguidos", not "%lld de conseguidos"). The participles
# the texts count with:
MANY_DE = re.compile(r'%(?:\d+\$)?lld (?:de|di) (?:no |non )?(\w+)')
MANY_PARTICIPLE = {
    'es': {'conseguidos', 'conseguidas', 'conectados', 'conectadas', 'obtenidos', 'obtenidas', 'completados',
           'completadas', 'enviados', 'enviadas', 'registrados', 'registrados', 'superados', 'superadas'},
    'it': {'ottenuti', 'ottenute', 'collegati', 'collegate', 'completati', 'completate', 'raggiunti', 'raggiunte',
           'conquistati', 'conquistate', 'inviati', 'inviate', 'registrati', 'registrate'},
}


# The texts that join a month's name to a noun, and the argument that holds
# it. French is handed the name with its preposition ("de novembre",
# "d’octobre": MonthText::complement) and writes it right after the noun
# ("Défi %@", "le timbre %@"): no preposition of its own (it would double,
# or read "de octobre"), and no punctuation standing in for one
# ("Défi · novembre", "Badge : novembre", "le timbre (novembre)").
MONTH_COMPLEMENT = {
    'badges.stamp.a11y': 1, 'badges.stamp.a11y.collected': 1, 'badges.stamp.a11y.pending': 1,
    'badges.month.stamp.done': 1, 'badges.month.stamp.pending': 1, 'badges.month.drum.done': 1,
    'badges.month.drum.pending': 1, 'badges.monthDone.title': 1, 'badges.monthDone.stamp': 1,
    'badges.monthDone.a11y': 1, 'challenge.strip.a11y': 1, 'challenge.hero.kicker': 1,
    'challenge.notify.start.title': 1, 'challenge.notify.reached.title': 1, 'challenge.notify.reached.body': 4,
    'challenge.notify.reached.bodyLastDay': 3, 'challenge.notify.stretch.title': 1,
    'challenge.notify.stretch.body': 3, 'challenge.notify.almost.title': 1, 'leaderboard.foot.closes': 1,
    'widget.challenge.title': 1, 'widget.challenge.small.a11y': 1, 'widget.challenge.medium.a11y': 1,
}
FRENCH_BEFORE_MONTH = re.compile(r"[^\W\d_] $")


def french_month_fault(key, text):
    """Why a French text does not write its month as a complement, if so."""
    slot = MONTH_COMPLEMENT[key]
    m = re.search(r'%' + str(slot) + r'\$@', text) or (re.search(r'%@', text) if slot == 1 else None)
    if not m:
        return 'the month is not in the text'
    before, after = text[:m.start()], text[m.end():]
    if re.search(r"\b(?:de|du|d’|d')\s*$", before, re.IGNORECASE):
        return f'a preposition before the month (“{before[-4:]}%@”): it comes with the name (“de novembre”)'
    if not FRENCH_BEFORE_MONTH.search(before) or after.startswith(')'):
        return f'the month stands apart from its noun (“…{before[-3:]}%@{after[:2]}…”): write “Défi %@”, “le timbre %@”'
    return None


def plural_objects(value):
    """Every plural object (a dict of categories) within a catalogue value."""
    if not isinstance(value, dict):
        return []
    found = [value] if any(isinstance(v, str) for k, v in value.items() if k != 'format') else []
    return found + [o for k, v in value.items() for o in plural_objects(v)]


def language_faults(language, key, value, shown):
    """The faults of one text against its language's own rules."""
    texts = strings(value)
    found = []
    for pattern, instead in WORDING.get(language, ()):
        if any(pattern.search(text) for text in texts):
            found.append(instead)
    if language == 'ro' and any(PLACEHOLDER_HYPHEN.search(text) for text in texts):
        found.append('a breaking hyphen after a placeholder (use U+2011)')
    if language in MANY_PARTICIPLE:
        for plural in plural_objects(value):
            m = MANY_DE.search(plural.get('many', ''))
            if m and m.group(1) in MANY_PARTICIPLE[language]:
                found.append(f'the “many” form “{plural["many"]}” puts “de” before “{m.group(1)}” (write it as “other” does)')
    if language != 'fr':
        return found
    if key in MONTH_COMPLEMENT:
        for text in texts:
            fault = french_month_fault(key, text)
            if fault:
                found.append(fault)
    for text in texts:
        for m in FRENCH_PLAIN_SPACE.finditer(text):
            found.append(f'a plain space in “{m.group()}” (French sets U+00A0 before “:”, U+202F before “;?!”, U+00A0 inside « »)')
        if FRENCH_NUMERO_SPACE.search(text):
            found.append('a plain space after “N°” (French holds the sign to its number with U+00A0)')
        unit = FRENCH_UNIT_SPACE.search(text)
        if unit:
            found.append(f'a plain space in “{unit.group()}” (French holds a number to its unit with U+00A0)')
    for plural in plural_objects(value):
        m = FRENCH_MANY_DE.search(plural.get('many', ''))
        if m and FRENCH_PARTICIPLE.search(m.group(1)) and m.group(1) not in FRENCH_NOUNS_LIKE_PARTICIPLES:
            found.append(f'the “many” form “{plural["many"]}” puts “de” before “{m.group(1)}” (write it as “other” does)')
    if (shown is not None and ADDRESSES_USER.search(THANKS.sub('', shown)) and key not in FRENCH_WITHOUT_ADDRESS
            and not any(FRENCH_ADDRESS.search(text) for text in texts)):
        found.append(f'the English speaks to the user (“{shown}”), the French does not (vous, votre, vos)')
    return found

# Japanese writes a number and its counter as one word ("30日", "%lld回"):
# a figure, or an argument that stands for one, then a space and a counter.
# ("%@" stands for a number where a counter follows it.)
JAPANESE_COUNTERS = ('回', '人', '個', '日', '件', 'か月', 'ヶ月', '月', '年', '時間', '分', '秒', 'ページ',
                     '位', '台', '倍', '文字', 'ピクセル', 'パーセント', '週', '歳', '枚', '行', '桁', '点', '回目', '番目',
                     # A change by an amount is one word with it too ("3 km減").
                     '減', '増')
# And the words that stand before a figure they count ("獲得3", "残り4日").
JAPANESE_LEADING = ('獲得', '未達成', '残り')
SPACED_LEADING = re.compile(r'(?:' + '|'.join(JAPANESE_LEADING) + r')[ \u00a0\u202f]+(?:\d|%(?:\d+\$)?(?:lld|ld|d|@))')
SPACED_COUNTER = re.compile(r'(?:\d|%(?:\d+\$)?(?:lld|ld|d|@)|\{(?:count|width|height)\})[ \u00a0\u202f]+(?:'
                            + '|'.join(JAPANESE_COUNTERS) + ')')


def reads_the_same(text, language):
    """Only arguments, digits, symbols and words of the lists."""
    words = re.findall(r'[^\W\d_]+', re.sub(SLOT, ' ', text))
    return all(word in SAME_EVERYWHERE or word in SAME_IN.get(language, ()) for word in words)


faults = []
folders = {
    'StridelogUI': os.path.join(root, 'StridelogUI', 'resources', 'translations'),
    'StridelogWidgetUI': os.path.join(root, 'StridelogWidgetUI', 'resources', 'localization'),
}
summary = {}
for module, folder in folders.items():
    german_folder = os.path.join(folder, 'de')
    tables = sorted(name[:-5] for name in os.listdir(german_folder) if name.endswith('.json'))
    reference = {table: load(os.path.join(german_folder, table + '.json')) for table in tables}
    german_keys = set().union(*(set(t) for t in reference.values()))
    wanted = used_keys if module == 'StridelogUI' else widget_keys
    for key in sorted(wanted - german_keys):
        reference['Localizable'][key] = None
    languages = sorted(name for name in os.listdir(folder) if os.path.isdir(os.path.join(folder, name)) and name != 'en')
    for language in languages:
        for table in tables:
            path = os.path.join(folder, language, table + '.json')
            catalogue = load(path) if os.path.exists(path) else {}
            where = os.path.relpath(path, root)
            summary.setdefault(language, 0)
            summary[language] += len(catalogue)
            for key, value in catalogue.items():
                if key not in reference[table] and key not in english:
                    faults.append(f'{where}: {key}: no such English text')
            if language == 'en-GB':
                for key, value in catalogue.items():
                    if key in english:
                        texts, _ = forms(value)
                        if slots(texts[0]) != slots(english[key]):
                            faults.append(f'{where}: {key}: takes other arguments than the English text')
                continue
            for key, german in reference[table].items():
                shown = english.get(key)
                if key not in catalogue:
                    faults.append(f'{where}: {key} is missing (English: "{shown}")' if shown is not None
                                  else f'{where}: {key} is missing')
                    continue
                texts, plurals = forms(catalogue[key])
                model = shown if shown is not None else (forms(german)[0][0] if german is not None else None)
                counted_format = isinstance(catalogue[key], dict) and 'format' in catalogue[key]
                if model is not None and not counted_format and slots(texts[0]) != slots(model):
                    faults.append(f'{where}: {key}: takes {slots(texts[0])}, the English text {slots(model)}')
                for plural in plurals:
                    lacking = PLURALS[language] - set(plural)
                    if lacking:
                        faults.append(f'{where}: {key}: no plural form {", ".join(sorted(lacking))}')
                if key in GRAMMAR_KEYS:
                    if texts[0] not in ('masculine', 'feminine'):
                        faults.append(f'{where}: {key}: "{texts[0]}" is neither "masculine" nor "feminine"')
                elif shown is not None and texts[0] == shown and not reads_the_same(shown, language):
                    faults.append(f'{where}: {key}: still the English text "{shown}"')
                # Romanian joins its clitics with a hyphen ("într-o", "s-a"):
                # a line must not end on "într-", so it is a non-breaking one.
                if language == 'ro' and any(BREAKING_HYPHEN.search(text) for text in strings(catalogue[key])):
                    faults.append(f'{where}: {key}: a breaking hyphen inside a word (use U+2011)')
                for fault in language_faults(language, key, catalogue[key], shown):
                    faults.append(f'{where}: {key}: {fault}')
                if language == 'ja':
                    for text in strings(catalogue[key]):
                        spaced = SPACED_COUNTER.search(text) or SPACED_LEADING.search(text)
                        if spaced:
                            faults.append(f'{where}: {key}: a space between a numeral and its counter "{spaced.group(0)}"')
                        if '\u00b7' in text:
                            faults.append(f'{where}: {key}: "·" in Japanese (use "・")')
                        # A name is reported to the board's moderators
                        # (通報), not told about (報告); a display's diagonal
                        # is its size along the diagonal (対角サイズ).
                        if key.startswith('leaderboard.') and '報告' in text:
                            faults.append(f'{where}: {key}: "報告" for reporting a name (use "通報")')
                        if re.search(r'対角(?!サイズ)', text):
                            faults.append(f'{where}: {key}: "対角" alone for the diagonal (use "対角サイズ")')

# The release notes (What's New) are read in each language as its texts
# are: the same words for the same things, its typography and counters.
WHATS_NEW_TEXT = ('title', 'intro', 'body', 'notes')


def whats_new_texts(value, path=''):
    """(where, text) of every shown text of a release-notes file."""
    if isinstance(value, dict):
        for name, member in value.items():
            if name in WHATS_NEW_TEXT:
                for index, text in enumerate([member] if isinstance(member, str) else member
                                             if isinstance(member, list) else []):
                    if isinstance(text, str):
                        yield f'{path}.{name}' + (f'.{index}' if isinstance(member, list) else ''), text
            if isinstance(member, (dict, list)):
                yield from whats_new_texts(member, f'{path}.{name}')
    elif isinstance(value, list):
        for index, member in enumerate(value):
            yield from whats_new_texts(member, f'{path}.{index}')


resources = os.path.join(root, 'StridelogUI', 'resources')
whats_new_japanese = []
for name in sorted(os.listdir(resources)):
    m = re.fullmatch(r'whats-new\.([\w-]+)\.json', name)
    if not m:
        continue
    language = m.group(1)
    for where, text in whats_new_texts(load(os.path.join(resources, name))):
        place = f'StridelogUI/resources/{name}: {where.lstrip(".")}'
        for fault in language_faults(language, where, text, None):
            faults.append(f'{place}: {fault}')
        if language == 'ro' and BREAKING_HYPHEN.search(text):
            faults.append(f'{place}: a breaking hyphen inside a word (use U+2011)')
        if language == 'ja':
            whats_new_japanese.append(text)
            spaced = SPACED_COUNTER.search(text) or SPACED_LEADING.search(text)
            if spaced:
                faults.append(f'{place}: a space between a numeral and its counter "{spaced.group(0)}"')

# The desktop widgets say in British English what the application does: a
# text both tables hold is overridden in the widgets' en-GB table too, alike.
british = {}
for name in os.listdir(os.path.join(folders['StridelogUI'], 'en-GB')):
    if name.endswith('.json'):
        british.update(load(os.path.join(folders['StridelogUI'], 'en-GB', name)))
widget_british = {}
widget_british_folder = os.path.join(folders['StridelogWidgetUI'], 'en-GB')
for name in os.listdir(widget_british_folder):
    if name.endswith('.json'):
        widget_british.update(load(os.path.join(widget_british_folder, name)))
for key in sorted(widget_keys & set(british)):
    if widget_british.get(key) != british[key]:
        faults.append(f'{os.path.relpath(widget_british_folder, root)}: {key}: the application says "{british[key]}" '
                      f'in British English, the widgets "{widget_british.get(key, english.get(key))}"')

# Japanese writes each long-vowel word one way across all its tables.
japanese_texts = []
for folder in folders.values():
    ja_folder = os.path.join(folder, 'ja')
    for name in sorted(os.listdir(ja_folder)):
        if name.endswith('.json'):
            for value in load(os.path.join(ja_folder, name)).values():
                japanese_texts += strings(value)
japanese_texts += whats_new_japanese
for word in JAPANESE_LONG_VOWEL_WORDS:
    short = sum(len(re.findall(word + '(?!ー)', text)) for text in japanese_texts)
    long = sum(text.count(word + 'ー') for text in japanese_texts)
    if short and long:
        faults.append(f'ja: “{word}” {short} times and “{word}ー” {long} times: one spelling')

# The widgets name a place of the desktop as the application does (the
# heat map's areas: "the panel", never "the dock").
for language in sorted(os.listdir(folders['StridelogWidgetUI'])):
    app_folder = os.path.join(folders['StridelogUI'], language)
    widget_folder = os.path.join(folders['StridelogWidgetUI'], language)
    if language == 'en' or not os.path.isdir(app_folder):
        continue
    app_texts, widget_texts = {}, {}
    for folder, texts in ((app_folder, app_texts), (widget_folder, widget_texts)):
        for name in os.listdir(folder):
            if name.endswith('.json'):
                texts.update(load(os.path.join(folder, name)))
    for key in sorted(k for k in widget_texts if k.startswith('heatmap.areaOf.') and k in app_texts):
        if widget_texts[key] != app_texts[key]:
            faults.append(f'{os.path.relpath(widget_folder, root)}: {key}: the application says "{app_texts[key]}", '
                          f'the widgets "{widget_texts[key]}"')

for fault in faults:
    print(fault)
for language, count in sorted(summary.items()):
    print(f'{language}: {count} texts')
if faults:
    print(f'{len(faults)} faults')
    sys.exit(1)
