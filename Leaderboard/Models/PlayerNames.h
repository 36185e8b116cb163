#pragma once
// Player names: the rules a proposed name must pass before it is ever sent,
// and the generator of anonymous "Adjective Animal" names.
#include "Leaderboard/Client/LeaderboardError.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

struct NameRulesAnswer;

// The outcome of checking a name: the cleaned name to send, or the refusal.
struct PlayerNameCheck {
    std::optional<QString> cleanedName;
    std::optional<NameRefusal> refusal;

    bool isAccepted() const { return cleanedName.has_value(); }
};

struct PlayerNameRules {
    int64_t minLength = 3; // in user-perceived characters
    int64_t maxLength = 20;
    QStringList reserved; // whole words, or whole-name phrases
    QStringList reservedInside; // refused anywhere, even inside another word

    static const PlayerNameRules& standard();
    // Rules from the service's announcement; its reserved list replaces the
    // standard one, the inside list always stays. No answer: the standard rules.
    static PlayerNameRules fromAnswer(const std::optional<NameRulesAnswer>& answer);

    // Cleans the name (ignorable characters dropped, white space collapsed)
    // and checks length, hyphens at the ends, allowed characters, reserved
    // words, mixed scripts within a word and link-like text, in that order.
    // Refusals are `format` or `reserved`, never with a retry time.
    PlayerNameCheck validate(const QString& name) const;

    // The cleaning step alone.
    static QString clean(const QString& name);
    // Folding for comparisons: NFKC, ignorables dropped, confusable Cyrillic
    // and Greek letters to Latin, full lower-casing.
    static QString fold(const QString& text);
    // Whether the cleaned name hits a reserved word, phrase or inside word.
    bool isReserved(const QString& cleanedName) const;

    friend bool operator==(const PlayerNameRules&, const PlayerNameRules&) = default;
};

// Picks an index below a bound; whatever it returns is clamped into the list.
using IndexPicker = std::function<int64_t(int64_t bound)>;

// The default picker: 0 for a bound of 0 or less, else uniform in [0, bound)
// from the system's secure random generator.
int64_t randomIndex(int64_t bound);

class PlayerNameGenerator {
public:
    // Keeps the non-empty words of each list, in order.
    PlayerNameGenerator(const QStringList& adjectives, const QStringList& animals);

    // The application's generator over its built-in word lists (120 each).
    static const PlayerNameGenerator& standard();
    static const QStringList& standardAdjectives();
    static const QStringList& standardAnimals();

    // A deterministic picker for a seed: the same seed gives the same sequence
    // of indices, and so the same names (fixtures, screenshots, tests).
    static IndexPicker seededPicker(uint64_t seed);

    // Tries up to max(attempts, 1) "Adjective Animal" candidates; gives the
    // first that the rules accept and that differs from the name to avoid
    // (unless it is the only possible name). Nothing when all attempts fail.
    std::optional<QString> makeName(const PlayerNameRules& rules, const std::optional<QString>& avoiding,
                                    int attempts, const IndexPicker& pick = randomIndex) const;

    const QStringList& adjectives() const { return m_adjectives; }
    const QStringList& animals() const { return m_animals; }

    friend bool operator==(const PlayerNameGenerator&, const PlayerNameGenerator&) = default;

private:
    QStringList m_adjectives;
    QStringList m_animals;
};

} // namespace stridelog
