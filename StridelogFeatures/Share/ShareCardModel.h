#pragma once
// What a today, week or lifetime share card shows, worked out once from the
// figures the share loader read: title, date line, the hero distance as
// number and unit, a comparison sentence, the landmark or trip ruler of a
// story card, the chart bars with the current day or month marked, the chosen
// statistics and the footer. Texts are finished for the locale, or CopyText
// where the card looks them up when it draws. Pure values; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/App/UsageEvents.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace stridelog {

class Calendar;
class Locale;

// Which statistics the card shows.
struct ShareCardOptions {
    bool clicks = true;
    bool scroll = true;
    bool keys = true;

    bool operator==(const ShareCardOptions&) const = default;
};

// One statistic with its value already formatted.
struct ShareCardStat {
    enum class Kind { clicks, scroll, keys };

    Kind kind = Kind::clicks;
    QString text;

    static ShareCardStat clicks(QString text) { return { Kind::clicks, std::move(text) }; }
    static ShareCardStat scroll(QString text) { return { Kind::scroll, std::move(text) }; }
    static ShareCardStat keys(QString text) { return { Kind::keys, std::move(text) }; }

    bool operator==(const ShareCardStat&) const = default;
};

// The line under the title: a finished text, or a text the card looks up.
class ShareCardDateLine {
public:
    static ShareCardDateLine formatted(QString text)
    {
        return ShareCardDateLine(std::move(text), std::nullopt);
    }
    static ShareCardDateLine copy(CopyText text) { return ShareCardDateLine(QString(), std::move(text)); }

    bool isCopy() const { return copy_.has_value(); }
    // The finished text; empty for the copy case.
    const QString& text() const { return text_; }
    // The text to look up; absent for the formatted case.
    const std::optional<CopyText>& copyText() const { return copy_; }

    bool operator==(const ShareCardDateLine&) const = default;

private:
    ShareCardDateLine(QString text, std::optional<CopyText> copy)
        : text_(std::move(text))
        , copy_(std::move(copy))
    {
    }
    QString text_;
    std::optional<CopyText> copy_;
};

// The figures a share card is drawn from.
struct ShareCardData {
    DayKey today;
    Totals todayTotals;
    std::vector<HourBar> todayHours; // in hour order (24 as loaded)
    std::vector<DayBar> week; // the days of the week holding today, in order
    LifetimeTotals lifetime;
    std::vector<MonthBar> months; // the months of the year holding today

    bool operator==(const ShareCardData&) const = default;
};

struct ShareCardModel {
    ShareCardType type;
    ShareCardFormat format;
    CopyText title;
    ShareCardDateLine dateLine;
    DistanceFormat::Parts distance;
    QString comparison;
    std::optional<LandmarkProgress> ruler; // story cards only
    std::optional<QString> rulerRemaining; // present exactly when ruler is
    std::vector<double> chart; // metres, in display order
    std::optional<size_t> highlightedBar;
    std::vector<ShareCardStat> stats; // clicks, scroll, keys as chosen
    CopyText footer;
    // The footer line every share card carries beside the product name.
    static CopyText footerText();

    // Challenge and badge cards draw from their own models; given to this
    // initialiser they take today's figures. Never fails.
    ShareCardModel(const ShareCardType& type, ShareCardFormat format, const ShareCardOptions& options,
        const ShareCardData& data, KeyboardPermissionState keyboard, Units units, const Calendar& calendar,
        const Locale& locale);

    // The usage payload of saving this card; absent when it cannot be built.
    std::optional<UsagePayload> usageEvent() const;

    // The ruler's distance still to go: the remaining total below 1000 m
    // (1000 ft imperial), else whole km (mi) rounded to the nearest, at least 1.
    static QString rulerRemainingText(double metres, Units units, const Locale& locale);
    // A finished distance text split into number and unit at its last white
    // space (any, no-break and narrow no-break spaces included), both ends
    // trimmed first: a space that groups digits stays in the number; without
    // white space the whole text is the number and the unit is empty.
    static DistanceFormat::Parts parts(const QString& splitting);
    // Key presses can be shown only while the keyboard is counting.
    static bool offersKeys(KeyboardPermissionState keyboard) { return keyboard.isCounting(); }

    bool operator==(const ShareCardModel&) const = default;
};

} // namespace stridelog
