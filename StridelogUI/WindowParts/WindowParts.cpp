/*
 * Builds and paints the small parts of a window page, with each widget measuring its texts in
 * sizeHint and placing them by the same fonts and gaps in paintEvent, so a change to one needs the
 * same change in the other. Texts that share a row are drawn from a common baseline, and colours
 * are looked up at paint time. FigureText::Row carries the measuring and drawing of a number with
 * its unit, which both FigureText and WindowFact use. The free functions at the end turn an hourly
 * series into a sentence and find and draw one emphasised phrase.
 */
#include "StridelogUI/WindowParts/WindowParts.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/RootEnvironment.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

QFont titleFont()
{
    return StridelogTypography::system(13, QFont::DemiBold);
}

QFont smallFont(int weight = QFont::Normal)
{
    return StridelogTypography::system(12, weight);
}

// One line of plain text from its baseline start, cut at the tail to `width`.
void drawLine(QPainter& painter, double x, double baseline, double width, const QString& text, const QFont& font,
    const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    // The callers subtract fixed parts from the widget's width, which can leave less than nothing
    // in a narrow widget; the clamp turns that into 0. The metrics must come from the font set on
    // the painter, or the cut would miss the drawn width.
    painter.drawText(QPointF(x, baseline), QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, width)));
}

// The link of a section header: its caption in the link colour, no chrome.
class HeaderLink final : public QAbstractButton {
public:
    HeaderLink(QString caption, std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent)
        , caption_(std::move(caption))
    {
        setObjectName(QStringLiteral("headerLink"));
        // The caption stays plain: not the button's text, which reads "&" as
        // a shortcut mark.
        setAccessibleName(caption_);
        setCursor(Qt::PointingHandCursor);
        // An empty function would throw when called, so the header creates the link only with an
        // action to run.
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(smallFont());
        // Rounded up, so that a fractional advance such as 41.3 gets 42 points and the caption
        // fits.
        return QSize(int(std::ceil(metrics.horizontalAdvance(caption_))), int(std::ceil(metrics.height())));
    }

    // Lets the header set the link's top so that its caption shares the title's baseline.
    double ascent() const { return QFontMetricsF(smallFont()).ascent(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The extra point gives the eliding some slack, so that a rounding difference does not end
        // a caption that fits in an ellipsis.
        drawLine(painter, 0, ascent(), width() + 1, caption_, smallFont(),
            ViewEnvironment::of(this).theme().linkColor());
    }

private:
    QString caption_;
};

} // namespace

// MARK: section header

WindowSectionHeader::WindowSectionHeader(const QString& title, std::optional<QString> symbol,
    std::optional<ThemeToken> tint, std::optional<QString> aside, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(title)
    , symbol_(std::move(symbol))
    , tint_(tint)
    , aside_(std::move(aside))
{
    setObjectName(QStringLiteral("windowSectionHeader"));
    Accessibility::setRole(this, QAccessible::Heading);
    // Only the title names the heading; its symbol adds nothing to the spoken name.
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The heading is the title; the aside is read after it, as a text.
    if (aside_)
        spokenAside_ = Accessibility::addSpokenPart(this, QAccessible::StaticText, *aside_);
}

WindowSectionHeader::WindowSectionHeader(const QString& title, std::optional<QString> symbol,
    std::optional<ThemeToken> tint, std::optional<QString> link, std::function<void()> action, QWidget* parent)
    : WindowSectionHeader(title, std::move(symbol), tint, std::nullopt, parent)
{
    setObjectName(QStringLiteral("windowSectionHeader"));
    // A caption without an action, or an action without a caption, leaves link_ null, and
    // measuring, placing and painting then skip the link. The first constructor was given no
    // aside, so an aside and a link never meet in one header.
    if (link && action)
        link_ = new HeaderLink(*link, std::move(action), this);
}

QColor WindowSectionHeader::symbolColor() const
{
    return tint_ ? environment().theme().color(*tint_) : InkHierarchy::color(this, HierarchicalStyle::secondary);
}

double WindowSectionHeader::baseline() const
{
    // Everything hangs on the title's baseline: the tallest part above it
    // sets where it lies.
    double above = QFontMetricsF(titleFont()).ascent();
    // The symbol reaches 4.5 + 7.5 = 12 above the baseline, so it moves the baseline down only
    // when the title's ascent is less than that.
    if (symbol_)
        above = std::max(above, symbolLift + symbolSide / 2);
    return above;
}

QSize WindowSectionHeader::sizeHint() const
{
    // The width adds up what paintEvent later takes away, so at this size the title is drawn
    // uncut. A title 100 wide with a symbol and an aside of 40 asks for 100 + 16 + 23 + 48 = 187;
    // painting takes off 40 + 8 + 16 at the end and 23 at the start, which leaves 100.
    const QFontMetricsF title(titleFont());
    double below = title.descent();
    if (symbol_)
        below = std::max(below, symbolSide / 2 - symbolLift);
    // The title, then the flexible space with the spacing on both sides.
    double width = title.horizontalAdvance(title_) + spacing + leastSpace;
    if (symbol_)
        width += symbolSide + spacing;
    if (aside_)
        width += spacing + StridelogTypography::figureWidth(*aside_, smallFont());
    if (link_)
        width += spacing + link_->sizeHint().width();
    return QSize(int(std::ceil(width)), int(std::ceil(baseline() + below + bottomPadding)));
}

QSize WindowSectionHeader::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the header, with the title giving way by eliding; the
    // height is not given up.
    return QSize(0, sizeHint().height());
}

void WindowSectionHeader::placeLink()
{
    // The aside is painted by the header itself; this child only carries its text for assistive
    // technologies and has to cover the same place, right-aligned on the baseline. The rectangle
    // is widened to whole points, so it encloses the text.
    if (spokenAside_) {
        const QFontMetricsF metrics(smallFont());
        const double w = StridelogTypography::figureWidth(*aside_, smallFont());
        spokenAside_->setGeometry(
            QRectF(width() - w, baseline() - metrics.ascent(), w, metrics.height()).toAlignedRect());
    }
    if (!link_)
        return;
    const QSize size = link_->sizeHint();
    // Subtracting the link's own ascent from the shared baseline gives its top, which is then
    // rounded because widgets sit on whole points.
    const double top = baseline() - static_cast<HeaderLink*>(link_)->ascent();
    link_->setGeometry(QRect(QPoint(width() - size.width(), int(std::lround(top))), size));
}

void WindowSectionHeader::resizeEvent(QResizeEvent* event)
{
    // Both children hang on the trailing edge, so they are placed anew with each change of size.
    placeLink();
    EnvironmentWidget::resizeEvent(event);
}

void WindowSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double base = baseline();
    double x = 0;
    if (symbol_) {
        const QRectF box(0, base - symbolLift - symbolSide / 2, symbolSide, symbolSide);
        // A 14-point symbol in its 15-point frame.
        Symbols::paint(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), *symbol_, symbolColor());
        x = symbolSide + spacing;
    }
    // Works inwards from the trailing edge: the aside or link goes first at its full width, and
    // the title gets what remains.
    double trailing = width();
    if (aside_) {
        const double w = StridelogTypography::figureWidth(*aside_, smallFont());
        trailing -= w;
        painter.setPen(InkHierarchy::color(this, HierarchicalStyle::secondary));
        StridelogTypography::drawFigure(painter, QPointF(trailing, base), *aside_, smallFont());
        trailing -= spacing;
    } else if (link_) {
        // The link is a child that paints itself; only its room is set aside here.
        trailing -= link_->width() + spacing;
    }
    // The flexible space keeps its least width and the spacing before it.
    trailing -= leastSpace + spacing;
    drawLine(painter, x, base, trailing - x, title_, titleFont(), InkHierarchy::color(this, HierarchicalStyle::primary));
}

// MARK: group box

WindowGroupBox::WindowGroupBox(QMarginsF padding, QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , content_(content)
{
    setObjectName(QStringLiteral("windowGroupBox"));
    Accessibility::setRole(this, QAccessible::Grouping);
    // Adding the content to this layout makes it a child of the box, which then deletes it along
    // with itself.
    auto* layout = new QVBoxLayout(this);
    // Fractional paddings are rounded here, since layout margins are whole numbers.
    layout->setContentsMargins(padding.toMargins());
    layout->setSpacing(0);
    // The content takes the whole padded box as far as it grows; what it
    // does not take stays below it.
    layout->addWidget(content, 1);
    layout->addStretch(0);
}

void WindowGroupBox::paintBox(QPainter& painter, const QRectF& rect, const StridelogTheme& theme)
{
    // The painter belongs to the caller, so its state is put back at the end. The fill comes
    // before the stroke, because it would otherwise cover the hairline that lies inside the same
    // edge.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, radius), theme.control(ControlToken::group));
    orv::ORVDrawing::strokeInside(painter, rect, radius, theme.control(ControlToken::groupStroke), 0.5);
    painter.restore();
}

void WindowGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBox(painter, QRectF(rect()), environment().theme());
}

// MARK: figure

namespace {

QFont numberFont(double size)
{
    return StridelogTypography::system(size, QFont::DemiBold);
}

QFont unitFontOf(double size)
{
    return StridelogTypography::system(size, QFont::Medium);
}

} // namespace

FigureText::FigureText(QString number, std::optional<QString> unit, double size, std::optional<double> unitSize,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , number_(std::move(number))
    , unit_(std::move(unit))
    , size_(size)
    , unitSize_(unitSize.value_or(defaultUnitSize(size)))
{
    setObjectName(QStringLiteral("figureText"));
    Accessibility::setRole(this, QAccessible::StaticText);
    // An empty unit counts as none, so the spoken name does not end in a stray space.
    setAccessibleName(showsUnit() ? number_ + QLatin1Char(' ') + *unit_ : number_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double FigureText::Row::naturalWidth() const
{
    // The last argument, -0.01 of the size (-0.22 at a size of 22), is also passed to drawFigure
    // in paintRow. The two must stay equal, or the measured width would differ from the drawn one.
    double width = StridelogTypography::figureWidth(number, numberFont(size), -0.01 * size);
    if (unit && !unit->isEmpty())
        width += gap + QFontMetricsF(unitFontOf(unitSize)).horizontalAdvance(*unit);
    return width;
}

QSizeF FigureText::Row::naturalSize() const
{
    const QFontMetricsF metrics(numberFont(size));
    // The height is the number's alone; the unit stands on the same baseline and adds nothing to
    // it.
    return QSizeF(naturalWidth(), metrics.ascent() + metrics.descent());
}

double FigureText::naturalWidth() const
{
    return Row { number_, unit_, size_, unitSize_ }.naturalWidth();
}

double FigureText::scaleFor(double width) const
{
    const double natural = naturalWidth();
    // A row that fits is never enlarged, and the second test keeps a width of 0 out of the
    // division below.
    if (natural <= width || natural <= 0)
        return 1;
    // A row 200 wide gets 0.75 in a width of 150. In 100 it would need 0.5 but stays at 0.6, so it
    // still takes about 120.
    return std::max(minimumScale, width / natural);
}

double FigureText::ascent(double scale) const
{
    return QFontMetricsF(numberFont(size_ * scale)).ascent();
}

QSize FigureText::sizeHint() const
{
    const QSizeF size = Row { number_, unit_, size_, unitSize_ }.naturalSize();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize FigureText::minimumSizeHint() const
{
    // The width at the smallest scale: a layout that respects it never asks for more shrinking
    // than scaleFor allows. The height stays that of the full size, as a shrunken row keeps its
    // place.
    return QSize(int(std::ceil(naturalWidth() * minimumScale)), sizeHint().height());
}

double FigureText::paintRow(QPainter& painter, const Row& row, double x, double baseline, double scale,
    const QColor& primary, const QColor& secondary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The letter spacing follows the scaled size and the gap is multiplied by the scale too, so
    // the whole row shrinks in proportion.
    const double size = row.size * scale;
    painter.setPen(primary);
    // The width returned for the number is where the unit's position starts from; the gap is added
    // only when there is a unit.
    double drawn = StridelogTypography::drawFigure(painter, QPointF(x, baseline), row.number, numberFont(size), -0.01 * size);
    if (row.unit && !row.unit->isEmpty()) {
        const QFont font = unitFontOf(row.unitSize * scale);
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(QPointF(x + drawn + gap * scale, baseline), *row.unit);
        drawn += gap * scale + QFontMetricsF(font).horizontalAdvance(*row.unit);
    }
    painter.restore();
    return drawn;
}

void FigureText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The baseline is taken at full size even when the row is drawn smaller, so figures of one
    // size side by side stay on one line while some of them shrink.
    paintRow(painter, Row { number_, unit_, size_, unitSize_ }, 0, ascent(1), scaleFor(width()),
        InkHierarchy::color(this, HierarchicalStyle::primary), InkHierarchy::color(this, HierarchicalStyle::secondary));
}

// MARK: fact

WindowFact::WindowFact(QString title, QString number, std::optional<QString> unit, std::optional<QString> a11yLabel,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , figure_ { std::move(number), std::move(unit), 22, 12 }
{
    setObjectName(QStringLiteral("windowFact"));
    Accessibility::setRole(this, QAccessible::StaticText);
    // Reads the members, as the number, unit and title parameters have already been moved from.
    setAccessibleName(spokenLabel(title_, figure_.number, figure_.unit, a11yLabel));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString WindowFact::spokenLabel(const QString& title, const QString& number, const std::optional<QString>& unit,
    const std::optional<QString>& a11yLabel)
{
    // A label given replaces the whole text, with no title put before it. Without one, "Distance",
    // "5.2" and "km" are read as "Distance, 5.2 km".
    if (a11yLabel)
        return *a11yLabel;
    QString figure = number;
    if (unit && !unit->isEmpty())
        figure += QLatin1Char(' ') + *unit;
    return title + QStringLiteral(", ") + figure;
}

double WindowFact::titleHeight() const
{
    return QFontMetricsF(smallFont()).height();
}

QSize WindowFact::sizeHint() const
{
    const double title = QFontMetricsF(smallFont()).horizontalAdvance(title_);
    const QSizeF figure = figure_.naturalSize();
    // As wide as the wider of caption and figure. With the fixed size policy the layout keeps to
    // this size, so the figure is drawn at scale 1 and needs no shrinking.
    return QSize(int(std::ceil(std::max(title, figure.width()))), int(std::ceil(titleHeight() + spacing + figure.height())));
}

void WindowFact::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = InkHierarchy::color(this, HierarchicalStyle::secondary);
    drawLine(painter, 0, QFontMetricsF(smallFont()).ascent(), width() + 1, title_, smallFont(), secondary);
    // Follows the stack that sizeHint adds up: the caption's height, the spacing, then the
    // number's ascent down to its baseline.
    const double baseline = titleHeight() + spacing + QFontMetricsF(numberFont(figure_.size)).ascent();
    FigureText::paintRow(painter, figure_, 0, baseline, 1, InkHierarchy::color(this, HierarchicalStyle::primary), secondary);
}

// MARK: next landmark

NextLandmarkRow::NextLandmarkRow(QString name, QString remaining, double fraction, int percent, ThemeToken tint,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , name_(std::move(name))
    , remaining_(std::move(remaining))
    , percent_(percent)
{
    setObjectName(QStringLiteral("nextLandmarkRow"));
    // The texts are painted and left to the bar, which speaks the progress.
    Accessibility::setRole(this, QAccessible::Grouping);
    // The label is made from name_ and percent_, so both must be set before this.
    // environmentChanged uses bar_ without a check and relies on its being created here.
    bar_ = new LinearProgress(fraction, tint, barHeight, barLabel(), this);
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the bar clear of the texts painted above it. With a text height of 14.5
    // it is 21.5 rounded up to 22; sizeHint gives 28, which leaves exactly the bar's 6.
    layout->setContentsMargins(0, int(std::ceil(textHeight() + spacing)), 0, 0);
    layout->addWidget(bar_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString NextLandmarkRow::nextText() const
{
    // Resolved at each call and not stored, so the painted texts follow the environment's
    // localizer at the next paint.
    return environment().localizer(UIStrings::Common::progressNext, { name_ });
}

QString NextLandmarkRow::toGoText() const
{
    return environment().localizer(UIStrings::Common::progressToGo, { remaining_ });
}

QString NextLandmarkRow::barLabel() const
{
    // The percentage goes in as plain digits, straight from the number handed to the constructor.
    return environment().localizer(UIStrings::Common::progressA11y, { QString::number(percent_), name_ });
}

double NextLandmarkRow::textHeight() const
{
    return QFontMetricsF(smallFont()).height();
}

QSize NextLandmarkRow::sizeHint() const
{
    // The 8 is the least gap between the two texts; paintEvent subtracts the same 8.
    const double width = QFontMetricsF(smallFont()).horizontalAdvance(nextText()) + 8
        + StridelogTypography::figureWidth(toGoText(), smallFont(QFont::DemiBold));
    return QSize(int(std::ceil(width)), int(std::ceil(textHeight() + spacing + barHeight)));
}

void NextLandmarkRow::environmentChanged()
{
    // The bar keeps its name as a finished string, unlike the painted texts, so it has to be
    // renamed when the environment changes or it would go on speaking the old wording.
    bar_->setAccessibleName(barLabel());
    EnvironmentWidget::environmentChanged();
}

void NextLandmarkRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double baseline = QFontMetricsF(smallFont()).ascent();
    const QString toGo = toGoText();
    const QFont bold = smallFont(QFont::DemiBold);
    const double toGoWidth = StridelogTypography::figureWidth(toGo, bold);
    painter.setPen(InkHierarchy::color(this, HierarchicalStyle::primary));
    // The remaining distance is drawn whole at the trailing edge; the landmark's name gives way
    // and is elided when both do not fit.
    StridelogTypography::drawFigure(painter, QPointF(width() - toGoWidth, baseline), toGo, bold);
    drawLine(painter, 0, baseline, width() - toGoWidth - 8, nextText(), smallFont(),
        InkHierarchy::color(this, HierarchicalStyle::secondary));
}

// MARK: sentences

QString hourlySummary(const QString& title, const std::vector<HourBar>& hours,
    const std::function<double(const HourBar&)>& value, const DayKey& day, const Calendar& calendar,
    const Locale& locale, const Localizer& localizer, const std::function<QString(double)>& format)
{
    if (hours.empty())
        return title;
    const HourBar* busiest = &hours.front();
    double most = value(*busiest);
    for (const HourBar& bar : hours) {
        const double v = value(bar);
        // Strictly greater, so the first of equal values stays: 0, 5, 9, 9 picks the third hour.
        if (v > most) {
            most = v;
            busiest = &bar;
        }
    }
    // The negated test also holds when the value is not a number, which a plain "0 or less" would
    // let through to the sentence.
    if (!(most > 0))
        return title;
    return localizer(UIStrings::Today::miniA11y,
        { title, WindowText::hour(busiest->hour, day, calendar, locale), format(most) });
}

EmphasizedText emphasisText(const QString& phrase, const QString& sentence)
{
    EmphasizedText result { sentence };
    // A search for an empty phrase can succeed, which would mark an emphasis of length 0;
    // returning here keeps start at -1.
    if (phrase.isEmpty())
        return result;
    // Searching from the end, "5 km" in "5 km of 5 km" gives start 8 and length 4. Both count
    // UTF-16 units, the same units the text layout's ranges use.
    const qsizetype at = sentence.lastIndexOf(phrase, -1, Qt::CaseSensitive);
    if (at >= 0) {
        result.start = at;
        result.length = phrase.size();
    }
    return result;
}

QList<QTextLayout::FormatRange> EmphasizedText::formats(const QColor& primary) const
{
    if (!hasEmphasis())
        return {};
    QTextLayout::FormatRange range;
    range.start = int(start);
    range.length = int(length);
    range.format.setFontWeight(QFont::Bold);
    // The range's own foreground overrides the painter's pen, so the phrase takes this colour
    // while the rest keeps the one set in draw.
    range.format.setForeground(primary);
    return { range };
}

void EmphasizedText::draw(QPainter& painter, QPointF origin, const QFont& font, const QColor& color,
    const QColor& primary) const
{
    // A text layout takes the sentence as plain text; only the range given
    // is formatted.
    QTextLayout layout(text, font);
    layout.setFormats(formats(primary));
    layout.beginLayout();
    // A single line with no width set takes the whole sentence, which is neither wrapped nor
    // elided; a caller with little room must see to that itself.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (!line.isValid())
        return;
    painter.save();
    painter.setPen(color);
    // The layout draws from its top-left corner while `origin` is on the baseline, so the line's
    // ascent is subtracted. It is read after endLayout, when the line has been laid out.
    layout.draw(&painter, QPointF(origin.x(), origin.y() - line.ascent()));
    painter.restore();
}

} // namespace stridelog
