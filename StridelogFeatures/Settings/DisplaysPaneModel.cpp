#include "StridelogFeatures/Settings/DisplaysPaneModel.h"

#include "ActivityModel/Displays/DisplayScale.h"
#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>

namespace stridelog {

namespace {

// The pane's texts (the interface module holds the same keys and defaults).
constexpr const char16_t* invalidKey = u"settings.displays.invalid";
constexpr const char16_t* invalidFormat = u"Enter a size greater than zero.";
constexpr const char16_t* lastSeenKey = u"settings.displays.lastSeen";
constexpr const char16_t* lastSeenFormat = u"Last seen %@.";
constexpr const char16_t* detectedKey = u"settings.displays.detected";
constexpr const char16_t* detectedFormat = u"Detected %1$@, %2$lld pixels per inch.";
constexpr const char16_t* correctedKey = u"settings.displays.corrected";
constexpr const char16_t* correctedFormat = u"Corrected to %1$@. Detected %2$@.";
constexpr const char16_t* pixelsKey = u"settings.displays.pixels";
constexpr const char16_t* pixelsFormat = u"%1$@ × %2$@ pixels.";
constexpr const char16_t* mainKey = u"settings.displays.main";
constexpr const char16_t* mainFormat = u"Main display.";

CopyText line(const char16_t* key, const char16_t* format, QStringList arguments = {},
    std::optional<int64_t> count = std::nullopt)
{
    const QString formatText = QString::fromUtf16(format);
    return CopyText { QString::fromUtf16(key), arguments, count,
        CopyFormat::fill(formatText, arguments, count, CopyFormat::englishPOSIX()) };
}

double roundHalfAway(double value)
{
    return std::round(value);
}

QString wholeNumber(double value, const Locale& locale)
{
    NumberFormatOptions options = NumberFormatOptions::fractionDigits(0, false);
    return NumberFormat::cached(locale, options).format(int64_t(roundHalfAway(value)));
}

bool isMain(const OdometerDisplay& display)
{
    return display.bounds.x() == 0 && display.bounds.y() == 0;
}

struct Sizes {
    QSizeF points;
    QSizeF pixels;
    QSizeF reportedMM;
};

DisplaysPaneModel::Row makeRow(const DisplayKey& key, const QString& name, const std::optional<double>& manualMM,
    const Sizes& sizes, std::vector<CopyText> leading, bool main, bool connected,
    const std::map<DisplayKey, double>& invalidDiagonals, const Locale& locale)
{
    DisplaysPaneModel::Row row;
    row.key = key;
    row.name = name;
    row.isConnected = connected;
    row.isCorrected = manualMM.has_value();
    const double detected
        = DisplaysPaneModel::detectedDiagonalInches(sizes.points, sizes.reportedMM, sizes.pixels);
    row.aspect = DisplaysPaneModel::aspect(sizes.points);
    row.isBuiltIn = DisplaysPaneModel::looksBuiltIn(name, detected);
    if (const auto invalid = invalidDiagonals.find(key); invalid != invalidDiagonals.end()) {
        row.isInvalid = true;
        row.diagonalInches = invalid->second;
        row.detail = { DisplaysPaneModel::invalidLine() };
        return row;
    }
    row.detail = std::move(leading);
    if (manualMM) {
        const double inches = *manualMM / DisplaysPaneModel::millimetresPerInch;
        row.diagonalInches = inches;
        row.detail.push_back(line(correctedKey, correctedFormat,
            { DisplaysPaneModel::inchesText(inches, true, locale), DisplaysPaneModel::inchesText(detected, true, locale) }));
    } else {
        row.diagonalInches = roundHalfAway(detected * 10) / 10;
        const int64_t ppi = DisplaysPaneModel::pointsPerInch(sizes.points, sizes.reportedMM, sizes.pixels);
        row.detail.push_back(line(detectedKey, detectedFormat,
            { DisplaysPaneModel::inchesText(detected, false, locale), QString::number(ppi) }, ppi));
    }
    if (sizes.pixels.width() > 0 && sizes.pixels.height() > 0)
        row.detail.push_back(line(pixelsKey, pixelsFormat,
            { wholeNumber(sizes.pixels.width(), locale), wholeNumber(sizes.pixels.height(), locale) }));
    if (main)
        row.detail.push_back(line(mainKey, mainFormat));
    return row;
}

} // namespace

DisplaysPaneModel::DisplaysPaneModel(const std::vector<DisplayRecord>& records,
    const std::vector<OdometerDisplay>& connected, const std::map<DisplayKey, double>& invalidDiagonals,
    const Calendar& calendar, const Locale& locale)
{
    std::set<DisplayKey> connectedKeys;
    for (const OdometerDisplay& display : connected)
        connectedKeys.insert(display.key);
    std::map<DisplayKey, const DisplayRecord*> byKey;
    for (const DisplayRecord& record : records)
        byKey.emplace(record.key, &record);

    std::vector<const OdometerDisplay*> ordered;
    for (const OdometerDisplay& display : connected)
        ordered.push_back(&display);
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const OdometerDisplay* a, const OdometerDisplay* b) { return isMain(*a) && !isMain(*b); });
    for (const OdometerDisplay* display : ordered) {
        const auto stored = byKey.find(display->key);
        const DisplayRecord* record = stored == byKey.end() ? nullptr : stored->second;
        rows_.push_back(makeRow(display->key, record ? record->name : display->name,
            record ? record->manualDiagonalMM : std::nullopt,
            Sizes { display->bounds.size(), display->pixelSize, display->reportedSizeMM }, {}, isMain(*display), true,
            invalidDiagonals, locale));
    }

    std::vector<const DisplayRecord*> others;
    for (const DisplayRecord& record : records)
        if (!connectedKeys.count(record.key))
            others.push_back(&record);
    std::stable_sort(others.begin(), others.end(), [](const DisplayRecord* a, const DisplayRecord* b) {
        if (a->lastSeen.string() != b->lastSeen.string())
            return a->lastSeen.string() > b->lastSeen.string();
        return a->name < b->name;
    });
    std::set<DisplayKey> listed;
    for (const DisplayRecord* record : others) {
        if (!listed.insert(record->key).second)
            continue;
        std::vector<CopyText> leading;
        if (const std::optional<Instant> start = record->lastSeen.startDate(calendar)) {
            if (const std::optional<QString> date = formatDateFields(*start, u"MMMMd", calendar.timeZone(), locale))
                leading.push_back(line(lastSeenKey, lastSeenFormat, { *date }));
        }
        rows_.push_back(makeRow(record->key, record->name, record->manualDiagonalMM,
            Sizes { record->pointSize, record->pixelSize, record->reportedSizeMM }, std::move(leading), false, false,
            invalidDiagonals, locale));
    }
}

double DisplaysPaneModel::detectedDiagonalInches(QSizeF pointSize, QSizeF reportedSizeMM, QSizeF pixelSize)
{
    const DisplayScale scale = Odometry::scale(pointSize, reportedSizeMM, pixelSize, std::nullopt);
    const double diagonalPoints = std::sqrt(pointSize.width() * pointSize.width() + pointSize.height() * pointSize.height());
    return diagonalPoints * scale.metresPerPoint / metresPerInch;
}

int64_t DisplaysPaneModel::pointsPerInch(QSizeF pointSize, QSizeF reportedSizeMM, QSizeF pixelSize)
{
    const DisplayScale scale = Odometry::scale(pointSize, reportedSizeMM, pixelSize, std::nullopt);
    if (!(scale.metresPerPoint > 0))
        return 0;
    return int64_t(std::round(metresPerInch / scale.metresPerPoint));
}

QString DisplaysPaneModel::inchesText(double inches, bool oneDecimal, const Locale& locale)
{
    NumberFormatOptions options;
    options.minimumFractionDigits = oneDecimal ? 1 : 0;
    options.maximumFractionDigits = 1;
    return NumberFormat::cached(locale, options).format(inches) + QChar(0x2033);
}

bool DisplaysPaneModel::looksBuiltIn(const QString& name, double diagonalInches)
{
    static const QStringList marks { QStringLiteral("built-in"), QStringLiteral("integriert"),
        QStringLiteral("intégré"), QStringLiteral("integrad"), QStringLiteral("integrat"),
        QStringLiteral("内蔵"), QStringLiteral("încorporat") };
    for (const QString& mark : marks) {
        if (name.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return diagonalInches > 0 && diagonalInches < builtInBelowInches;
}

double DisplaysPaneModel::aspect(QSizeF pointSize)
{
    const double w = pointSize.width();
    const double h = pointSize.height();
    if (!(h > 0) || !(w > 0))
        return defaultAspect;
    return std::clamp(w / h, minimumAspect, maximumAspect);
}

CopyText DisplaysPaneModel::invalidLine()
{
    return line(invalidKey, invalidFormat);
}

} // namespace stridelog
