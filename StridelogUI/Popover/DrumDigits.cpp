#include "StridelogUI/Popover/DrumDigits.h"

#include "Platform/NumberFormat.h"

#include <QChar>

#include <algorithm>

namespace stridelog {

namespace {

// The decimal digit values of a text, in order; any Unicode decimal digit
// counts, every other character is dropped.
std::vector<int> digitsOf(QStringView text)
{
    std::vector<int> digits;
    for (const char32_t code : text.toUcs4()) {
        const int value = QChar::digitValue(code);
        if (value >= 0 && value <= 9)
            digits.push_back(value);
    }
    return digits;
}

// 10^21 is the largest power of ten held exactly by a double.
constexpr int maximumExactWheels = 22;

bool isBlank(const QString& text)
{
    for (const char32_t code : text.toUcs4()) {
        if (!QChar::isSpace(code) && code != 0x00A0 && code != 0x202F)
            return false;
    }
    return true;
}

} // namespace

DrumDigits::Mark DrumDigits::Mark::classify(const QString& separator)
{
    if (separator == QLatin1String("."))
        return of(Kind::dot);
    if (separator == QLatin1String(",") || separator == QString(QChar(0x066B)) || separator == QString(QChar(0x060C)))
        return of(Kind::comma);
    if (separator == QLatin1String("'") || separator == QString(QChar(0x2019)))
        return other(QString(QChar(0x2019)));
    if (isBlank(separator))
        return of(Kind::space);
    return other(separator);
}

DrumDigits::DrumDigits(const QString& number, const Locale& locale, int minimumWheels)
{
    QString decimal = locale.decimalSeparator();
    if (decimal.isEmpty())
        decimal = QStringLiteral(".");
    const qsizetype at = number.lastIndexOf(decimal);
    const QStringView integerPart = at < 0 ? QStringView(number) : QStringView(number).left(at);
    const QStringView fractionPart = at < 0 ? QStringView() : QStringView(number).mid(at + decimal.size());

    const std::vector<int> integers = digitsOf(integerPart);
    const std::vector<int> fractions = digitsOf(fractionPart);
    const int f = int(fractions.size());
    const int i = int(integers.size());
    const int w = std::max({ i, 1, minimumWheels - f });

    QString groupSeparator = locale.groupingSeparator();
    if (groupSeparator.isEmpty())
        groupSeparator = QStringLiteral(",");
    const Mark groupMark = Mark::classify(groupSeparator);
    const std::set<int> groups = groupPositions(w, locale);

    for (int index = 0; index < w; ++index) {
        if (index > 0 && groups.contains(w - index))
            cells.push_back(Group { groupMark });
        const int padding = w - i;
        const int digit = index < padding ? 0 : integers[size_t(index - padding)];
        // The last integer wheel is never faint, even when it was padded.
        cells.push_back(Wheel { digit, index < padding && index < w - 1, false });
    }
    if (f > 0) {
        cells.push_back(Decimal { Mark::classify(decimal) });
        for (const int digit : fractions)
            cells.push_back(Wheel { digit, false, true });
    }
}

std::vector<DrumDigits::Wheel> DrumDigits::wheels() const
{
    std::vector<Wheel> list;
    for (const Cell& cell : cells) {
        if (const auto* wheel = std::get_if<Wheel>(&cell))
            list.push_back(*wheel);
    }
    return list;
}

std::set<int> DrumDigits::groupPositions(int integerWheels, const Locale& locale)
{
    std::set<int> positions;
    if (integerWheels < 2)
        return positions;
    // 1 followed by W − 1 zeros, as the locale groups it; built as text so
    // that any number of wheels stays exact.
    QString written;
    if (integerWheels <= maximumExactWheels) {
        double power = 1;
        for (int k = 1; k < integerWheels; ++k)
            power *= 10;
        written = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(power);
    } else {
        // Beyond the powers of ten a double holds exactly: the locale's
        // pattern repeats its last group, so the known places extend by it.
        const std::set<int> known = groupPositions(maximumExactWheels, locale);
        if (known.empty())
            return positions;
        const int last = *known.rbegin();
        const int step = known.size() >= 2 ? last - *std::next(known.rbegin()) : last;
        positions = known;
        for (int k = last + step; k < integerWheels; k += step)
            positions.insert(k);
        return positions;
    }
    const QList<uint> codes = written.toUcs4();
    int counted = 0;
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        const int value = QChar::digitValue(char32_t(*it));
        if (value >= 0 && value <= 9) {
            ++counted;
            continue;
        }
        if (counted > 0 && counted < integerWheels)
            positions.insert(counted);
    }
    return positions;
}

} // namespace stridelog
