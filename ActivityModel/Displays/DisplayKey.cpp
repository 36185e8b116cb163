#include "ActivityModel/Displays/DisplayKey.h"

#include "ActivityModel/Coding/ModelJson.h"

#include <QList>
#include <QStringView>

#include <cmath>
#include <limits>

namespace stridelog {

namespace {

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isTrimmed(char32_t c)
{
    return c == U'\t' || isLineBreak(c) || QChar::category(c) == QChar::Separator_Space;
}

// Whitespace and line breaks removed at both ends, code point by code point.
QString trimmedUuid(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = points.size();
    while (first < last && isTrimmed(points[first]))
        ++first;
    while (last > first && isTrimmed(points[last - 1]))
        --last;
    const auto slice = points.mid(first, last - first);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()), slice.size());
}

// A UUID text goes into a key only when none of its code points is a comma,
// a double quote or a line break: those would break the key's use in CSV rows
// and stored texts. Judged code point by code point, so that a combining mark
// after a comma cannot hide it inside one user-perceived character.
bool isUsableUuid(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == U',' || c == U'"' || isLineBreak(c))
            return false;
    }
    return true;
}

qint64 wholePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value); // halves away from zero
    if (rounded < 0)
        return 0;
    // Not reachable by a real display; kept in range instead of overflowing.
    if (rounded >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(rounded);
}

} // namespace

DisplayKey DisplayKey::identify(const std::optional<QString>& uuidText, std::uint32_t vendor,
    std::uint32_t model, std::uint32_t serial, QSizeF pixelSize)
{
    if (uuidText) {
        const QString trimmed = trimmedUuid(*uuidText);
        if (!trimmed.isEmpty() && isUsableUuid(trimmed))
            return DisplayKey(QStringLiteral("uuid:") + trimmed.toUpper());
    }
    if (vendor != 0 || model != 0 || serial != 0)
        return vms(vendor, model, serial);
    return geo(pixelSize);
}

DisplayKey DisplayKey::uuid(const QString& text)
{
    return DisplayKey(QStringLiteral("uuid:") + text.toUpper());
}

DisplayKey DisplayKey::vms(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial)
{
    return DisplayKey(QStringLiteral("vms:") + QString::number(vendor) + QLatin1Char('-')
        + QString::number(model) + QLatin1Char('-') + QString::number(serial));
}

DisplayKey DisplayKey::geo(QSizeF pixelSize)
{
    return DisplayKey(QStringLiteral("geo:") + QString::number(wholePixels(pixelSize.width()))
        + QLatin1Char('x') + QString::number(wholePixels(pixelSize.height())));
}

DisplayKey::Kind DisplayKey::kind() const
{
    if (string.startsWith(u"uuid:"))
        return Kind::uuid;
    if (string.startsWith(u"vms:"))
        return Kind::vms;
    if (string.startsWith(u"geo:"))
        return Kind::geo;
    return Kind::unknown;
}

namespace jsoncoding {

OrderedJson encodeTree(const DisplayKey& key)
{
    return OrderedJson(toStd(key.string));
}

DisplayKey decodeDisplayKey(const Json& value, const QStringList& path)
{
    return DisplayKey(readString(value, path));
}

} // namespace jsoncoding

} // namespace stridelog
