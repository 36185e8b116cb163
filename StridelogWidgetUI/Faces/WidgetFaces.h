#pragma once
// Which face a widget shows and what it speaks: the activity widgets' content
// or empty face with their one spoken summary each, and the challenge
// widget's content face (its texts, status and summary) or placeholder.
// Pure functions of the entry, the locale and the localizer; any thread.
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/Locale.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace stridelog {

class Locale;

namespace WidgetFaces {

enum class Face { content, empty };
// Only the state decides: sample figures are drawn like the user's.
Face faceOf(const WidgetEntry& entry);

// Today's clicks, summed without wrapping.
int64_t clickSum(const ClickTotals& clicks);

QString smallSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer);
QString mediumSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer);
QString largeSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer);
// "Today, not moved yet"; with a notice, the notice follows.
QString emptySummary(const WidgetLocalizer& localizer, const std::optional<WidgetString>& notice = std::nullopt);
// "Paused. " and the spoken staleness ". " in front of a summary.
QString withPrefixes(const QString& base, const std::optional<Staleness>& staleness, bool paused,
    const WidgetLocalizer& localizer);
// The medium summary's clicks part and second figure: "Scroll 1.5 km", or
// the key count alone ("1,234").
QString spokenClicks(int64_t clicks, const Locale& locale, const WidgetLocalizer& localizer);
QString spokenSecondary(const WidgetSecondaryFigure& figure, Units units, const Locale& locale,
    const WidgetLocalizer& localizer);
// The large widget's heat preview is a link only with both a heat-map link
// and a host that opens links.
bool heatPreviewIsLink(const WidgetEntry& entry, bool hostOpensLinks);

} // namespace WidgetFaces

namespace ChallengeFaces {

enum class Face { content, placeholder };
struct Choice {
    Face face = Face::placeholder;
    std::optional<WidgetString> message; // the placeholder's, if any
    // The day the first challenge starts, for the message that says so.
    std::optional<DayKey> startsOn;
};
Choice choose(const WidgetEntry& entry, const ChallengeWidgetCopy& copy);
// What the chosen message is filled with in `locale`: the starting day as the
// Challenges page writes it, or nothing.
QStringList messageArguments(const Choice& choice, const Locale& locale);

enum class Status { done, lastDay, daysLeft };

struct Texts {
    QString title;
    QString name;
    DistanceFormat::Parts hero;
    Status status = Status::daysLeft;
    QString statusText; // done / last day / days left
    std::optional<QString> goal; // "of 15 km", none for mixed
    QString yearText;
    QString yearDone;
    QString summary; // spoken, prefixes included
};

Texts texts(const WidgetChallenge& challenge, const WidgetContent& content, const std::optional<Staleness>& staleness,
    WidgetFamilyKind family, const ChallengeWidgetCopy& copy, const Locale& locale, const WidgetLocalizer& localizer);

// The placeholder's message text and its spoken label.
QString placeholderMessage(const std::optional<WidgetString>& message, const WidgetLocalizer& localizer,
    const QStringList& arguments = {});
QString placeholderSummary(const ChallengeWidgetCopy& copy, const std::optional<WidgetString>& message,
    const WidgetLocalizer& localizer, const QStringList& arguments = {});

} // namespace ChallengeFaces

} // namespace stridelog
