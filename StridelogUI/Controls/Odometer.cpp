/*
 * Paints a number in large figures with a smaller unit after it, and rolls the digits that changed
 * when new figures arrive. New figures pass through changeTo(), which keeps the source as given,
 * whole or already split, and starts or skips the roll. shown() works out the visible parts from
 * that source on each call, so no cut text is stored. draw() both paints and, without a painter,
 * measures, so the size hint and the picture share one layout. `from_` and `progress_` describe a
 * roll together and are reset together.
 */
#include "StridelogUI/Controls/Odometer.h"

#include "StridelogUI/Foundation/Accessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

#include <cmath>

namespace stridelog {

namespace {

// The first `count` grapheme clusters of `text`.
QString firstCharacters(const QString& text, int count)
{
    // A zero or negative count gives an empty text; the loop below could never match such a count,
    // as `seen` is 1 at its first test.
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // The finder starts at 0, so the first boundary it reports ends the first cluster: for "345"
    // and a count of 2 it stops at position 2 and gives "34". A base letter with a combining mark
    // counts once and is not cut apart.
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(finder.position());
    }
    // Fewer clusters than asked for: the text is kept whole, not padded.
    return text;
}

// Draws `text` from `origin`, digit by digit; a character that differs from
// the one at the same place from the right in `before` rolls in from below
// (`up`) or above while the old one rolls out, by `t` of a line.
double drawRolling(QPainter& painter, QPointF origin, const QString& text, const QString& before, double t, bool up,
    const QFont& font, double letterSpacing)
{
    const double line = QFontMetricsF(font).height();
    const double base = painter.opacity();
    double x = origin.x();
    // Lines the two texts up at their right ends. From "99" to "100" the shift is -1, so the new
    // "1" has no partner (j = -1) and the two zeros are each paired with a 9.
    const qsizetype shift = before.size() - text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString now(text[i]);
        const qsizetype j = i + shift;
        const QString then = j >= 0 && j < before.size() ? QString(before[j]) : QString();
        // An unchanged character is drawn still, at full strength; at the end of the roll they all
        // are.
        if (then == now || t >= 1) {
            x += StridelogTypography::drawFigure(painter, QPointF(x, origin.y()), now, font, letterSpacing);
            continue;
        }
        // With a line of 40, `up` and t = 0.25, the old character stands 10 above the baseline at
        // 0.75 of the opacity and the new one 30 below it at 0.25. Downward, both offsets change
        // sign.
        const double travel = (up ? 1 : -1) * line;
        if (!then.isEmpty()) {
            painter.setOpacity(base * (1 - t));
            StridelogTypography::drawFigure(painter, QPointF(x, origin.y() - travel * t), then, font, letterSpacing);
        }
        painter.setOpacity(base * t);
        // Only the new character moves `x` on, so the layout is that of the new text from the
        // first frame and the old character merely overlays it.
        x += StridelogTypography::drawFigure(painter, QPointF(x, origin.y() + travel * (1 - t)), now, font, letterSpacing);
        painter.setOpacity(base);
    }
    return x - origin.x();
}

} // namespace

double Odometer::transitionValue(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.digitValue() >= 0)
            digits += QChar(u'0' + c.digitValue());
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0;
}

Odometer::Split Odometer::Split::of(const QString& text, const QString& decimalSeparator,
    std::optional<int> maxFractionDigits)
{
    // An empty separator would be found at the very end of any text, so it is ruled out before the
    // search.
    if (decimalSeparator.isEmpty())
        return { text, std::nullopt };
    // The separator as given or in a canonically equivalent spelling; the
    // text itself is left exactly as it is.
    qsizetype at = -1;
    qsizetype length = 0;
    for (const QString& form : { decimalSeparator, decimalSeparator.normalized(QString::NormalizationForm_C),
             decimalSeparator.normalized(QString::NormalizationForm_D) }) {
        const qsizetype found = text.lastIndexOf(form);
        // The rightmost match among the spellings wins, and its own length is what gets skipped,
        // as the spellings can differ in length. "1.234,56" with "," splits into "1.234" and "56".
        if (found > at) {
            at = found;
            length = form.size();
        }
    }
    if (at < 0)
        return { text, std::nullopt };
    Split split { text.left(at), text.mid(at + length) };
    if (maxFractionDigits)
        split.fraction = firstCharacters(*split.fraction, std::max(0, *maxFractionDigits));
    // A fraction cut to nothing, or a text that ends in its separator, counts as no fraction;
    // otherwise draw() would show a separator with nothing after it.
    if (split.fraction->isEmpty())
        split.fraction.reset();
    return split;
}

int Odometer::maxFractionDigits(OdometerPlacement placement, const QString& unit)
{
    // The unit's extra decimals are added to this base: `popover` shows 2 for "km" and 3 for "mi",
    // `today` 3 and 4. `keys` and `widgetSmall` return early, so a unit never adds decimals there.
    int base = 0;
    switch (placement) {
    case OdometerPlacement::keys:
    case OdometerPlacement::widgetSmall:
        return 0;
    case OdometerPlacement::lifetime:
        base = 0;
        break;
    case OdometerPlacement::popover:
    case OdometerPlacement::widgetMedium:
        base = 1;
        break;
    case OdometerPlacement::today:
    case OdometerPlacement::scroll:
    case OdometerPlacement::onboarding:
    case OdometerPlacement::widgetLarge:
        base = 2;
        break;
    }
    if (unit == QLatin1String("km"))
        return base + 1;
    if (unit == QLatin1String("mi"))
        return base + 2;
    return base;
}

double Odometer::unitPadding(OdometerPlacement placement)
{
    return 0.22 * (0.4 * odometerSize(placement));
}

Odometer::Odometer(QString integer, std::optional<QString> decimal, QString unit, OdometerPlacement placement,
    const QString& a11yLabel, QWidget* parent)
    : EnvironmentWidget(parent)
    , source_(Split { std::move(integer), std::move(decimal) })
    , unit_(std::move(unit))
    , placement_(placement)
{
    setObjectName(QStringLiteral("odometer"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(a11yLabel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Delegates with an empty split and then replaces it. The unit is copied out of `parts`, not
// moved, so that `parts` is still complete when the body stores it.
Odometer::Odometer(DistanceFormat::Parts parts, OdometerPlacement placement, const QString& a11yLabel, QWidget* parent)
    : Odometer(QString(), std::nullopt, parts.unit, placement, a11yLabel, parent)
{
    source_ = std::move(parts);
}

void Odometer::setSplit(QString integer, std::optional<QString> decimal, bool animated)
{
    changeTo(Split { std::move(integer), std::move(decimal) }, animated);
}

void Odometer::setParts(DistanceFormat::Parts parts, bool animated)
{
    // Must come before the move in the next call, which empties `parts`.
    unit_ = parts.unit;
    changeTo(std::move(parts), animated);
}

std::optional<double> Odometer::rollProgress() const
{
    // The animation deletes itself through the event loop, so its pointer can outlive the roll for
    // a moment; the progress tells whether it is over.
    if (!animation_ || progress_ >= 1)
        return std::nullopt;
    return progress_;
}

void Odometer::changeTo(std::variant<Split, DistanceFormat::Parts> source, bool animated)
{
    // Taken before the source is replaced, as shown() reads the source. If a roll is under way
    // this is the figure it was heading for, so a new roll starts from there and not from the
    // half-turned digits.
    const Split before = shown();
    source_ = std::move(source);
    // Stopping midway does not emit finished(), so the state of the old roll is cleared by hand
    // below.
    if (animation_)
        animation_->stop();
    from_.reset();
    progress_ = 1;
    const ViewEnvironment& environment = this->environment();
    QVariantAnimation* animation = animated && environment.renderMode == RenderMode::live
        ? EasedAnimation::make(environment.displayPreferences, this)
        : nullptr;
    // Equal visible figures do not roll: a change only in decimals that the placement cuts, or
    // only in the unit, shows at once.
    if (animation && before != shown()) {
        from_ = before;
        progress_ = 0;
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toDouble();
            update();
        });
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            from_.reset();
            progress_ = 1;
            update();
        });
        animation_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        // The animation was made but never started, so it would not delete itself; null is fine
        // here.
        delete animation;
    }
    // The width follows the new figures at once, even while the digits still roll.
    updateGeometry();
    update();
}

QString Odometer::separator() const
{
    const QString separator = environment().locale.decimalSeparator();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

Odometer::Split Odometer::shown() const
{
    if (const auto* parts = std::get_if<DistanceFormat::Parts>(&source_))
        return Split::of(parts->number, separator(), maxFractionDigits(placement_, parts->unit));
    Split split = std::get<Split>(source_);
    // Split::of() is not used for figures split by the caller, so the placements without decimals
    // drop theirs here.
    if (odometerHidesFraction(placement_))
        split.fraction.reset();
    return split;
}

// Returns the full width, unit included. With a null `painter` nothing is drawn and the same steps
// only add up widths; a part added to one branch has to be added to the other, or the widget gets
// the wrong size.
double Odometer::draw(QPainter* painter) const
{
    const double size = odometerSize(placement_);
    const QFont digits = StridelogTypography::odometer(size);
    const double kerning = StridelogTypography::kerning(size);
    const QFont unitFont = StridelogTypography::unitFont(size);
    const StridelogTheme theme = environment().theme();
    // One baseline, set by the large font, serves digits and unit, so the smaller unit stands on
    // the same line.
    const double baseline = QFontMetricsF(digits).ascent();
    const Split split = shown();

    // While rolling, each part turns in the direction its number moves.
    const std::optional<Split> from = painter && progress_ < 1 ? from_ : std::nullopt;
    // The two parts can turn opposite ways: from 9.8 to 10.2 the whole part rolls up (10 >= 9) and
    // the decimals roll down (2 < 8).
    double x = 0;
    if (painter) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(theme.ink(InkLevel::label));
        x += from ? drawRolling(*painter, QPointF(x, baseline), split.integer, from->integer, progress_,
                        transitionValue(split.integer) >= transitionValue(from->integer), digits, kerning)
                  : StridelogTypography::drawFigure(*painter, QPointF(x, baseline), split.integer, digits, kerning);
    } else {
        x += StridelogTypography::figureWidth(split.integer, digits, kerning);
    }
    if (split.fraction) {
        const QString decimals = separator() + *split.fraction;
        if (painter) {
            painter->setPen(placement_ == OdometerPlacement::scroll ? theme.scroll() : theme.pointer());
            // The separator is part of both texts, so it stands still when both have decimals.
            // With none before, `before` is empty, the decimals all roll in, and the comparison
            // with 0 makes them roll up.
            const QString before = from && from->fraction ? separator() + *from->fraction : QString();
            x += from ? drawRolling(*painter, QPointF(x, baseline), decimals, before, progress_,
                            transitionValue(*split.fraction) >= (from->fraction ? transitionValue(*from->fraction) : 0),
                            digits, kerning)
                      : StridelogTypography::drawFigure(*painter, QPointF(x, baseline), decimals, digits, kerning);
        } else {
            x += StridelogTypography::figureWidth(decimals, digits, kerning);
        }
    }
    x += unitPadding(placement_);
    if (painter) {
        painter->setFont(unitFont);
        painter->setPen(theme.ink(InkLevel::label2));
        painter->drawText(QPointF(x, baseline), unit_);
    }
    return x + QFontMetricsF(unitFont).horizontalAdvance(unit_);
}

QSize Odometer::sizeHint() const
{
    const QFontMetricsF metrics(StridelogTypography::odometer(odometerSize(placement_)));
    // Rounded up, so that a fractional width or height does not crop the figure. The height is one
    // line of the digits, so digits rolling in or out are clipped at the widget's edge.
    return QSize(int(std::ceil(draw(nullptr))), int(std::ceil(metrics.height())));
}

void Odometer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(&painter);
}

} // namespace stridelog
