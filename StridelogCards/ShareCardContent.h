#pragma once
// The last step before a today, week or lifetime card is drawn: every text of
// the card looked up and finished, the hero number split at its decimal
// separator, the ruler's end labels and distance to go, the chart bars with
// their labels, highlight and future marks, and one row per statistic. The
// card views only place what this holds. A pure value computed from a model
// and a context; any thread.
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

struct ShareCardModel;

// What every card view and the renderer are given: calendar and locale for
// symbols and numbers, the units of every distance text, the lookup that
// turns a CopyText into the text shown (callable from any thread), and the
// language of the texts it gives, which the words a card builds around
// them follow (the formatting locale may be another's: French texts in a
// Romanian region).
struct ShareCardContext {
    Calendar calendar;
    Locale locale;
    Units units;
    std::function<QString(const CopyText&)> localize;
    Locale language;

    // Without a language the texts are taken to be in the locale's.
    ShareCardContext(Calendar calendar, Locale locale, Units units, std::function<QString(const CopyText&)> localize,
        std::optional<Locale> language = std::nullopt)
        : calendar(std::move(calendar))
        , locale(std::move(locale))
        , units(units)
        , localize(std::move(localize))
        , language(language.value_or(this->locale))
    {
        // A context made without a lookup shows the English texts rather
        // than failing when a card draws.
        if (!this->localize) {
            this->localize = [](const CopyText& text) { return text.defaultValue; };
            this->language = Locale(QStringLiteral("en"));
        }
    }
};

struct ShareCardContent {
    enum class StatKind { clicks, scroll, keys };

    struct Stat {
        StatKind kind = StatKind::clicks;
        QString label;
        QString value;
        QString unit; // may be empty
        bool operator==(const Stat&) const = default;
    };

    struct Ruler {
        QString from; // the point passed last, or zero distance
        QString to; // the next landmark or trip
        QString toGo; // "1.2 km to go"
        double fraction = 0; // 0...1
        bool operator==(const Ruler&) const = default;
    };

    struct Chart {
        struct Bar {
            double value = 0; // never negative, never NaN or infinite
            QString label; // may be empty
            bool isHighlighted = false; // the current day or month
            bool isFuture = false; // a day of the week still to come
            bool operator==(const Bar&) const = default;
        };
        std::vector<Bar> bars;
        double widthRatio = 0.62; // bar width as a share of its slot
        bool operator==(const Chart&) const = default;
    };

    ShareCardType type;
    ShareCardFormat format;
    QString title;
    QString dateLine;
    QString heroWhole;
    QString heroFraction; // decimal separator and digits; empty for a whole number
    QString heroUnit;
    QString comparison;
    std::optional<Ruler> ruler;
    Chart chart;
    std::vector<Stat> stats;
    QString appName;
    QString footer;
    QString accessibilityLabel;

    // Never fails.
    ShareCardContent(const ShareCardModel& model, const ShareCardContext& context);

    // Every text the card shows: title, date line, hero number, hero unit,
    // comparison, app name, footer; the ruler's three texts; the non-empty bar
    // labels in bar order; each stat's label, value and unit (even empty).
    QStringList allTexts() const;

    // The system symbol shown beside a statistic.
    static QString symbolName(StatKind kind);

    bool operator==(const ShareCardContent&) const = default;
};

template <> struct RawValues<ShareCardContent::StatKind> {
    using K = ShareCardContent::StatKind;
    static constexpr std::array<std::pair<K, const char*>, 3> table { {
        { K::clicks, "clicks" },
        { K::scroll, "scroll" },
        { K::keys, "keys" },
    } };
};

} // namespace stridelog
