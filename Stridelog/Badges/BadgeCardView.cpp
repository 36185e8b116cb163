#include "Stridelog/Badges/BadgeCardView.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Stridelog/Badges/BadgeArtFormat.h"
#include "Stridelog/Badges/BadgeCopy.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeText.h"
#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <QTextLayout>

#include <cmath>

namespace stridelog {

namespace {

QColor alpha(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

Localizer localizerOf(const ShareCardContext& context)
{
    return Localizer([localize = context.localize](const CopyText& text) { return localize(text); });
}

// Lays `text` out centred in `width`, shrinking the font down to
// `minimumScale` before it wraps past `maxLines` (then the last line is cut).
// Returns the height drawn (or that would be drawn without a painter).
double centredLines(QPainter* painter, const QString& text, QFont font, double letterSpacing, const QColor& color,
    const QRectF& box, int maxLines, double minimumScale)
{
    if (text.isEmpty())
        return QFontMetricsF(font).height();
    const double base = font.pointSizeF();
    QStringList lines;
    for (double scale = 1.0;; scale -= 0.05) {
        const double s = std::max(scale, minimumScale);
        font.setPointSizeF(base * s);
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * s);
        QTextLayout layout(text, font);
        layout.beginLayout();
        lines.clear();
        int count = 0;
        bool overflow = false;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            ++count;
            if (count > maxLines) {
                overflow = true;
                break;
            }
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (!overflow || s <= minimumScale) {
            if (overflow && !lines.isEmpty()) {
                const QFontMetricsF fm(font);
                lines.last() = fm.elidedText(lines.last() + QStringLiteral(" …"), Qt::ElideRight, box.width());
            }
            break;
        }
    }
    const QFontMetricsF fm(font);
    double y = box.top();
    if (painter) {
        painter->setFont(font);
        painter->setPen(color);
    }
    for (const QString& line : lines) {
        if (painter) {
            const double w = fm.horizontalAdvance(line);
            painter->drawText(QPointF(box.left() + (box.width() - w) / 2, y + fm.ascent()), line);
        }
        y += fm.lineSpacing();
    }
    return y - box.top();
}

} // namespace

QColor AchievementCard::Palette::tint() const
{
    return (appearance == CardAppearance::light ? BadgeColors::darkened(ink, 0.2) : BadgeColors::lightened(ink, 0.5)).color();
}

void AchievementCard::paintBackground(QPainter& painter, const QSizeF& size, const Palette& palette)
{
    const bool dark = palette.appearance == CardAppearance::dark;
    painter.fillRect(QRectF(QPointF(0, 0), size), HexColor(dark ? 0x121315 : 0xF5F1E9).color());
    const QPointF centre(size.width() * 0.28, size.height() * 0.26);
    const double radius = std::max(size.width(), size.height()) * 0.7;
    QRadialGradient glow(centre, radius);
    const HexColor tone = dark ? BadgeColors::darkened(palette.ink, 0.2) : BadgeColors::lightened(palette.ink, 0.55);
    glow.setColorAt(0, tone.color(dark ? 0.35 : 0.45));
    glow.setColorAt(1, tone.color(0));
    painter.fillRect(QRectF(QPointF(0, 0), size), glow);
    const QColor dot = alpha(dark ? QColor(Qt::white) : QColor(Qt::black), 0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (double y = 15; y < size.height(); y += 30)
        for (double x = 15; x < size.width(); x += 30)
            painter.drawEllipse(QPointF(x, y), 2, 2);
}

void AchievementCard::paintTop(QPainter& painter, const QRectF& rect, const Palette& palette, const QString& eyebrow,
    const QString& when, const Locale& locale)
{
    QFont eyebrowFont = StridelogTypography::system(22, QFont::Bold);
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    const QFontMetricsF top(eyebrowFont);
    painter.setFont(eyebrowFont);
    painter.setPen(palette.tint());
    painter.drawText(QPointF(rect.left(), rect.top() + top.ascent()), top.elidedText(locale.toUpper(eyebrow), Qt::ElideRight, rect.width()));
    const QFont whenFont = StridelogTypography::system(26);
    const QFontMetricsF second(whenFont);
    painter.setFont(whenFont);
    painter.setPen(palette.appearance == CardAppearance::dark ? alpha(Qt::white, 0.62) : alpha(Qt::black, 0.56));
    painter.drawText(QPointF(rect.left(), rect.top() + top.height() + 8 + second.ascent()),
        second.elidedText(when, Qt::ElideRight, rect.width()));
}

void AchievementCard::paintFooter(QPainter& painter, const QRectF& rect, const Palette& palette, const Localizer& localizer)
{
    const bool dark = palette.appearance == CardAppearance::dark;
    TenthsDrumMark::paint(painter, QRectF(rect.left(), rect.top(), 56, 56));
    const QFont nameFont = StridelogTypography::system(30, QFont::DemiBold);
    const QFont lineFont = StridelogTypography::system(24);
    const QFontMetricsF nameMetrics(nameFont), lineMetrics(lineFont);
    const double x = rect.left() + 56 + 18;
    const double total = nameMetrics.height() + lineMetrics.height();
    const double top = rect.top() + (56 - total) / 2;
    painter.setFont(nameFont);
    painter.setPen(dark ? alpha(Qt::white, 0.94) : alpha(Qt::black, 0.86));
    painter.drawText(QPointF(x, top + nameMetrics.ascent()), QStringLiteral("Stridelog"));
    painter.setFont(lineFont);
    painter.setPen(dark ? alpha(Qt::white, 0.62) : alpha(Qt::black, 0.56));
    const QString line = localizer.resolve(CopyText { QStringLiteral("share.card.footer"), {}, std::nullopt, QStringLiteral("for Linux") });
    painter.drawText(QPointF(x, top + nameMetrics.height() + lineMetrics.ascent()), line);
}

BadgeCardView::Metrics BadgeCardView::metrics(ShareCardFormat format)
{
    if (format == ShareCardFormat::story)
        return { 1920, 640, 400, 130, 44, 96 };
    return { 1080, 420, 150, 50, 64, 84 };
}

BadgeCardView::BadgeCardView(BadgeShareModel model, ShareCardContext context, CardAppearance appearance, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , context_(std::move(context))
    , appearance_(appearance)
{
    setObjectName(QStringLiteral("badgeCard"));
    const Metrics m = metrics(model_.format);
    setFixedSize(1080, int(m.height));
    setAccessibleName(accessibilityText(model_, context_));
}

QSize BadgeCardView::sizeHint() const
{
    return QSize(1080, int(metrics(model_.format).height));
}

QString BadgeCardView::whenLine(const DayKey& day, const ShareCardContext& context)
{
    const std::optional<Instant> start = DayKey::isValid(day.string()) ? day.startDate(context.calendar) : std::nullopt;
    if (!start)
        return day.string();
    return formatDateFields(*start + 43200, u"yMMMMd", context.calendar.timeZone(), context.locale).value_or(day.string());
}

QString BadgeCardView::valueText(const BadgeDefinition& definition, const ShareCardContext& context)
{
    const Localizer localizer = localizerOf(context);
    switch (definition.unit) {
    case BadgeUnit::metres: {
        const BadgeArtFormat format { context.units, context.locale, context.calendar, localizer };
        const BadgeArtValue value = format.value(definition.threshold, QStringLiteral("m"));
        return value.unit.isEmpty() ? value.number : value.number + QChar(0x00A0) + value.unit;
    }
    case BadgeUnit::count:
    case BadgeUnit::displays:
    case BadgeUnit::corners:
    case BadgeUnit::months:
        return NumberText::count(BadgeArtFormat::wholeOrZero(definition.threshold), context.locale);
    case BadgeUnit::days: {
        const BadgeDays::Figure figure = BadgeDays::spareDays(BadgeArtFormat::wholeOrZero(definition.threshold),
            context.units, context.locale, context.calendar, localizer);
        return BadgeDays::joined(figure.number, figure.unit);
    }
    case BadgeUnit::fraction:
        return std::isfinite(definition.threshold) ? formatPercent(definition.threshold, context.locale)
                                                   : formatPercent(0, context.locale);
    }
    return QString();
}

QString BadgeCardView::nameText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    const auto entry = BadgeCopy::anyEntry(BadgeCopy::Kind::name, model_.id);
    return entry ? context_.localize(entry->copyText()) : QString();
}

QString BadgeCardView::earnedText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    const auto entry = BadgeCopy::anyEntry(BadgeCopy::Kind::earned, model_.id);
    return entry ? context_.localize(entry->copyText({ valueText(model_.definition, context_) })) : QString();
}

QString BadgeCardView::metaText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    const BadgeFinish finish = BadgeFinishes::fromTier(rawValue(model_.definition.tier)).value_or(BadgeFinish::plain);
    using namespace UIStrings::Badges;
    const UIString& name = finish == BadgeFinish::prism ? finishPrism
        : finish == BadgeFinish::engraved              ? finishEngraved
        : finish == BadgeFinish::glazed                ? finishGlazed
                                                       : finishPlain;
    return context_.localize(cardMeta.copyText(
        { context_.localize(name.copyText()), QString::number(model_.earnedCount), QString::number(model_.total) }));
}

QString BadgeCardView::accessibilityText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    return context_.localize(UIStrings::Badges::cardA11y.copyText(
        { nameText(model_, context_), whenLine(model_.earnedDay, context_), earnedText(model_, context_) }));
}

void BadgeCardView::paint(QPainter& painter, const BadgeShareModel& model, const ShareCardContext& context,
    CardAppearance appearance, const KeyboardUIProvider* keyboardUI)
{
    const Metrics m = metrics(model.format);
    const bool dark = appearance == CardAppearance::dark;
    const BadgeArtCategory category = BadgeText::artCategory(model.definition.category);
    const AchievementCard::Palette palette { BadgeColors::categoryInk(category), appearance };
    const Localizer localizer = localizerOf(context);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    AchievementCard::paintBackground(painter, QSizeF(1080, m.height), palette);
    AchievementCard::paintTop(painter, QRectF(80, 72, 920, 80), palette,
        context.localize(UIStrings::Badges::cardEyebrow.copyText()), whenLine(model.earnedDay, context), context.locale);

    // The glow behind the medal.
    {
        const QPointF centre(540, m.medalTop + m.medal / 2);
        const HexColor g = BadgeColors::lightened(palette.ink, dark ? 0.1 : 0.5);
        QRadialGradient glow(centre, 0.8 * m.medal);
        glow.setColorAt(0, g.color(0.4));
        glow.setColorAt(1, g.color(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 0.8 * m.medal, 0.8 * m.medal);
    }

    // The medal, its value in the card's own units and language.
    const BadgeText text { context.units, context.locale, context.calendar, localizer };
    const BadgeArt medal = text.art(model.definition, BadgeArtState::earned(), m.medal);
    medal.paint(painter, QPointF(540 - m.medal / 2, m.medalTop), dark ? ColorScheme::dark : ColorScheme::light, keyboardUI);

    // The text block.
    double y = m.medalTop + m.medal + m.gap;
    QFont nameFont = StridelogTypography::serif(m.nameSize, QFont::Medium);
    y += centredLines(&painter, nameText(model, context), nameFont, -1.2, dark ? alpha(Qt::white, 0.94) : alpha(Qt::black, 0.86),
        QRectF(80, y, 920, 400), 2, 0.6);
    y += 18;
    y += centredLines(&painter, earnedText(model, context), StridelogTypography::system(32),
        0, dark ? alpha(Qt::white, 0.62) : alpha(Qt::black, 0.56), QRectF(80, y, 920, 200), 2, 0.7);
    y += 12;
    centredLines(&painter, metaText(model, context), StridelogTypography::system(28), 0, palette.tint(), QRectF(80, y, 920, 100), 1, 0.7);

    AchievementCard::paintFooter(painter, QRectF(80, m.height - m.footerInset - 56, 920, 56), palette, localizer);
    painter.restore();
}

void BadgeCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, model_, context_, appearance_, environment().keyboardUI.get());
}

} // namespace stridelog
