#pragma once
// Which share card is chosen and the size of its image. A badge card names
// itself "challenge" to the usage event, like a month's challenge card.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace stridelog {

class ShareCardType {
public:
    enum class Case { today, week, lifetime, challenge, badge };

    static ShareCardType today() { return ShareCardType(Case::today, {}); }
    static ShareCardType week() { return ShareCardType(Case::week, {}); }
    static ShareCardType lifetime() { return ShareCardType(Case::lifetime, {}); }
    static ShareCardType challenge(const MonthKey& month) { return ShareCardType(Case::challenge, month.string()); }
    static ShareCardType badge(const QString& badgeID) { return ShareCardType(Case::badge, badgeID); }

    Case kind() const { return case_; }
    // "today", "week", "lifetime", or "challenge" for both payload cases.
    QString rawValue() const;
    // Unique per month and per badge: "challenge-2025-03", "badge-<id>".
    QString id() const;
    std::optional<QString> badgeID() const;
    std::optional<MonthKey> challengeMonth() const;

    // today, week, lifetime (the payload cases are not listed).
    static std::array<ShareCardType, 3> allCases() { return { today(), week(), lifetime() }; }
    // The values the usage event's "type" property can take.
    static const QStringList& eventValues();

    bool operator==(const ShareCardType&) const = default;

private:
    ShareCardType(Case c, QString payload)
        : case_(c)
        , payload_(std::move(payload))
    {
    }
    Case case_;
    QString payload_;
};

size_t qHash(const ShareCardType& type, size_t seed = 0);

enum class ShareCardFormat { square, story };

template <>
struct RawValues<ShareCardFormat> {
    static constexpr std::array<std::pair<ShareCardFormat, const char*>, 2> table { {
        { ShareCardFormat::square, "square" },
        { ShareCardFormat::story, "story" },
    } };
};

// 1080 × 1080 or 1080 × 1920 pixels.
QSize pixelSize(ShareCardFormat format);

// The palette a card is drawn in, whatever the desktop's own appearance.
enum class CardAppearance { light, dark };

template <>
struct RawValues<CardAppearance> {
    static constexpr std::array<std::pair<CardAppearance, const char*>, 2> table { {
        { CardAppearance::light, "light" },
        { CardAppearance::dark, "dark" },
    } };
};

} // namespace stridelog
