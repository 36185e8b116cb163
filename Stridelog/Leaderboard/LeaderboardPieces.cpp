/*
 * Draws and measures the small widgets that the leaderboard's sheets and cards are put together
 * from. The widgets that paint themselves build their text with one helper for both measuring and
 * painting, so the two wrap the same words in the same font. Colours are looked up in the view
 * environment at each paint and not stored. SheetHeader and LeaderboardSheetFrame paint nothing
 * and only arrange child widgets in layouts. A card's look is split in two: its fill and edge are
 * painted on the card, its shadows by a separate caster for the surface behind.
 */
#include "Stridelog/Leaderboard/LeaderboardPieces.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace stridelog {

// The edge goes on after the fill, which would otherwise cover the inner part of the hairline.
// Both need the same rectangle and radius to line up.
void paintLeaderboardCard(QPainter& painter, const QRectF& rect, double radius, const ViewEnvironment& environment)
{
    orv::ORVStageCard::paintFill(painter, rect, radius,
        stageKitTheme(environment).colors.stageCard.resolve(environment.kitScheme()));
    orv::ORVStageCard::paintEdge(painter, rect, radius, environment.kitScheme());
}

// The card is held by a plain pointer and is read at each paint, so it has to live at least as
// long as this caster is asked to paint.
LeaderboardCardShadows::LeaderboardCardShadows(QWidget* card, double radius)
    : card_(card)
    , radius_(radius)
{
    StageSurface::followCaster(card);
}

void LeaderboardCardShadows::paintShadows(QPainter& painter, const QRectF& rect) const
{
    // The colours come from the card's environment and not from that of the surface painted on, so
    // the shadows match the card that casts them.
    const ViewEnvironment& env = ViewEnvironment::of(card_);
    const orv::ORVColors colors = stageKitTheme(env).colors;
    orv::ORVStageCard::paintShadows(painter, rect, radius_, colors.stageCard.resolve(env.kitScheme()), colors,
        env.kitScheme());
}

void readAsOneElement(QWidget* container, const QString& name)
{
    Accessibility::setRole(container, QAccessible::StaticText);
    container->setAccessibleName(name);
    // The search covers every level below the container, but only widgets that exist now. Call
    // this once the content is in place; a widget added later would be read separately.
    for (QWidget* part : container->findChildren<QWidget*>())
        Accessibility::setHidden(part);
}

namespace {

// The height of one line, rounded up to whole pixels. A single letter cannot wrap at a width of
// 1000, and the colour has no bearing on the height.
int pieceLineHeight(const QFont& font)
{
    return int(std::ceil(orv::ORVTextBlock(QStringLiteral("X"), font, Qt::black).height(1000)));
}

} // namespace

// --- LeaderboardLink

LeaderboardLink::LeaderboardLink(QString title, double size, std::function<void()> action, QWidget* parent)
    : LeaderboardLink(std::move(title), size, Look::accent, std::move(action), parent)
{
}

// The title is passed to the button's text as well as kept in title_; painting and measuring use
// title_.
LeaderboardLink::LeaderboardLink(QString title, double size, Look look, std::function<void()> action, QWidget* parent)
    : FaceButton(std::move(action), parent)
    , title_(std::move(title))
    , size_(size)
    , look_(look)
{
    setObjectName(QStringLiteral("leaderboardLink"));
    setText(title_);
    setAccessibleName(title_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A layout neither stretches nor squeezes the link, so the area that takes clicks stays close
    // around the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Hides QWidget's font(): the font is worked out from the size and look and set on the painter, so
// the widget's own font property plays no part in measuring or drawing.
QFont LeaderboardLink::font() const
{
    return orv::ORVFonts::system(size_, look_ == Look::secondary ? QFont::Normal : QFont::Medium);
}

QColor LeaderboardLink::ink() const
{
    const StridelogTheme theme = ViewEnvironment::of(this).theme();
    return look_ == Look::secondary ? theme.ink(InkLevel::label2) : theme.palette().accentInk;
}

QSize LeaderboardLink::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Room for the focus ring around the text.
    return QSize(int(std::ceil(metrics.horizontalAdvance(title_))) + 4, int(std::ceil(metrics.height())) + 2);
}

// Disabled is tested before pressed, so a disabled link only fades. The fade multiplies the ink's
// own alpha, so an ink at 0.8 ends at 0.36 and translucent inks keep their relation to each other.
void LeaderboardLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor color = ink();
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45);
    else if (isDown())
        color = color.darker(115);
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, title_);
    if (hasFocus()) {
        QPen ring(ViewEnvironment::of(this).theme().focusRing(), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so the path is inset by 1 to keep the whole ring inside
        // the widget, where it is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

// --- SheetStep

SheetStep::SheetStep(int number, QString text, QWidget* parent)
    : EnvironmentWidget(parent)
    , number_(number)
    , text_(std::move(text))
{
    setObjectName(QStringLiteral("sheetStep"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    // The number is decoration: the step reads as its text.
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(plainText(text_));
}

std::vector<SheetStepRun> SheetStep::runs(const QString& text)
{
    std::vector<SheetStepRun> out;
    const QStringList pieces = text.split(QLatin1Char('*'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // The index counts empty pieces too, even though they are not kept. "*A* b" splits into
        // "", "A" and " b", so A sits at position 1 and is emphasised; counting only the kept
        // pieces would emphasise " b" instead.
        if (!pieces[i].isEmpty())
            out.push_back({ pieces[i], i % 2 == 1 });
    }
    return out;
}

QString SheetStep::plainText(const QString& text)
{
    QString plain = text;
    return plain.remove(QLatin1Char('*'));
}

// Builds the text without asterisks and the semibold ranges that refer to it. "Open *Settings*"
// gives the plain text "Open Settings" and a range from 5 with length 8.
orv::ORVTextBlock SheetStep::block() const
{
    QString plain;
    std::vector<orv::ORVTextRange> ranges;
    for (const SheetStepRun& run : runs(text_)) {
        // The range is noted before the run is appended, while the length of `plain` is still the
        // run's start.
        if (run.emphasised)
            ranges.push_back({ plain.size(), run.text.size(), std::nullopt, false, int(QFont::DemiBold) });
        plain += run.text;
    }
    orv::ORVTextBlock block(plain, orv::ORVFonts::system(textPoints), environment().theme().ink(InkLevel::label));
    for (const orv::ORVTextRange& range : ranges)
        block.addRange(range);
    return block;
}

// The text gets what the badge and the gap leave: a width of 228 leaves 200. The floor of 1 keeps
// the text width positive when the widget is narrower than its badge, and the badge sets the least
// height.
int SheetStep::heightForWidth(int width) const
{
    const double textWidth = std::max(1.0, width - badgeSide - spacing);
    const double text = text_.isEmpty() ? pieceLineHeight(orv::ORVFonts::system(textPoints)) : block().height(textWidth);
    return int(std::ceil(std::max(badgeSide, text)));
}

QSize SheetStep::sizeHint() const
{
    // Wide enough for the text on a single line; rounding up keeps a fraction of a point from
    // forcing a wrap.
    const int w = int(std::ceil(badgeSide + spacing + block().naturalWidth()));
    return QSize(w, heightForWidth(w));
}

QSize SheetStep::minimumSizeHint() const
{
    // One pixel more than badge and gap, so a layout may narrow the step freely and let the text
    // wrap.
    return QSize(int(badgeSide + spacing) + 1, int(badgeSide));
}

void SheetStep::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StagePalette palette = environment().theme().palette();
    const QRectF badge(0, 0, badgeSide, badgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accentSoft);
    painter.drawEllipse(badge);
    painter.setPen(palette.accentInk);
    painter.setFont(orv::ORVFonts::system(numberPoints, QFont::Bold));
    painter.drawText(badge, Qt::AlignCenter, QString::number(number_));
    // The text's first line sits level with the badge's centre when it is
    // shorter than the badge.
    const orv::ORVTextBlock text = block();
    const double left = badgeSide + spacing;
    const double width = std::max(1.0, double(this->width()) - left);
    const double firstLine = pieceLineHeight(orv::ORVFonts::system(textPoints));
    const double top = std::max(0.0, (badgeSide - firstLine) / 2);
    text.paint(painter, QRectF(left, top, width, std::max(0.0, double(height()) - top)));
}

// --- LeaderboardErrorLine

LeaderboardErrorLine::LeaderboardErrorLine(QString text, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
{
    setObjectName(QStringLiteral("leaderboardErrorLine"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    // One element: the symbol says nothing the text does not.
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_);
}

QColor LeaderboardErrorLine::ink() const
{
    return environment().theme().destructive();
}

orv::ORVTextBlock LeaderboardErrorLine::block() const
{
    return orv::ORVTextBlock(text_, orv::ORVFonts::system(textPoints), ink());
}

int LeaderboardErrorLine::heightForWidth(int width) const
{
    const double textWidth = std::max(1.0, width - symbolSide - spacing);
    // The separate line height keeps room for one line even when the text block measures less, as
    // an empty text may.
    return int(std::ceil(std::max({ symbolSide, block().height(textWidth),
        double(pieceLineHeight(orv::ORVFonts::system(textPoints))) })));
}

QSize LeaderboardErrorLine::sizeHint() const
{
    const int w = int(std::ceil(symbolSide + spacing + block().naturalWidth()));
    return QSize(w, heightForWidth(w));
}

QSize LeaderboardErrorLine::minimumSizeHint() const
{
    return QSize(int(symbolSide + spacing) + 1, pieceLineHeight(orv::ORVFonts::system(textPoints)));
}

void LeaderboardErrorLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The symbol sits on the first line of text, centred on it.
    const double firstLine = pieceLineHeight(orv::ORVFonts::system(textPoints));
    // Here the symbol moves down to meet the text, which starts at the top; in SheetStep it is the
    // text that moves. The symbol keeps to the first line however many lines follow.
    const QRectF symbol(0, std::max(0.0, (firstLine - symbolSide) / 2), symbolSide, symbolSide);
    Symbols::paint(painter, symbol, QStringLiteral("exclamationmark.circle"), ink());
    const double left = symbolSide + spacing;
    block().paint(painter, QRectF(left, 0, std::max(1.0, double(width()) - left), height()));
}

// --- SheetHeader

SheetHeader::SheetHeader(const QString& title, const std::optional<QString>& lede, QWidget* mark, QWidget* parent)
    : QWidget(parent)
    , mark_(mark)
{
    setObjectName(QStringLiteral("sheetHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The mark is optional. Without one the title column begins at the leading edge, with no gap
    // in its place. Once added to the layout, the mark belongs to the header.
    if (mark_)
        row->addWidget(mark_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineSpacing);
    // The text views are made without a parent; they become children of the header when the column
    // joins the row below.
    title_ = new TextView(title, { .points = 15, .weight = QFont::Bold });
    title_->setObjectName(QStringLiteral("sheetHeaderTitle"));
    Accessibility::setRole(title_, QAccessible::Heading);
    column->addWidget(title_);
    if (lede) {
        lede_ = new TextView(*lede, { .points = 13, .ink = InkLevel::label2 });
        lede_->setObjectName(QStringLiteral("sheetHeaderLede"));
        column->addWidget(lede_);
    }
    // The stretch hands the column all the width the mark leaves, which is what the title and lede
    // wrap to.
    row->addLayout(column, 1);
}

// --- LeaderboardSheetFrame

LeaderboardSheetFrame::LeaderboardSheetFrame(int width, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content_(content)
{
    setObjectName(QStringLiteral("leaderboardSheetFrame"));
    // The width includes the padding: a frame 400 wide leaves 352 for the content.
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    if (content_)
        column->addWidget(content_);
    // Takes up spare height, so a frame taller than its content keeps the content at the top.
    column->addStretch(1);
}

} // namespace stridelog
