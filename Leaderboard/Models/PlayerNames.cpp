/*
 * Checks proposed player names and draws random two-word names that pass the same checks. validate
 * cleans the text first, then looks at it in three forms: grapheme clusters for length and
 * permitted characters, folded tokens for reserved words, and unfolded scalars for mixed scripts.
 * makeName sends each candidate through validate, so generated and typed names obey the same
 * rules. The maps, word lists and standard objects are built on first use and then only read,
 * while folded reserved entries are remembered separately by each thread.
 */
#include "Leaderboard/Models/PlayerNames.h"

#include "Leaderboard/Models/NameRulesAnswer.h"

#include <QHash>
#include <QRandomGenerator>

#include "Platform/Unicode.h"

#include <algorithm>
#include <string>

namespace stridelog {

namespace {

// ---- Unicode helpers -----------------------------------------------------------

using unicode::Scalars;

Scalars scalarsOf(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return Scalars(ucs4.cbegin(), ucs4.cend());
}

QString textOf(const Scalars& scalars)
{
    return QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size()));
}

// A user-perceived character counts as a letter or a number by its first scalar.
bool isLetterOrNumber(const Scalars& cluster)
{
    if (cluster.empty())
        return false;
    return unicode::isAlphabetic(cluster.front()) || unicode::hasNumericValue(cluster.front());
}

// Removes characters that normally show nothing, such as the zero-width space U+200B, which could
// otherwise split a reserved word or pad a name to the minimum length.
Scalars dropIgnorables(const Scalars& scalars)
{
    Scalars kept;
    kept.reserve(scalars.size());
    for (char32_t c : scalars) {
        if (!unicode::isDefaultIgnorable(c))
            kept.push_back(c);
    }
    return kept;
}

// ---- Maps ---------------------------------------------------------------------

const QHash<char32_t, char32_t>& confusables()
{
    // Capitals need their own entries because the map is applied before lower-casing. Greek
    // capital eta (U+0397) looks like "H", but its lower-case form does not look like "h" and has
    // no entry, so lower-casing first would lose the match.
    static const QHash<char32_t, char32_t> map = {
        // Cyrillic
        { 0x0430, U'a' }, { 0x0410, U'A' }, { 0x0435, U'e' }, { 0x0415, U'E' }, { 0x043E, U'o' }, { 0x041E, U'O' },
        { 0x0440, U'p' }, { 0x0420, U'P' }, { 0x0441, U'c' }, { 0x0421, U'C' }, { 0x0443, U'y' }, { 0x0445, U'x' },
        { 0x0425, U'X' }, { 0x0456, U'i' }, { 0x0406, U'I' }, { 0x0458, U'j' }, { 0x0408, U'J' }, { 0x0455, U's' },
        { 0x0405, U'S' }, { 0x0412, U'B' }, { 0x041A, U'K' }, { 0x041C, U'M' }, { 0x041D, U'H' }, { 0x0422, U'T' },
        { 0x04BB, U'h' }, { 0x0501, U'd' },
        // Greek
        { 0x03B1, U'a' }, { 0x0391, U'A' }, { 0x03BF, U'o' }, { 0x039F, U'O' }, { 0x03B9, U'i' }, { 0x0399, U'I' },
        { 0x03BD, U'v' }, { 0x03C1, U'p' }, { 0x03A1, U'P' }, { 0x03C4, U't' }, { 0x03A4, U'T' }, { 0x03BA, U'k' },
        { 0x039A, U'K' }, { 0x0392, U'B' }, { 0x0395, U'E' }, { 0x0396, U'Z' }, { 0x0397, U'H' }, { 0x039C, U'M' },
        { 0x039D, U'N' }, { 0x03A5, U'Y' }, { 0x03A7, U'X' }, { 0x03C5, U'u' },
    };
    return map;
}

// Digits that stand in for letters. Variant two maps "1" to "i", variant
// three to "l".
char32_t digitLookAlike(char32_t c, bool oneAsL)
{
    // The result 0 means the character stands in for no letter; withDigitLookAlikes tests it as
    // false and leaves the character alone.
    switch (c) {
    case U'0':
        return U'o';
    case U'1':
        return oneAsL ? U'l' : U'i';
    case U'3':
        return U'e';
    case U'4':
        return U'a';
    case U'5':
        return U's';
    case U'7':
        return U't';
    default:
        return 0;
    }
}

// ---- Scripts ------------------------------------------------------------------

enum class Script { latin, greek, cyrillic, other };

// Goes by code point ranges, which also take in some non-letters, such as the multiplication sign
// U+00D7 in the Latin range. That does no harm because mixesLatin passes in alphabetic characters
// only.
Script scriptOf(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x00C0 && c <= 0x024F)
        || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2C60 && c <= 0x2C7F) || (c >= 0xA720 && c <= 0xA7FF))
        return Script::latin;
    if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF))
        return Script::greek;
    if ((c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) || (c >= 0x2DE0 && c <= 0x2DFF)
        || (c >= 0xA640 && c <= 0xA69F))
        return Script::cyrillic;
    return Script::other;
}

// Needs a Latin letter together with a Greek or Cyrillic one. Digits are skipped and letters of
// further scripts are neutral, so Latin next to Japanese passes.
bool mixesLatin(const Scalars& word)
{
    bool latin = false;
    bool greek = false;
    bool cyrillic = false;
    for (char32_t c : word) {
        if (!unicode::isAlphabetic(c))
            continue;
        switch (scriptOf(c)) {
        case Script::latin:
            latin = true;
            break;
        case Script::greek:
            greek = true;
            break;
        case Script::cyrillic:
            cyrillic = true;
            break;
        case Script::other:
            break;
        }
    }
    return latin && (greek || cyrillic);
}

// ---- Characters ---------------------------------------------------------------

bool isAllowed(const Scalars& cluster)
{
    if (cluster.empty())
        return false;
    // The hyphen and the space count only as bare characters. With a combining mark attached they
    // fall through to the refusal at the end.
    const char32_t first = cluster.front();
    if (cluster.size() == 1 && (first == U'-' || first == U' '))
        return true;
    // A letter may carry combining marks. A further letter is accepted only right after a virama,
    // as in the sequence U+0915, U+094D, U+0937: the second is a mark and the third follows a
    // character of combining class 9. The loop starts at 1, so looking back one place stays inside
    // the cluster.
    if (unicode::isLetter(first)) {
        for (size_t i = 1; i < cluster.size(); ++i) {
            const char32_t c = cluster[i];
            if (unicode::isCombiningMark(c))
                continue;
            // A conjunct: a letter joined by a virama.
            if (unicode::isLetter(c) && unicode::combiningClass(cluster[i - 1]) == 9)
                continue;
            return false;
        }
        return true;
    }
    // A digit has to stand alone, which refuses keycap symbols: "1" followed by U+20E3 is a
    // cluster of two scalars.
    if (unicode::isDecimalDigit(first))
        return cluster.size() == 1;
    return false;
}

// ---- Tokens -------------------------------------------------------------------

struct Tokens {
    // The same tokens in two forms: for "orvo" and "works", spaced gives "orvo works" for
    // comparing whole phrases and solid gives "orvoworks" for searching across word breaks.
    QStringList tokens;
    QString spaced() const { return tokens.join(QLatin1Char(' ')); }
    QString solid() const { return tokens.join(QString()); }
};

// Any cluster that is neither letter nor number ends a token, so "orvo-works" and "orvo works"
// give the same two tokens. Runs of separators add no empty tokens.
Tokens tokenize(const QList<Scalars>& clusters)
{
    Tokens result;
    Scalars current;
    for (const Scalars& cluster : clusters) {
        if (isLetterOrNumber(cluster)) {
            current += cluster;
        } else if (!current.empty()) {
            result.tokens.append(textOf(current));
            current.clear();
        }
    }
    // The last token has no separator after it and would be lost without this step.
    if (!current.empty())
        result.tokens.append(textOf(current));
    return result;
}

// Takes the list by value and changes the copy, so the caller can derive both variants from the
// same folded clusters. A digit that carries a mark is left as it is.
QList<Scalars> withDigitLookAlikes(QList<Scalars> clusters, bool oneAsL)
{
    for (Scalars& cluster : clusters) {
        if (cluster.size() == 1) {
            if (const char32_t letter = digitLookAlike(cluster.front(), oneAsL))
                cluster.front() = letter;
        }
    }
    return clusters;
}

// The folded tokens of a reserved entry. Entries repeat on every check, so
// each thread remembers them (a handful of short words).
const Tokens& foldedTokens(const QString& entry)
{
    // The returned reference points into this table, and a later call may clear or rehash it.
    // Callers therefore copy the tokens or finish with them before calling again.
    thread_local QHash<QString, Tokens> memo;
    const auto found = memo.constFind(entry);
    if (found != memo.cend())
        return *found;
    // Keeps the table bounded when announced lists change over time: it is emptied once it holds
    // more than 1024 entries, then refilled on demand.
    if (memo.size() > 1024)
        memo.clear();
    return *memo.insert(entry, tokenize(unicode::graphemeClusters(PlayerNameRules::fold(entry))));
}

const QStringList& standardReserved()
{
    static const QStringList list = {
        QStringLiteral("Stridelog"), QStringLiteral("ORV"), QStringLiteral("Orvo Works"), QStringLiteral("Apple"),
        QStringLiteral("admin"), QStringLiteral("administrator"), QStringLiteral("support"),
        QStringLiteral("moderator"), QStringLiteral("staff"), QStringLiteral("official"), QStringLiteral("macOS"),
        QStringLiteral("iCloud"), QStringLiteral("App Store"),
    };
    return list;
}

// These are searched for inside the joined text of a name, so an entry should be distinctive. A
// short one such as "ORV" would also refuse harmless words that happen to contain it.
const QStringList& standardReservedInside()
{
    static const QStringList list = { QStringLiteral("Stridelog"), QStringLiteral("Orvo Works") };
    return list;
}

NameRefusal refusal(NameRefusal::Reason reason)
{
    return NameRefusal(reason, std::nullopt);
}

} // namespace

// ---- Rules --------------------------------------------------------------------

const PlayerNameRules& PlayerNameRules::standard()
{
    // Initialized by position: minimum, maximum, whole words, inside words. The two lists have the
    // same type, so swapping them would still compile.
    static const PlayerNameRules rules { 3, 20, standardReserved(), standardReservedInside() };
    return rules;
}

PlayerNameRules PlayerNameRules::fromAnswer(const std::optional<NameRulesAnswer>& answer)
{
    if (!answer)
        return standard();
    PlayerNameRules rules = standard();
    // The fallbacks 3 and 20 repeat the numbers in standard() and have to change together with
    // them.
    rules.minLength = answer->minLength.value_or(3);
    rules.maxLength = answer->maxLength.value_or(20);
    // An announced empty list counts as an answer and removes the standard words; only an absent
    // list keeps them.
    if (answer->reserved)
        rules.reserved = *answer->reserved;
    return rules;
}

QString PlayerNameRules::clean(const QString& name)
{
    // Ignorable characters go before the text is split into clusters, because a joiner among them
    // can change where the cluster boundaries fall.
    const QList<Scalars> clusters = unicode::graphemeClusters(textOf(dropIgnorables(scalarsOf(name))));
    QStringList pieces;
    Scalars piece;
    // White space of any kind ends a piece, and empty pieces are never stored. "  Bold   Fox "
    // becomes "Bold" and "Fox", joined as "Bold Fox", so the result has no space at either end and
    // no double spaces.
    for (const Scalars& cluster : clusters) {
        if (unicode::isWhiteSpace(cluster.front())) {
            if (!piece.empty())
                pieces.append(textOf(piece));
            piece.clear();
        } else {
            piece += cluster;
        }
    }
    if (!piece.empty())
        pieces.append(textOf(piece));
    return pieces.join(QLatin1Char(' '));
}

QString PlayerNameRules::fold(const QString& text)
{
    // The order matters. NFKC first turns full-width and other compatibility forms into plain
    // letters, then the look-alike map runs while capitals are still capitals, and lower-casing
    // comes last. Cyrillic U+0430 followed by "dmin" folds to "admin".
    Scalars scalars = dropIgnorables(scalarsOf(unicode::normalizedNFKC(text)));
    const auto& map = confusables();
    for (char32_t& c : scalars) {
        const auto found = map.constFind(c);
        if (found != map.cend())
            c = *found;
    }
    return unicode::lowercasedRoot(textOf(scalars));
}

bool PlayerNameRules::isReserved(const QString& cleanedName) const
{
    const QList<Scalars> folded = unicode::graphemeClusters(fold(cleanedName));
    // Three readings of the name. "4dmin" becomes "admin" in the second and third, while "App1e"
    // becomes "appie" in the second and "apple" only in the third. The plain reading stays because
    // entries are not digit-mapped, so an entry that contains a 7 could not match a reading where
    // 7 has become "t".
    const QList<Tokens> variants = {
        tokenize(folded),
        tokenize(withDigitLookAlikes(folded, false)),
        tokenize(withDigitLookAlikes(folded, true)),
    };

    QList<Tokens> entries;
    for (const QString& word : reserved)
        entries.append(foldedTokens(word));
    QStringList inside;
    for (const QString& word : reservedInside) {
        const QString solid = foldedTokens(word).solid();
        // Every string contains the empty string, so an entry that folds to nothing would refuse
        // every name.
        if (!solid.isEmpty())
            inside.append(solid);
    }

    for (const Tokens& variant : variants) {
        for (const Tokens& entry : entries) {
            // An entry without tokens would equal a name without tokens in the phrase comparison
            // below.
            if (entry.tokens.isEmpty())
                continue;
            // A single word is refused as any whole token: "Staff Fox" is reserved, "Staffy Fox"
            // is not. An entry of several words has to equal the whole name: "app-store" matches
            // "App Store", but "App Store Fox" does not.
            if (entry.tokens.size() == 1) {
                if (variant.tokens.contains(entry.tokens.front()))
                    return true;
            } else if (entry.spaced() == variant.spaced()) {
                return true;
            }
        }
        // Joining the tokens defeats separators: "Stride-Log 9" becomes "stridelog9", which
        // contains "stridelog".
        const QString solid = variant.solid();
        for (const QString& word : inside) {
            if (solid.contains(word))
                return true;
        }
    }
    return false;
}

PlayerNameCheck PlayerNameRules::validate(const QString& name) const
{
    const QString cleaned = clean(name);
    const QList<Scalars> clusters = unicode::graphemeClusters(cleaned);

    // The length is measured after cleaning, so padding does not help: "  Al  " counts as 2 and
    // fails the standard minimum of 3.
    const auto length = static_cast<int64_t>(clusters.size());
    if (length < minLength || length > maxLength)
        return { std::nullopt, refusal(NameRefusal::Reason::format) };

    const Scalars hyphen(1, U'-');
    // An announced minimum of 0 lets an empty name get this far, and front() and back() need an
    // element.
    if (!clusters.isEmpty() && (clusters.front() == hyphen || clusters.back() == hyphen))
        return { std::nullopt, refusal(NameRefusal::Reason::format) };

    if (!std::all_of(clusters.cbegin(), clusters.cend(), isAllowed))
        return { std::nullopt, refusal(NameRefusal::Reason::format) };

    // Runs after the checks above, so a name that also breaks one of them is reported as a format
    // problem, not as reserved.
    if (isReserved(cleaned))
        return { std::nullopt, refusal(NameRefusal::Reason::reserved) };

    Scalars word;
    // Works on the cleaned text, not the folded one, because folding would turn the Cyrillic
    // look-alikes into Latin and hide the mix. The added space closes the last word, so it needs
    // no separate check after the loop. Each word is judged alone: a Latin word beside a Cyrillic
    // word passes, while "Bold" written with Cyrillic U+043E is refused.
    for (char32_t c : scalarsOf(cleaned) + U' ') {
        if (c == U' ' || c == U'-') {
            if (mixesLatin(word))
                return { std::nullopt, refusal(NameRefusal::Reason::format) };
            word.clear();
        } else {
            word.push_back(c);
        }
    }

    // The folded text is searched so that capitals and full-width letters are caught too. The
    // match may sit anywhere, even within a longer word.
    if (fold(cleaned).contains(QStringLiteral("http")))
        return { std::nullopt, refusal(NameRefusal::Reason::format) };

    return { cleaned, std::nullopt };
}

// ---- Generator ----------------------------------------------------------------

int64_t randomIndex(int64_t bound)
{
    // Has to come before the cast, which would turn a negative bound into a huge unsigned one.
    if (bound <= 0)
        return 0;
    return static_cast<int64_t>(QRandomGenerator::system()->bounded(static_cast<quint64>(bound)));
}

PlayerNameGenerator::PlayerNameGenerator(const QStringList& adjectives, const QStringList& animals)
{
    // An empty word would leave a candidate like " Fox", which cleaning shortens to the single
    // word "Fox".
    for (const QString& word : adjectives) {
        if (!word.isEmpty())
            m_adjectives.append(word);
    }
    for (const QString& word : animals) {
        if (!word.isEmpty())
            m_animals.append(word);
    }
}

const QStringList& PlayerNameGenerator::standardAdjectives()
{
    // The literals are glued together before the split, so each line but the last has to end in a
    // space; without it, the words on either side of the break would fuse into one.
    static const QStringList words = QStringLiteral(
        "Agile Alpine Amber Arctic Azure Birch Bold Brave Bright Brisk Calm Candid Cedar Cheery Clever Cobalt "
        "Copper Coral Cozy Crimson Crisp Dapper Daring Deft Eager Emerald Fern Fleet Foggy Frosty Garnet Gentle "
        "Gilded Glad Gleeful Glossy Golden Grand Gray Happy Hardy Hazy Humble Indigo Ivory Jade Jolly Keen Khaki "
        "Kind Lavender Lilac Lively Lofty Loyal Lucid Lucky Lunar Maple Maroon Mauve Mellow Merry Mighty Mint "
        "Misty Mossy Navy Neat Nimble Noble Ochre Olive Onyx Opal Orchid Pale Patient Peach Pearl Plucky Plum "
        "Polar Polite Quick Quiet Rapid Rocky Rose Ruby Rust Saffron Sage Scarlet Serene Silver Slate Sleek Snug "
        "Solar Spry Starry Steady Sturdy Sunlit Sunny Tawny Teal Tidy Topaz Trusty Umber Velvet Violet Vivid "
        "Walnut Windy Wise Witty Zesty")
                                        .split(QLatin1Char(' '));
    return words;
}

const QStringList& PlayerNameGenerator::standardAnimals()
{
    // Length matters when adding words: the longest adjective, "Lavender" (8), with the longest
    // animals, "Chinchilla" and "Kingfisher" (10), makes 19 with the space, just under the
    // standard maximum of 20.
    static const QStringList words = QStringLiteral(
        "Albatross Alpaca Antelope Armadillo Avocet Badger Bison Bluebird Bunting Camel Canary Capybara Caribou "
        "Chamois Chickadee Chinchilla Coati Condor Cormorant Coyote Crane Dingo Dipper Dolphin Dormouse Dragonfly "
        "Dunlin Egret Eider Elk Ermine Fennec Ferret Finch Flamingo Fox Fulmar Gazelle Godwit Goldfinch Goose "
        "Grebe Grouse Gull Hare Hawk Hedgehog Heron Hoopoe Ibex Ibis Jackdaw Kangaroo Kingfisher Kite Koala Kudu "
        "Lapwing Lark Lemur Linnet Lynx Magpie Manatee Marmot Marten Meerkat Minnow Moose Moth Narwhal Nuthatch "
        "Ocelot Okapi Orca Oriole Oryx Osprey Otter Owl Parrot Partridge Pelican Petrel Pika Pipit Plover "
        "Porcupine Porpoise Quail Quokka Rabbit Raven Reindeer Rook Salmon Sandpiper Seahorse Skylark Sparrow "
        "Squirrel Starling Stoat Stork Swallow Swan Tapir Tern Thrush Toucan Trout Turnstone Vole Walrus Warbler "
        "Whale Wombat Wren Yak Zebra")
                                        .split(QLatin1Char(' '));
    return words;
}

const PlayerNameGenerator& PlayerNameGenerator::standard()
{
    static const PlayerNameGenerator generator(standardAdjectives(), standardAnimals());
    return generator;
}

IndexPicker PlayerNameGenerator::seededPicker(uint64_t seed)
{
    // SplitMix64: tiny, fully specified, so a seed gives the same names on
    // every machine and library version.
    auto state = std::make_shared<uint64_t>(seed);
    // The state is held through a shared pointer, so copies of the picker continue one common
    // sequence instead of restarting it. Nothing locks it, so one sequence should stay on one
    // thread.
    return [state](int64_t bound) -> int64_t {
        if (bound <= 0)
            return 0;
        // Unsigned arithmetic wraps modulo 2^64, which the algorithm depends on. A call with a
        // bound of 0 or less has already returned and does not advance the state.
        uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<int64_t>(z % static_cast<uint64_t>(bound));
    };
}

std::optional<QString> PlayerNameGenerator::makeName(const PlayerNameRules& rules,
                                                     const std::optional<QString>& avoiding, int attempts,
                                                     const IndexPicker& pick) const
{
    // An empty picker falls back to randomIndex. std::clamp needs a lower limit no greater than
    // the upper one, so the list must not be empty; the loop checks that before its first pick.
    auto clampedPick = [&pick](const QStringList& words) -> const QString& {
        const auto count = static_cast<int64_t>(words.size());
        const int64_t index = std::clamp<int64_t>(pick ? pick(count) : randomIndex(count), 0, count - 1);
        return words[static_cast<qsizetype>(index)];
    };
    // With one adjective and one animal there is a single possible name, and refusing it for
    // matching the name to avoid would make every attempt fail.
    const bool singleCombination = m_adjectives.size() * m_animals.size() < 2;
    for (int attempt = 0; attempt < std::max(attempts, 1); ++attempt) {
        if (m_adjectives.isEmpty() || m_animals.isEmpty())
            return std::nullopt;
        // The adjective is picked before the animal in separate statements, and a refused
        // candidate uses up both picks. Changing either would give different names for the same
        // seed.
        const QString& adjective = clampedPick(m_adjectives);
        const QString& animal = clampedPick(m_animals);
        const PlayerNameCheck check = rules.validate(adjective + QLatin1Char(' ') + animal);
        if (!check.isAccepted())
            continue;
        if (!avoiding || *check.cleanedName != *avoiding || singleCombination)
            return check.cleanedName;
    }
    return std::nullopt;
}

} // namespace stridelog
