/*
 * Turns a card type into the strings that identify it, and a card format into its image size. The
 * payload is one string read according to the kind: a month's text for a challenge, an id for a
 * badge, empty otherwise. The usage value merges challenge and badge while the identity keeps them
 * apart, so the two strings are not interchangeable.
 */
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QHash>

namespace stridelog {

QString ShareCardType::rawValue() const
{
    switch (case_) {
    case Case::today:
        return QStringLiteral("today");
    case Case::week:
        return QStringLiteral("week");
    case Case::lifetime:
        return QStringLiteral("lifetime");
    case Case::challenge:
    case Case::badge:
        return QStringLiteral("challenge");
    }
    return {};
}

QString ShareCardType::id() const
{
    switch (case_) {
    case Case::challenge:
        return QLatin1String("challenge-") + payload_;
    case Case::badge:
        return QLatin1String("badge-") + payload_;
    default:
        return rawValue();
    }
}

std::optional<QString> ShareCardType::badgeID() const
{
    return case_ == Case::badge ? std::optional<QString>(payload_) : std::nullopt;
}

std::optional<MonthKey> ShareCardType::challengeMonth() const
{
    if (case_ != Case::challenge)
        return std::nullopt;
    return MonthKey::fromString(payload_);
}

const QStringList& ShareCardType::eventValues()
{
    static const QStringList values { QStringLiteral("today"), QStringLiteral("week"), QStringLiteral("lifetime"),
        QStringLiteral("challenge") };
    return values;
}

size_t qHash(const ShareCardType& type, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(type.kind()));
    // The other kinds carry no payload, so the kind alone tells them apart. Here the id brings the
    // payload in, and equal types still hash equally.
    if (type.kind() == ShareCardType::Case::challenge || type.kind() == ShareCardType::Case::badge)
        seed = combine(seed, type.id());
    return seed;
}

QSize pixelSize(ShareCardFormat format)
{
    return format == ShareCardFormat::square ? QSize(1080, 1080) : QSize(1080, 1920);
}

} // namespace stridelog
