/*
 * Supplies the painted parts of a data page: a large figure that rolls when it changes, a card
 * header, chart and stat cards, a note centred over a chart, an input tile and two text helpers.
 * Most figures are painted by hand and shrunk to the width by one shared scale rule, while notes,
 * charts and footers are child widgets placed by layouts around the painted area. The two rolling
 * figures share one animation starter, which writes its progress into a member of the view that
 * paints from it. Setters keep the accessible name or description in step with what is painted,
 * except for the large figure, whose label has its own setter.
 */
#include "StridelogUI/DataStage/DataStageParts.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Controls/Odometer.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <functional>

namespace stridelog {

namespace {

QColor secondaryInk(const StridelogTheme& theme)
{
    return theme.ink(InkLevel::label2);
}

// Draws `text` in `font` from the baseline start, equal-width digits when
// `tabular`; returns the advance.
double drawDigits(QPainter* painter, QPointF origin, const QString& text, const QFont& font, double spacing,
    bool tabular)
{
    // A null painter means measure only. Both branches apply the same spacing to measuring and
    // drawing, which lets callers lay out a row before painting it.
    if (tabular) {
        if (painter)
            return StridelogTypography::drawFigure(*painter, origin, text, font, spacing);
        return StridelogTypography::figureWidth(text, font, spacing);
    }
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (painter) {
        painter->setFont(spaced);
        painter->drawText(origin, text);
    }
    return QFontMetricsF(spaced).horizontalAdvance(text);
}

// A row of a figure shrunk to fit: the scale (at least `minimum`) at which
// `natural` fits `width`.
double fitScale(double natural, double width, double minimum)
{
    // Text of no width returns here too, which keeps the division below away from zero.
    if (natural <= width || natural <= 0)
        return 1;
    // With a minimum of 0.5, a natural width of 200 gives 0.75 in 150 and 0.5 in 80; in the second
    // case the text is still wider than its room and the caller has to deal with that.
    return std::max(minimum, width / natural);
}

// Starts the spring (0.3 s response, 0.85 damping) that rolls a changed
// figure of `view` into place, writing its position to `progress` and
// calling `done` at the end; none when the figure changes at once (reduced
// motion, offscreen, hidden).
QVariantAnimation* startRoll(QWidget* view, const ViewEnvironment& env, double& progress, std::function<void()> done)
{
    // On this path `progress` is left as it was, so callers set it to 1 beforehand and drop the
    // old figure themselves when they get null.
    if (env.renderMode != RenderMode::live || !env.displayPreferences.allowsMotion() || !view->isVisible())
        return nullptr;
    constexpr int springMs = 450;
    auto* animation = new QVariantAnimation(view);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(springMs);
    // Set before the start, so a repaint that comes before the first tick shows the old figure and
    // not a finished new one. The reference is kept by both handlers below: it has to be a member
    // of `view`, which is also the context that ends the connections.
    progress = 0;
    QObject::connect(animation, &QVariantAnimation::valueChanged, view, [view, &progress](const QVariant& value) {
        const double t = value.toDouble();
        // The animation only supplies linear time: halfway, t = 0.5 stands for 0.225 s on the
        // spring. The result is used as an opacity as well as a position, so overshoot is clamped
        // away, and the last tick is set to exactly 1 wherever the spring stands by then.
        progress = t >= 1 ? 1 : std::clamp(StageOdometer::spring(t * springMs / 1000.0), 0.0, 1.0);
        view->update();
    });
    // Runs only when the roll reaches its end. A roll stopped early does not emit this signal, so
    // whoever stops one has to reset the progress and the old figure.
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, &progress, done = std::move(done)] {
        progress = 1;
        done();
        view->update();
    });
    // The animation deletes itself once stopped or finished, so a plain pointer to it must not be
    // kept beyond that.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

// --- StageOdometer

StageOdometer::Figure StageOdometer::figure(const QString& text, const QString& unit, OdometerPlacement placement,
    const Locale& locale)
{
    // The separator is stored in the figure, as the split removes it from the text and drawing has
    // to put it back in front of the fraction. An empty one from the locale falls back to a point,
    // so the split has something to look for.
    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const Odometer::Split split = Odometer::Split::of(text, separator, Odometer::maxFractionDigits(placement, unit));
    return { split.integer, split.fraction, separator, unit };
}

double StageOdometer::transitionValue(const QString& text)
{
    return Odometer::transitionValue(text);
}

double StageOdometer::unitSize(double size)
{
    // A figure of 40 gives 14.4, rounded to a unit size of 14.
    return std::round(0.36 * size);
}

double StageOdometer::spring(double seconds)
{
    return springPosition(seconds, 0.3, 0.85);
}

StageOdometer::StageOdometer(Figure figure, double size, ThemeToken decimalTint, QString a11yLabel, bool tabular,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , figure_(std::move(figure))
    , size_(size)
    , decimalTint_(decimalTint)
    , tabular_(tabular)
{
    setObjectName(QStringLiteral("stageOdometer"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(a11yLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// setFigure() leaves the accessible name alone, so a caller that changes the figure also passes
// the matching label here.
void StageOdometer::setA11yLabel(const QString& label)
{
    if (accessibleName() != label)
        setAccessibleName(label);
}

std::optional<double> StageOdometer::rollProgress() const
{
    // Empty at rest, so a value means that a roll is under way.
    if (!animation_ || progress_ >= 1)
        return std::nullopt;
    return progress_;
}

void StageOdometer::setFigure(Figure figure)
{
    if (figure == figure_)
        return;
    // The roll starts from the last figure set, even when that one was still rolling in itself.
    const Figure before = figure_;
    figure_ = std::move(figure);
    // The old roll has to stop before a new one starts, or both would write to the same progress.
    if (animation_)
        animation_->stop();
    // The resting state comes first, since stopping the old roll does not restore it. startRoll()
    // then sets the progress back to 0 only if it really animates; otherwise the old figure is
    // dropped below and the new one shows at once.
    progress_ = 1;
    from_ = before;
    animation_ = startRoll(this, environment(), progress_, [this] { from_.reset(); });
    if (!animation_)
        from_.reset();
    // The new text may be wider or narrower, and the size hint is measured from it.
    updateGeometry();
    update();
}

// Measures without a painter and paints with one, by the same steps, so the size hint and the
// scale search in paintEvent() see the width that will be drawn. The advance returned is that of
// the new figure, also during a roll.
double StageOdometer::draw(QPainter* painter, double scale) const
{
    const QFont digits = StridelogTypography::system(size_ * scale, QFont::Medium);
    // The spacing follows the size: a figure of 50 at full scale gets -1 between its characters.
    const double kerning = -0.02 * size_ * scale;
    const QFont unitFont = StridelogTypography::system(unitSize(size_) * scale, QFont::Medium);
    const StridelogTheme theme = environment().theme();
    // Taken from the unscaled font, so a shrunk figure keeps the baseline it has at full size.
    const double baseline = QFontMetricsF(StridelogTypography::system(size_, QFont::Medium)).ascent();
    const std::optional<Figure> from = progress_ < 1 ? from_ : std::nullopt;

    auto part = [&](double x, const QString& now, const QString& then, bool up) {
        if (!painter)
            return drawDigits(nullptr, {}, now, digits, kerning, tabular_);
        if (!from || then == now)
            return drawDigits(painter, QPointF(x, baseline), now, digits, kerning, tabular_);
        // The new text rolls in while the old one rolls out.
        const double line = QFontMetricsF(digits).height();
        // Positive when the value grows: y runs downwards, so the old text leaves upwards and the
        // new one comes from below. With a line of 50 the way is 30; halfway, the old text stands
        // 15 above the baseline and the new one 15 below, each at half opacity.
        const double travel = (up ? 1 : -1) * line * 0.6;
        const double opacity = painter->opacity();
        painter->setOpacity(opacity * (1 - progress_));
        drawDigits(painter, QPointF(x, baseline - travel * progress_), then, digits, kerning, tabular_);
        painter->setOpacity(opacity * progress_);
        const double w
            = drawDigits(painter, QPointF(x, baseline + travel * (1 - progress_)), now, digits, kerning, tabular_);
        // The opacity is put back before the next part, which may be one that does not roll.
        painter->setOpacity(opacity);
        return w;
    };

    double x = 0;
    if (painter) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(theme.ink(InkLevel::label));
    }
    // Integer and fraction roll separately, each in its own direction. From 12.34 to 12.40 the
    // integer is the same text and stands still while only the fraction moves.
    x += part(x, figure_.integer, from ? from->integer : QString(),
        from && transitionValue(figure_.integer) >= transitionValue(from->integer));
    if (figure_.fraction) {
        if (painter)
            painter->setPen(theme.color(decimalTint_));
        // The separator belongs to the fraction, so it takes the tint and rolls with it. When the
        // old figure had no fraction, the old text is empty and 0 is the value compared against.
        const QString then = from && from->fraction ? from->separator + *from->fraction : QString();
        x += part(x, figure_.separator + *figure_.fraction, then,
            from && transitionValue(*figure_.fraction) >= (from->fraction ? transitionValue(*from->fraction) : 0));
    }
    if (!figure_.unit.isEmpty()) {
        // The gap grows with the figure, 4 points at size 50. The unit takes no part in the roll:
        // it changes at once and stands after the new figure's width.
        x += 0.08 * size_ * scale;
        if (painter) {
            painter->setFont(unitFont);
            painter->setPen(secondaryInk(theme));
            painter->drawText(QPointF(x, baseline), figure_.unit);
        }
        x += QFontMetricsF(unitFont).horizontalAdvance(figure_.unit);
    }
    return x;
}

QSize StageOdometer::sizeHint() const
{
    const QFontMetricsF metrics(StridelogTypography::system(size_, QFont::Medium));
    return QSize(int(std::ceil(draw(nullptr, 1))), int(std::ceil(metrics.ascent() + metrics.descent())));
}

QSize StageOdometer::minimumSizeHint() const
{
    const QSize full = sizeHint();
    // Half the full width matches the smallest scale that paintEvent() uses.
    return QSize(full.width() / 2, full.height());
}

void StageOdometer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shrinks to half its size before it would be cut. Type does not scale
    // in proportion (each size has its own rounded advances), so a figure
    // still wider than the view at the first scale shrinks a little more.
    double scale = fitScale(draw(nullptr, 1), width(), 0.5);
    // With 160 to fit in 100 the first scale is 0.625. If the text then measures 102, the next is
    // 0.625 × 100 / 102 - 0.002, about 0.611; the small extra step keeps rounding from leaving it
    // just too wide. Four tries bound the work, and at 0.5 the search ends even if the text is
    // wider.
    for (int step = 0; step < 4 && scale > 0.5; ++step) {
        const double drawn = draw(nullptr, scale);
        if (drawn <= width())
            break;
        scale = std::max(0.5, scale * width() / drawn - 0.002);
    }
    draw(&painter, scale);
}

// --- ComparisonLine

namespace {

// Both the serif and the italic are picked with the text in hand, so the font holds for that
// sentence and not for the line in general.
QFont comparisonFont(double size, const QString& text)
{
    QFont font = orv::ORVFonts::italicFor(orv::ORVFonts::serifFor(StridelogTypography::serif(size), text), text);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    return font;
}

} // namespace

ComparisonLine::ComparisonLine(const QString& text, double size, QWidget* parent)
    : TextBlock(StyledText::plain(text), comparisonFont(size, text), Ink::secondary, 2, parent)
    , size_(size)
{
    setObjectName(QStringLiteral("comparisonLine"));
    // A landmark's name is often one long katakana word ("セントラルパーク"),
    // which a narrow figure column would otherwise cut before its last kana.
    setKeepsJapanesePhrases(true);
}

void ComparisonLine::setSentence(const QString& text)
{
    // A new sentence may need another font than the one picked for the earlier wording, so the
    // font is renewed together with the text; this is why the size is kept.
    setTextFont(comparisonFont(size_, text));
    setText(StyledText::plain(text));
}

// --- DataCardHeader

namespace {
QFont headerTitleFont()
{
    return StridelogTypography::system(13, QFont::DemiBold);
}
QFont headerAsideFont()
{
    return StridelogTypography::system(12);
}
} // namespace

DataCardHeader::DataCardHeader(QString title, std::optional<QString> aside, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , aside_(std::move(aside))
{
    setObjectName(QStringLiteral("dataCardHeader"));
    Accessibility::setRole(this, QAccessible::Heading);
    setAccessibleName(title_);
    // The aside is painted, not a child: a screen reader hears it with the
    // heading.
    setAccessibleDescription(aside_.value_or(QString()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DataCardHeader::setTexts(QString title, std::optional<QString> aside, QString spokenAside)
{
    if (title == title_ && aside == aside_ && spokenAside == spokenAside_)
        return;
    title_ = std::move(title);
    aside_ = std::move(aside);
    // A spoken form is kept only along with an aside. When it is empty, the description falls back
    // to the visible text.
    spokenAside_ = aside_ ? std::move(spokenAside) : QString();
    setAccessibleName(title_);
    setAccessibleDescription(spokenAside_.isEmpty() ? aside_.value_or(QString()) : spokenAside_);
    update();
}

// Cuts from the front, so the end of the aside stays readable. Characters go one at a time, and
// the first cut that fits is therefore the longest: "12 weeks" becomes "…2 weeks" before anything
// shorter is tried.
QString DataCardHeader::shownAside(double width) const
{
    if (!aside_ || aside_->isEmpty())
        return QString();
    const double titleWidth = QFontMetricsF(headerTitleFont()).horizontalAdvance(title_);
    // The row's 12 on both sides of the 8-point flexible space.
    const double room = std::max(0.0, width - titleWidth - 12 - 8 - 12);
    // Measured as drawn (every digit on one advance), so a cut aside never
    // runs into the title.
    const QFont font = headerAsideFont();
    if (StridelogTypography::figureWidth(*aside_, font) <= room)
        return *aside_;
    const QString ellipsis(QChar(0x2026));
    for (qsizetype from = 1; from < aside_->size(); ++from) {
        // Never between the halves of a surrogate pair.
        if (aside_->at(from).isLowSurrogate())
            continue;
        const QString cut = ellipsis + aside_->mid(from);
        if (StridelogTypography::figureWidth(cut, font) <= room)
            return cut;
    }
    // Not even the ellipsis with the last character fits, so the aside is not painted at all; the
    // accessible description still carries it.
    return QString();
}

QSize DataCardHeader::sizeHint() const
{
    const QFontMetricsF title(headerTitleFont());
    // The aside is left out of the hint on purpose of the row's order: the title claims its width
    // and the aside takes what remains.
    return QSize(int(std::ceil(title.horizontalAdvance(title_))) + 20, int(std::ceil(title.height())));
}

void DataCardHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = environment().theme();
    const QFontMetricsF title(headerTitleFont());
    const double baseline = title.ascent();
    painter.setFont(headerTitleFont());
    painter.setPen(theme.ink(InkLevel::label));
    painter.drawText(QPointF(0, baseline), title.elidedText(title_, Qt::ElideRight, width()));
    const QString aside = shownAside(width());
    if (!aside.isEmpty()) {
        const QFont font = headerAsideFont();
        painter.setPen(secondaryInk(theme));
        // Right-aligned by the same equal-digit width that shownAside() measured, on the title's
        // baseline although its font is smaller.
        const double w = StridelogTypography::figureWidth(aside, font);
        StridelogTypography::drawFigure(painter, QPointF(width() - w, baseline), aside, font);
    }
}

// --- ChartCard

ChartCard::ChartCard(QString title, std::optional<QString> aside, QWidget* chart, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , header_(new DataCardHeader(std::move(title), std::move(aside)))
    , chart_(chart)
{
    setObjectName(QStringLiteral("chartCard"));
    // Adding the header and the chart to this layout also makes them children of the card. A null
    // chart is allowed and leaves the header alone.
    QBoxLayout* layout = contentLayout();
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setSpacing(14);
    layout->addWidget(header_);
    if (chart_)
        layout->addWidget(chart_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// --- StatCard

namespace {
QFont statLabelFont(StatCard::Style style)
{
    return style == StatCard::Style::total ? StridelogTypography::system(12, QFont::DemiBold)
                                           : StridelogTypography::system(11);
}
QFont statValueFont(StatCard::Style style)
{
    return StridelogTypography::system(style == StatCard::Style::compact ? 17 : 22, QFont::DemiBold);
}
} // namespace

QMarginsF StatCard::padding(Style style)
{
    switch (style) {
    case Style::compact:
        return { 14, 11, 14, 11 };
    case Style::fact:
        return { 16, 11, 16, 11 };
    case Style::total:
        return { 16, 13, 16, 13 };
    }
    return {};
}

double StatCard::spacing(Style style)
{
    return style == Style::total ? 6 : 2;
}

// The label and the value are painted by paintEvent(), not held by widgets. The layout therefore
// starts with an empty space as tall as the two rows, and the note follows below it. The space and
// the painting rely on the same helpers for heights and gaps; using other numbers in one of them
// would let the note run into the value.
StatCard::StatCard(Style style, std::optional<QString> symbol, std::optional<ThemeToken> tint, QString label,
    QString value, bool dimsValue, QWidget* note, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , style_(style)
    , symbol_(std::move(symbol))
    , tint_(tint)
    , label_(std::move(label))
    , value_(std::move(value))
    , dimsValue_(dimsValue)
    , note_(note)
{
    setObjectName(QStringLiteral("statCard"));
    Accessibility::setRole(this, QAccessible::StaticText);
    // One element: the note is read with the label and value, not again.
    if (note_)
        Accessibility::setHidden(note_);
    setAccessibleName(spokenName());
    const QMarginsF pad = padding(style_);
    QBoxLayout* layout = contentLayout();
    layout->setContentsMargins(int(pad.left()), int(pad.top()), int(pad.right()), int(pad.bottom()));
    layout->setSpacing(0);
    // With a header row of 15, a gap of 2 and a value row of 27 this reserves 44 points below the
    // top padding.
    layout->addSpacing(int(std::ceil(headerHeight() + spacing(style_) + valueHeight())));
    if (note_) {
        layout->addSpacing(int(spacing(style_)));
        layout->addWidget(note_);
    }
    // Height beyond the need collects at the bottom, so the rows of cards set side by side start
    // level.
    layout->addStretch(1);
    // A fact card is never laid out narrower than its hint, while the other styles share out the
    // width and shrink their texts.
    if (style_ == Style::fact)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// A spoken value set earlier stays in force and would still be read, so callers that use one renew
// it along with the value.
void StatCard::setValue(QString value, bool dimsValue)
{
    if (value == value_ && dimsValue == dimsValue_)
        return;
    value_ = std::move(value);
    dimsValue_ = dimsValue;
    setAccessibleName(spokenName());
    updateGeometry();
    update();
}

void StatCard::setSpokenValue(QString spoken)
{
    if (spoken == spokenValue_)
        return;
    // An empty string returns to reading the visible value.
    spokenValue_ = std::move(spoken);
    setAccessibleName(spokenName());
}

void StatCard::setLabel(QString label)
{
    if (label == label_)
        return;
    label_ = std::move(label);
    setAccessibleName(spokenName());
    updateGeometry();
    update();
}

QString StatCard::spokenName() const
{
    // Gives, for example, "Distance, 12 km" and then the note's words. Only a note that is a text
    // block with some text adds a third part.
    QString name = label_ + QStringLiteral(", ") + (spokenValue_.isEmpty() ? value_ : spokenValue_);
    if (const auto* note = dynamic_cast<const TextBlock*>(note_); note && !note->text().text.isEmpty())
        name += QStringLiteral(", ") + note->text().text;
    return name;
}

QColor StatCard::symbolColor() const
{
    const StridelogTheme theme = environment().theme();
    return tint_ ? theme.color(*tint_) : secondaryInk(theme);
}

QColor StatCard::valueColor() const
{
    const StridelogTheme theme = environment().theme();
    return dimsValue_ ? secondaryInk(theme) : theme.ink(InkLevel::label);
}

double StatCard::headerHeight() const
{
    // At least the 15 points of the symbol, with or without one, so cards of one style line up.
    return std::max(15.0, QFontMetricsF(statLabelFont(style_)).height());
}

double StatCard::valueHeight() const
{
    // From the full-size font, so a value shrunk to fit does not change the card's height.
    return QFontMetricsF(statValueFont(style_)).height();
}

QSize StatCard::sizeHint() const
{
    const QMarginsF pad = padding(style_);
    // The symbol adds its 15 points and a gap of 6. A label of 80 with a symbol needs 101; with a
    // value of 60 and the compact padding of 28 the card asks for 129.
    const double label = (symbol_ ? 15 + 6 : 0) + QFontMetricsF(statLabelFont(style_)).horizontalAdvance(label_);
    const double value = StridelogTypography::figureWidth(value_, statValueFont(style_));
    double width = std::max(label, value) + pad.left() + pad.right();
    if (style_ == Style::fact)
        width = std::max(width, 130.0);
    QSize size = StageCard::sizeHint();
    return QSize(int(std::ceil(width)), size.height());
}

QSize StatCard::minimumSizeHint() const
{
    const QSize size = StageCard::minimumSizeHint();
    // Zero lets the other styles become as narrow as the layout wants; the label is then cut and
    // the value shrunk.
    return QSize(style_ == Style::fact ? 130 : 0, size.height());
}

void StatCard::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the texts lie on top of it; its painting has to be over
    // before a second painter opens on the same widget.
    StageCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StridelogTheme theme = environment().theme();
    const QMarginsF pad = padding(style_);
    const double inner = std::max(0.0, width() - pad.left() - pad.right());
    double x = pad.left();
    const double rowHeight = headerHeight();
    if (symbol_) {
        Symbols::paint(painter, QRectF(x, pad.top() + (rowHeight - 15) / 2, 15, 15), *symbol_, symbolColor());
        x += 15 + 6;
    }
    const QFont labelFont = statLabelFont(style_);
    const QFontMetricsF labelMetrics(labelFont);
    painter.setFont(labelFont);
    painter.setPen(secondaryInk(theme));
    painter.drawText(QPointF(x, pad.top() + (rowHeight - labelMetrics.height()) / 2 + labelMetrics.ascent()),
        labelMetrics.elidedText(label_, Qt::ElideRight, std::max(0.0, width() - pad.right() - x)));
    const double natural = StridelogTypography::figureWidth(value_, statValueFont(style_));
    // Down to 60 % at most: a value of 200 in 150 is drawn at 0.75. The baseline below still comes
    // from the full-size font, so cards in a row keep their values level.
    const double scale = fitScale(natural, inner, 0.6);
    QFont valueFont = statValueFont(style_);
    valueFont.setPointSizeF(valueFont.pointSizeF() * scale);
    const double baseline = pad.top() + rowHeight + spacing(style_) + QFontMetricsF(statValueFont(style_)).ascent();
    painter.setPen(valueColor());
    StridelogTypography::drawFigure(painter, QPointF(pad.left(), baseline), value_, valueFont);
}

// Takes a chart and a note that must both exist, and owns them as children. Only the chart is in
// the layout; the note is placed by hand in resizeEvent(), as a layout would set it beside the
// chart and not over it.
ChartWithNote::ChartWithNote(QWidget* chart, TextBlock* note, QWidget* parent)
    : QWidget(parent)
    , chart_(chart)
    , note_(note)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    note_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChartWithNote::resizeEvent(QResizeEvent*)
{
    // The note is centred in the area that leaves 46 points free on the right and 18 at the
    // bottom. At 346 × 118 the room is 300 × 100, and a note of 100 × 20 lands at (100, 40).
    const QRectF room(0, 0, std::max(0, width() - 46), std::max(0, height() - 18));
    const double w = std::min(room.width(), double(note_->sizeHint().width()));
    // The height is asked for after the width is settled, as a narrower note may wrap onto more
    // lines.
    const double h = note_->heightAt(w);
    note_->setGeometry(QRectF(room.center().x() - w / 2, room.center().y() - h / 2, w, h).toAlignedRect());
    // Keeps the note above the chart, which covers the same area.
    note_->raise();
}

StatNote::StatNote(const QString& text, QWidget* parent)
    : TextBlock(StyledText::plain(text), StridelogTypography::system(11), Ink::secondary, 1, parent)
{
    setObjectName(QStringLiteral("statNote"));
}

// --- InputTile

// The tile's symbol and name over its figure.
class InputTile::Head final : public EnvironmentWidget {
public:
    Head(QString symbol, ThemeToken tint, QString name, QString value, std::optional<QString> unit, bool dims)
        : symbol_(std::move(symbol))
        , tint_(tint)
        , name_(std::move(name))
        , value_(std::move(value))
        , unit_(std::move(unit))
        , dims_(dims)
    {
        setObjectName(QStringLiteral("inputTileHead"));
        // The name is the tile's heading; the figure is read after it, a
        // distance with its unit written out.
        Accessibility::setRole(this, QAccessible::Heading);
        figure_ = Accessibility::addSpokenPart(this, QAccessible::StaticText, QString());
        // Needs the spoken part created just before, since it writes to it without a check.
        describe();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setValue(QString value, std::optional<QString> unit, bool dims)
    {
        if (value == value_ && unit == unit_ && dims == dims_)
            return;
        // Only a changed figure rolls; a new unit or a new dimming shows with the next paint.
        if (value != value_) {
            // The new figure counts up into place.
            if (roll_)
                roll_->stop();
            // The old text has to be saved before the new one replaces it below. The progress
            // returns to 1 in case the stopped roll left it midway, and startRoll() resets it when
            // a new roll begins.
            from_ = value_;
            progress_ = 1;
            roll_ = startRoll(this, environment(), progress_, [this] { from_.reset(); });
            if (!roll_)
                from_.reset();
        }
        value_ = std::move(value);
        unit_ = std::move(unit);
        dims_ = dims;
        describe();
        update();
    }

    void setName(QString name)
    {
        if (name == name_)
            return;
        name_ = std::move(name);
        describe();
        update();
    }

    QSize sizeHint() const override
    {
        // The height counts the figure at full size, so shrinking it never moves the lines below.
        // The width is a plain default, as the name is cut and the figure shrunk to whatever is
        // given.
        return QSize(120, int(std::ceil(rowHeight() + 6 + QFontMetricsF(valueFont()).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        Symbols::paint(painter, QRectF(0, (rowHeight() - 15) / 2, 15, 15), symbol_, theme.color(tint_));
        const QFont nameFont = StridelogTypography::system(12, QFont::DemiBold);
        const QFontMetricsF nameMetrics(nameFont);
        painter.setFont(nameFont);
        painter.setPen(secondaryInk(theme));
        painter.drawText(QPointF(21, (rowHeight() - nameMetrics.height()) / 2 + nameMetrics.ascent()),
            nameMetrics.elidedText(name_, Qt::ElideRight, std::max(0.0, width() - 21.0)));
        // The figure and its unit shrink together to fit, to 60 % at most.
        const QFont unitFont = StridelogTypography::system(14, QFont::Medium);
        const bool showsUnit = unit_ && !unit_->isEmpty();
        // The figure, the gap of 3 and the unit are measured as one row. If they take 180 in a
        // width of 126, the scale is 0.7: the figure goes from 30 to 21 and the unit from 14 to
        // 9.8.
        const double natural = StridelogTypography::figureWidth(value_, valueFont(), -0.3)
            + (showsUnit ? 3 + QFontMetricsF(unitFont).horizontalAdvance(*unit_) : 0);
        const double scale = fitScale(natural, width(), 0.6);
        QFont value = valueFont();
        value.setPointSizeF(value.pointSizeF() * scale);
        QFont unit = unitFont;
        unit.setPointSizeF(unit.pointSizeF() * scale);
        const double baseline = rowHeight() + 6 + QFontMetricsF(valueFont()).ascent();
        painter.setPen(dims_ ? secondaryInk(theme) : theme.ink(InkLevel::label));
        double w = 0;
        // Here the new figure comes from below whether the value grew or fell, unlike in
        // StageOdometer. The unit is placed after the new figure's width and does not roll.
        if (from_ && progress_ < 1) {
            const double travel = QFontMetricsF(value).height() * 0.6;
            const double opacity = painter.opacity();
            painter.setOpacity(opacity * (1 - progress_));
            StridelogTypography::drawFigure(painter, QPointF(0, baseline - travel * progress_), *from_, value, -0.3 * scale);
            painter.setOpacity(opacity * progress_);
            w = StridelogTypography::drawFigure(
                painter, QPointF(0, baseline + travel * (1 - progress_)), value_, value, -0.3 * scale);
            painter.setOpacity(opacity);
        } else {
            w = StridelogTypography::drawFigure(painter, QPointF(0, baseline), value_, value, -0.3 * scale);
        }
        if (showsUnit) {
            painter.setFont(unit);
            painter.setPen(secondaryInk(theme));
            painter.drawText(QPointF(w + 3 * scale, baseline), *unit_);
        }
    }

private:
    static QFont valueFont() { return StridelogTypography::system(30, QFont::DemiBold); }
    static double rowHeight()
    {
        return std::max(15.0, QFontMetricsF(StridelogTypography::system(12, QFont::DemiBold)).height());
    }
    // Brings the spoken side in line with the painted one: the name on the head, the figure on its
    // own part. A unit sends the figure through the locale's spoken distance; without one the
    // shown text is read. It also runs on each resize, because the part's rectangle has to follow
    // the figure row.
    void describe()
    {
        setAccessibleName(name_);
        QString figure = value_;
        if (unit_ && !unit_->isEmpty())
            figure = WindowText::spokenDistance({ value_, *unit_ }, environment().locale);
        figure_->setAccessibleName(figure);
        figure_->setGeometry(0, int(rowHeight()) + 6, width(), std::max(1, height() - int(rowHeight()) - 6));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        EnvironmentWidget::resizeEvent(event);
        describe();
    }

    QWidget* figure_ = nullptr;
    QString symbol_;
    ThemeToken tint_;
    QString name_;
    QString value_;
    std::optional<QString> unit_;
    bool dims_;
    // The figure that is rolling out; empty when nothing rolls.
    std::optional<QString> from_;
    // 1 at rest. The running roll holds a reference to this member.
    double progress_ = 1;
    // Turns null by itself when the animation is deleted at its end, so the check in setValue()
    // does not meet a dead pointer.
    QPointer<QVariantAnimation> roll_;
};

// The head gets a copy of the value before `value_` takes the original. Members are initialised in
// the order the class declares them, so the head has to be declared before `value_`, or it would
// be built from an emptied string.
InputTile::InputTile(QString symbol, ThemeToken tint, QString name, QString value, std::optional<QString> unit,
    bool dimsValue, std::optional<StyledText> meta, QWidget* footer, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , head_(new Head(std::move(symbol), tint, std::move(name), value, std::move(unit), dimsValue))
    , value_(std::move(value))
    , meta_(new TextBlock(StyledText(), StridelogTypography::system(11.5), TextBlock::Ink::secondary))
    , footer_(footer)
{
    setObjectName(QStringLiteral("inputTile"));
    meta_->setLineSpacing(2);
    QBoxLayout* layout = contentLayout();
    layout->setContentsMargins(16, 13, 16, 10);
    layout->setSpacing(0);
    layout->addWidget(head_);
    // This space has to stay the second item of the layout: setMeta() finds it by its index to
    // open or close it.
    layout->addSpacing(4);
    layout->addWidget(meta_);
    // Spare height goes here, which keeps the footer at the bottom edge and at least 8 points
    // below the text.
    layout->addStretch(1);
    layout->addSpacing(8);
    if (footer_)
        layout->addWidget(footer_);
    // Runs after the layout is filled, since it looks up the space added above.
    setMeta(std::move(meta));
    setMinimumHeight(int(minimumHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InputTile::setValue(QString value, std::optional<QString> unit, bool dimsValue)
{
    value_ = value;
    head_->setValue(std::move(value), std::move(unit), dimsValue);
}

void InputTile::setName(QString name)
{
    head_->setName(std::move(name));
}

void InputTile::setMeta(std::optional<StyledText> meta)
{
    // Without a meta line the value row goes straight to the space above the
    // footer.
    auto* layout = contentLayout();
    if (QLayoutItem* gap = layout->itemAt(1); gap && gap->spacerItem())
        gap->spacerItem()->changeSize(0, meta ? 4 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A hidden text takes no room in the layout, so together with the closed gap the line leaves
    // no trace.
    meta_->setVisible(meta.has_value());
    meta_->setText(meta.value_or(StyledText()));
    // A spacer changed in place does not tell its layout; without this the old gap could stay
    // until something else causes a new layout.
    layout->invalidate();
}

// --- Texts

StyledText pairsText(const std::vector<std::pair<QString, QString>>& pairs)
{
    StyledText text;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            text.append(QStringLiteral("\u2003"));
        // The no-break space holds a label to its value when the line wraps; the em space between
        // pairs is where it may break. Pace 5:10 and Time 42:00 thus stay whole, and no pairs give
        // an empty text.
        text.append(pairs[i].first + QChar(0x00A0));
        text.append(pairs[i].second, StyledText::Run { 0, 0, QFont::DemiBold, true });
    }
    return text;
}

// Splits off the first bold part as a label: "**Tip:** run slower" gives "Tip" and "Run slower".
// Text before the first marker is not returned, and later markers are dropped while their words
// stay in the rest.
std::pair<QString, QString> tidyLabel(const QString& sentence, const Locale& locale)
{
    const QStringList pieces = sentence.split(QStringLiteral("**"));
    // Fewer than three pieces means there is no closed pair of markers; the sentence comes back
    // unchanged with an empty label.
    if (pieces.size() < 3)
        return { QString(), sentence };
    // Takes spaces and colons, the full-width one included, off both ends and leaves those inside.
    // A text made only of them becomes empty, which is why the rest is checked before its first
    // character is read.
    auto trimmed = [](const QString& text) {
        auto trims = [](QChar c) {
            return c.isSpace() || c == QLatin1Char(':') || c == QChar(0xFF1A) || c == QChar(0x00A0)
                || c == QChar(0x202F);
        };
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && trims(text[start]))
            ++start;
        while (end > start && trims(text[end - 1]))
            --end;
        return text.mid(start, end - start);
    };
    const QString lead = trimmed(pieces[1]);
    QString rest = trimmed(pieces.mid(2).join(QString()));
    if (!rest.isEmpty()) {
        // The first character (a whole surrogate pair when it is one) by the
        // locale's rules: a Turkish i becomes the dotted capital I.
        const qsizetype first = rest[0].isHighSurrogate() && rest.size() > 1 ? 2 : 1;
        rest = locale.toUpper(rest.left(first)) + rest.mid(first);
    }
    return { lead, rest };
}

} // namespace stridelog
