/*
 * Draws the rows of a leaderboard and runs the live widgets around them. BoardRowLook::make turns
 * an entry and the screen state into finished strings and flags; BoardRowPainter then places rank
 * and monogram from the left, value and actions from the right, and the name in what remains.
 * BoardRow builds its look once, paints from it and lays a real menu button at the place
 * actionsRect gives. That button, the context menu and the accessibility action all end in
 * openReport, which stores the target before it opens the report sheet. PlayerNameText measures,
 * cuts and draws names, so its fonts must agree across those steps.
 */
#include "Stridelog/Leaderboard/BoardRows.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

// The cells of a row, leading to trailing, 10 apart: rank, monogram, name,
// actions (reportable rows only), value.
constexpr double leadingInset = BoardRowPainter::outerPadding + 8;
// Twice the leading extra: the value ends 16 points inside the band, the rank cell starts 8 points
// inside it.
constexpr double trailingInset = BoardRowPainter::outerPadding + 16;
constexpr double spacing = 10;
constexpr double rankWidth = 52;
// With the cells before it, the monogram fixes where names begin: 8 + 52 + 10 + 22 + 10 = 102
// points after the outer padding, on every row whatever its rank.
constexpr double monogramSide = 22;
// Counted from the left edge of the band, not of the row, so the outer padding comes on top.
constexpr double hairlineInset = 84;
constexpr double pillSpacing = 8;

// This and the font functions below are used both for measuring and for drawing. A size written
// directly at one of those places would let widths and drawn text drift apart.
QFont nameFont(double size, int weight)
{
    return StridelogTypography::system(size, weight);
}

QFont tagFont(double size)
{
    return StridelogTypography::system(size, QFont::Normal);
}

QFont numberFont()
{
    return StridelogTypography::system(14, QFont::DemiBold);
}

QFont unitFont()
{
    return StridelogTypography::system(11, QFont::Medium);
}

QFont pillFont()
{
    return StridelogTypography::system(10.5, QFont::Bold);
}

// The baseline of a line of `font` centred in a row of `height`.
double centredBaseline(const QFont& font, double height)
{
    const QFontMetricsF metrics(font);
    // For a height of 40, an ascent of 12 and a descent of 4 this gives 24: the text then reaches
    // from 12 to 28, with its middle at 20.
    return (height + metrics.ascent() - metrics.descent()) / 2;
}

double valueWidth(const BoardRowLook& look)
{
    // Every digit on one advance, so the values of a card line up.
    double w = StridelogTypography::figureWidth(look.number, numberFont());
    // The unit is measured with its leading space and in its own smaller font, just as paint draws
    // it. An empty unit adds nothing, not even the space.
    if (!look.unit.isEmpty())
        w += QFontMetricsF(unitFont()).horizontalAdvance(QLatin1Char(' ') + look.unit);
    return std::ceil(w);
}

double pillWidth(const QString& pill)
{
    // The 14 points are the padding, 7 on either side since the text is centred in the pill. A
    // text 20.3 wide gives 21 + 14 = 35.
    return std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(pill)) + 14;
}

// Reads a row as one element with its label and the report as a named
// action (which does nothing on rows that offer no report).
class BoardRowAccessible final : public QAccessibleWidget {
public:
    explicit BoardRowAccessible(BoardRow* row)
        : QAccessibleWidget(row, QAccessible::ListItem)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return row()->look().accessibleLabel;
        return QAccessibleWidget::text(t);
    }
    // This replaces the base class's list, so the report is the single action offered. Its
    // translated title is also its key: doAction compares against the same string and ignores any
    // other name.
    QStringList actionNames() const override { return { row()->look().reportTitle }; }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == row()->look().reportTitle ? row()->look().reportHint : QString();
    }
    void doAction(const QString& name) override
    {
        if (name == row()->look().reportTitle)
            row()->openReport();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The cast holds because boardRowFactory makes this interface for BoardRow objects alone.
    BoardRow* row() const { return static_cast<BoardRow*>(widget()); }
};

QAccessibleInterface* boardRowFactory(const QString&, QObject* object)
{
    // Qt asks the factory about objects of other kinds too. Returning null for those lets it go on
    // to its other factories.
    if (auto* row = dynamic_cast<BoardRow*>(object))
        return new BoardRowAccessible(row);
    return nullptr;
}

void installAccessibleFactory()
{
    // The initialiser of a local static runs once, at the first row; later rows find it done.
    static const bool installed = [] {
        QAccessible::installFactory(boardRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// ---- What a row shows

double BoardRowLook::reference(const BoardPage& page)
{
    // The larger of the first top entry and the player's own value, with 0 for whichever is
    // missing: 12000 and 300 give 12000, an empty top with 300 gives 300. Only the first entry of
    // top is looked at; the list is not searched for its largest value.
    return std::max(page.top.isEmpty() ? 0.0 : page.top.first().value, page.you ? page.you->value : 0.0);
}

BoardRowLook BoardRowLook::make(const LeaderboardScreenState& state, const BoardPage& page, const BoardEntry& entry,
    double reference, const LeaderboardFormat& format, bool showsHairline)
{
    const Localizer& t = format.localizer;
    BoardRowLook look;
    look.rank = NumberText::count(entry.rank, format.locale);
    // Both identifiers have to be present. Comparing the optionals directly would make two missing
    // ones equal and mark a row without an identifier as the player's own.
    look.own = entry.entryID && page.you && page.you->entryID && *entry.entryID == *page.you->entryID;
    look.masked = state.hidesName(entry, page);
    look.reportable = state.canReport(entry, page);
    look.showsHairline = showsHairline;
    // Name and tag are filled in on masked rows too; the painter and the spoken row label choose
    // maskedText there. The monogram's name is left unset instead, so the monogram is not drawn
    // from a hidden name.
    look.name = entry.name.value_or(QString());
    look.tag = entry.tag.value_or(QString());
    if (!look.masked)
        look.monogramName = entry.name;
    // Set on every row, not just masked ones, because the label for a reported row uses it without
    // looking at the masked flag.
    look.maskedText = t(T::rowHidden);
    if (look.own)
        look.pill = t(T::rowYou);
    const auto [number, unit] = format.valueParts(entry.value, page.board, reference);
    look.number = number;
    look.unit = unit;
    const QString player = t(T::playerA11y, { look.name, look.tag });
    // The shown parts and the spoken value take the same reference, so both are worked out on the
    // same basis.
    const QString spoken = format.spokenValue(entry.value, page.board, reference);
    const QString nameText = look.masked ? look.maskedText : player;
    // Counts as not reported when the entry has no identifier or there is no model. The question
    // is asked for the page's period, so the answer for one period is not taken for another.
    const bool reported = entry.entryID && state.model() && state.model()->hasReported(*entry.entryID, page.period);
    // The order decides when more than one case applies: the player's own row is announced as such
    // even if it was reported, and a reported row is announced with the hidden text instead of the
    // name.
    if (look.own)
        look.accessibleLabel = t(T::rowYouA11y, { look.rank, nameText, spoken });
    else if (reported)
        look.accessibleLabel = t(T::rowReportedA11y, { look.rank, look.maskedText, spoken });
    else
        look.accessibleLabel = t(T::rowA11y, { look.rank, nameText, spoken });
    look.actionsLabel = t(T::rowActionsA11y, { player });
    look.reportTitle = t(T::rowReport);
    look.reportHint = t(T::rowReportHint);
    return look;
}

// ---- Player name

double PlayerNameText::width(const QString& name, const QString& tag, double size, int weight)
{
    // The two spaces and the # sign belong to the tag's run and are measured in its font. fit
    // builds the same run; if the two differed, a widget given its full hinted width could still
    // cut the name.
    return QFontMetricsF(nameFont(size, weight)).horizontalAdvance(name)
        + StridelogTypography::figureWidth(QStringLiteral("  #") + tag, tagFont(size));
}

PlayerNameText::Shown PlayerNameText::fit(
    const QString& name, const QString& tag, double size, int weight, double available)
{
    const QFont nf = nameFont(size, weight);
    const QFont tf = tagFont(size);
    const QFontMetricsF nm(nf);
    const QString tagRun = QStringLiteral("  #") + tag;
    // A row narrower than its fixed cells can ask for a negative width; from here on that counts
    // as zero.
    available = std::max(0.0, available);
    if (nm.horizontalAdvance(name) + StridelogTypography::figureWidth(tagRun, tf) <= available)
        return { name, tagRun };
    // The line is cut in its middle as one text: it keeps as much of its
    // start (the name's) as of its end (the tag's, its digits on one
    // advance), with the ellipsis between, in whichever run it falls.
    const QString line = name + tagRun;
    // The place in the joined line where the fonts change: before it the name's, from it on the
    // tag's.
    const qsizetype split = name.size();
    // The places where a cut is allowed. They are grapheme boundaries, so a letter stays with its
    // combining accent and an emoji made of several characters stays in one piece. The list starts
    // with 0 and ends with the length of the line.
    std::vector<qsizetype> bounds { 0 };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    while (graphemes.toNextBoundary() > 0)
        bounds.push_back(graphemes.position());
    // Measures a stretch of the joined line in the right fonts. With the split at 3, a range from
    // 1 to 6 is measured as 1 to 3 in the name's font plus 3 to 6 in the tag's.
    const auto runWidth = [&](qsizetype from, qsizetype to) {
        double w = 0;
        if (from < split)
            w += nm.horizontalAdvance(line.mid(from, std::min(to, split) - from));
        if (to > split)
            w += StridelogTypography::figureWidth(line.mid(std::max(from, split), to - std::max(from, split)), tf);
        return w;
    };
    const QString ellipsis(QChar(0x2026));
    // Each end gets half of what the ellipsis leaves: 100 available and an ellipsis of 10 give 45
    // each. When not even the ellipsis fits, half is 0 and both ends stay empty.
    const double half = std::max(0.0, (available - nm.horizontalAdvance(ellipsis)) / 2);
    size_t head = 0;
    // Takes one more grapheme at the start for as long as the whole start still fits in its half.
    while (head + 1 < bounds.size() && runWidth(0, bounds[head + 1]) <= half)
        ++head;
    size_t tail = bounds.size() - 1;
    // The same from the other end. Stopping at head + 1 keeps at least one grapheme out between
    // the two, so the ends cannot overlap and repeat a part of the line.
    while (tail > head + 1 && runWidth(bounds[tail - 1], line.size()) <= half)
        --tail;
    const qsizetype start = bounds[head];
    const qsizetype end = bounds[tail];
    Shown shown;
    if (start < split && end <= split) {
        // The cut lies within the name and the tag stays whole. With "Alexandria" and tag 42 the
        // split is at 10; a start of 5 and an end of 8 give "Alexa…ia" followed by "  #42".
        shown.name = line.left(start) + ellipsis + line.mid(end, split - end);
        shown.tag = tagRun;
    } else if (start < split) {
        // The cut runs across the split, so the ellipsis closes the name and the tag loses its
        // beginning. In the same example a start of 3 and an end of 12 give "Ale…" and "#42".
        shown.name = line.left(start) + ellipsis;
        shown.tag = line.mid(end);
    } else {
        // The cut lies within the tag's run. With "Al" and tag 123456789 the split is at 2; a
        // start of 6 and an end of 10 keep the name and give "  #1…6789".
        shown.name = name;
        shown.tag = line.mid(split, start - split) + ellipsis + line.mid(end);
    }
    return shown;
}

double PlayerNameText::paint(QPainter& p, const QRectF& rect, const QString& name, const QString& tag, double size,
    int weight, const QColor& nameInk, const QColor& tagInk)
{
    const QFont nf = nameFont(size, weight);
    const QFont tf = tagFont(size);
    const Shown shown = fit(name, tag, size, weight, rect.width());
    // Measured on the text as cut, because the tag starts right where the shown name ends; the gap
    // between them is the two spaces at the start of the tag's run.
    const double nameWidth = QFontMetricsF(nf).horizontalAdvance(shown.name);
    p.save();
    p.setFont(nf);
    p.setPen(nameInk);
    // The extra point keeps rounding from clipping the last letter. It does not move the tag,
    // which is placed from nameWidth.
    p.drawText(QRectF(rect.left(), rect.top(), nameWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.name);
    // The tag's digits keep one advance, so tags line up down the board.
    const double tagShownWidth = StridelogTypography::figureWidth(shown.tag, tf);
    p.setPen(tagInk);
    const QFontMetricsF tm(tf);
    StridelogTypography::drawFigure(p,
        QPointF(rect.left() + nameWidth, rect.top() + (rect.height() + tm.ascent() - tm.descent()) / 2), shown.tag, tf);
    p.restore();
    // The width really drawn, not the width offered; the row painter puts the pill right after it.
    return nameWidth + tagShownWidth;
}

// ---- Player name line

PlayerNameView::PlayerNameView(QString name, QString tag, double size, int weight, QWidget* parent)
    : EnvironmentWidget(parent)
    , name_(std::move(name))
    , tag_(std::move(tag))
    , size_(size)
    , weight_(weight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Runs the same fit that paint uses, at the current width, so it tells what the view shows at this
// moment.
PlayerNameText::Shown PlayerNameView::shown() const { return PlayerNameText::fit(name_, tag_, size_, weight_, width()); }

QSize PlayerNameView::sizeHint() const
{
    return QSize(int(std::ceil(PlayerNameText::width(name_, tag_, size_, weight_))),
        int(std::ceil(QFontMetricsF(nameFont(size_, weight_)).height())));
}

// A minimum width of 0 lets a layout squeeze the view below its full text; fit then cuts the name
// instead of the view widening its surroundings.
QSize PlayerNameView::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void PlayerNameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = environment().theme();
    PlayerNameText::paint(
        painter, QRectF(rect()), name_, tag_, size_, weight_, theme.ink(InkLevel::label), theme.ink(InkLevel::label2));
}

// ---- Row painter

QRectF BoardRowPainter::actionsRect(const BoardRowLook& look, double width)
{
    // Worked out from the trailing edge inwards, past the value and one gap, so the place shifts
    // with the width of this row's value. paint uses it to end the name and BoardRow to place its
    // live button; both must get it from here to agree.
    const double side = MenuButtonFace::iconSide;
    const double right = width - trailingInset - valueWidth(look) - spacing;
    return QRectF(right - side, (height - side) / 2, side, side);
}

void BoardRowPainter::paint(QPainter& p, const QRectF& rect, const BoardRowLook& look, const StridelogTheme& theme,
    double actionsOpacity)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates start at the row's own corner, so the same code serves a row widget
    // and a row painted somewhere inside a larger picture.
    p.translate(rect.topLeft());
    const double width = rect.width();
    const StagePalette palette = theme.palette();
    const QRectF band(outerPadding, 0, width - 2 * outerPadding, height);
    if (look.own) {
        QPainterPath shape;
        shape.addPath(orv::ORVDrawing::continuousRoundedRect(band, 9));
        p.fillPath(shape, palette.accentSoft);
        QColor edge = palette.accentInk;
        edge.setAlphaF(0.3f);
        QPainterPath inner;
        inner.addPath(orv::ORVDrawing::continuousRoundedRect(band.adjusted(0.25, 0.25, -0.25, -0.25), 8.75));
        p.setPen(QPen(edge, 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(inner);
    } else if (look.showsHairline) {
        // A separator along the row's upper edge. The player's own row does not get one, since its
        // filled band already sets it apart.
        p.fillRect(QRectF(band.left() + hairlineInset, 0, band.width() - hairlineInset, 0.5), palette.hairline);
    }
    double x = leadingInset;
    // Rank, its digits on one advance so the ranks line up.
    {
        const QFont rankFont = StridelogTypography::system(12.5, look.own ? QFont::Bold : QFont::Normal);
        p.setPen(theme.ink(look.own ? InkLevel::label : InkLevel::label2));
        // The rank is pushed to the right end of its cell: a rank 30 wide starts 52 - 30 = 22
        // points into it.
        const double rankShown = StridelogTypography::figureWidth(look.rank, rankFont);
        StridelogTypography::drawFigure(p, QPointF(x + rankWidth - rankShown, centredBaseline(rankFont, height)),
            look.rank, rankFont);
    }
    x += rankWidth + spacing;
    // Monogram.
    PlayerMonogram::paint(p, QRectF(x, (height - monogramSide) / 2, monogramSide, monogramSide), look.monogramName,
        look.own, theme);
    x += monogramSide + spacing;
    // Value, at the trailing edge.
    const double value = valueWidth(look);
    // The value is placed before the name is drawn, because the name gets just the space that
    // value and actions leave.
    const double valueLeft = width - trailingInset - value;
    {
        const QFont nf = numberFont();
        const double baseline = centredBaseline(nf, height);
        p.setPen(theme.ink(InkLevel::label));
        // drawFigure returns the width it used, which is where the unit begins.
        const double numberWidth = StridelogTypography::drawFigure(p, QPointF(valueLeft, baseline), look.number, nf);
        if (!look.unit.isEmpty()) {
            // The unit sits on the number's baseline.
            p.setFont(unitFont());
            p.setPen(theme.ink(InkLevel::label2));
            p.drawText(QPointF(valueLeft + numberWidth, baseline), QLatin1Char(' ') + look.unit);
        }
    }
    double nameRight = valueLeft - spacing;
    // The space for the actions is set aside on reportable rows even at opacity 0. BoardRow paints
    // with 0 and lays its live button there, so without this the name would run under the button.
    if (look.reportable) {
        const QRectF actions = actionsRect(look, width);
        if (actionsOpacity > 0) {
            p.save();
            // Multiplied into the opacity already set, so a row that is itself painted half
            // transparent does not show its actions at full strength.
            p.setOpacity(p.opacity() * actionsOpacity);
            MenuButtonFace::paint(p, actions, MenuButtonLook::icon(QStringLiteral("ellipsis")), MenuButtonTint::standard,
                theme, true);
            p.restore();
        }
        nameRight = actions.left() - spacing;
    }
    // Name, and the pill on the own row.
    const double pill = look.pill.isEmpty() ? 0 : pillWidth(look.pill) + pillSpacing;
    // The pill's width and gap are taken off before the name is fitted, so a long name is cut
    // rather than pushing the pill into the value. In a very narrow row the width stops at 0.
    const QRectF nameRect(x, 0, std::max(0.0, nameRight - x - pill), height);
    double drawn = 0;
    if (look.masked) {
        const QFont italic = orv::ORVFonts::italicFor(StridelogTypography::system(13, QFont::Normal), look.maskedText);
        p.setFont(italic);
        p.setPen(theme.ink(InkLevel::label2));
        // The hidden text is a phrase, so it is shortened at its end, unlike a name, which is cut
        // in the middle to keep part of its tag.
        const QString text
            = QFontMetricsF(italic).elidedText(look.maskedText, Qt::ElideRight, std::max(0.0, nameRect.width()));
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        drawn = QFontMetricsF(italic).horizontalAdvance(text);
    } else {
        drawn = PlayerNameText::paint(p, nameRect, look.name, look.tag, 13, look.own ? QFont::DemiBold : QFont::Normal,
            theme.ink(InkLevel::label), look.own ? palette.accentInk : theme.ink(InkLevel::label2));
    }
    if (!look.pill.isEmpty()) {
        const QFont pf = pillFont();
        const double h = std::ceil(QFontMetricsF(pf).height()) + 2;
        // The pill follows the text as drawn, not the end of the name's space: with 200 points
        // free and a name 80 wide it starts 88 points after the name's left edge.
        const QRectF box(x + drawn + pillSpacing, (height - h) / 2, pillWidth(look.pill), h);
        QPainterPath capsule;
        capsule.addPath(orv::ORVDrawing::continuousRoundedRect(box, 6));
        p.fillPath(capsule, palette.accentSoft);
        p.setFont(pf);
        p.setPen(palette.accentInk);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, look.pill);
    }
    p.restore();
}

// ---- Live row

BoardRow::BoardRow(LeaderboardScreenState* state, BoardPage page, BoardEntry entry, double reference,
    LeaderboardFormat format, bool showsHairline, bool showsActions, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , page_(std::move(page))
    , entry_(std::move(entry))
    , showsActions_(showsActions)
{
    // Qt keeps the accessibility interface it first makes for an object, so the factory has to be
    // in place before anything asks for this row's.
    installAccessibleFactory();
    setObjectName(QStringLiteral("boardRow"));
    // The look is built once here, and painting, the menu and the accessible name read from it.
    // Without a state it keeps its default values.
    if (state)
        look_ = BoardRowLook::make(*state, page_, entry_, reference, format, showsHairline);
    setAccessibleName(look_.accessibleLabel);
    setFixedHeight(int(BoardRowPainter::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Rows that offer no report get no button at all, which is why the methods below test for one
    // before they use it.
    if (look_.reportable) {
        QPointer<BoardRow> self(this);
        actions_ = new MenuButton(MenuButtonLook::icon(QStringLiteral("ellipsis")), MenuButtonTint::standard,
            look_.actionsLabel, [self](QMenu& menu) {
                if (self)
                    self->fillMenu(menu);
            },
            this);
        actions_->setObjectName(QStringLiteral("rowActions"));
        actionsOpacity_ = new QGraphicsOpacityEffect(actions_);
        actions_->setGraphicsEffect(actionsOpacity_);
        // Focus changes on the button are delivered to the button and not to the row; the filter
        // lets the row see them.
        actions_->installEventFilter(this);
    }
    updateActions();
}

QSize BoardRow::sizeHint() const
{
    return { 480, int(BoardRowPainter::height) };
}

QSize BoardRow::minimumSizeHint() const
{
    return { 240, int(BoardRowPainter::height) };
}

bool BoardRow::actionsVisible() const
{
    if (!actions_)
        return false;
    // Hovering alone is not enough: while a menu is open the pointer may leave the row, and the
    // button has to stay visible as the place the menu belongs to. Focus counts so that a keyboard
    // user can see where they are.
    return showsActions_ || hovering_ || actions_->openMenu() || contextMenu_ || actions_->hasFocus();
}

void BoardRow::updateActions()
{
    if (!actions_)
        return;
    const QRectF at = BoardRowPainter::actionsRect(look_, width());
    // Rounded to whole points, since widgets sit on integer positions while the painter's
    // rectangle may not.
    actions_->move(int(std::round(at.left())), int(std::round(at.top())));
    const bool visible = actionsVisible();
    // At opacity 0 it keeps its place and stays reachable by keyboard.
    actionsOpacity_->setOpacity(visible ? 1.0 : 0.0);
    // The effect is needed only to hide the button. Switched off while the button is visible, it
    // lets the button paint directly instead of through an offscreen picture.
    actionsOpacity_->setEnabled(!visible);
}

void BoardRow::openReport()
{
    // The accessibility action calls this on any row, so the test for a reportable row has to be
    // here and not just in the menu.
    if (!state_ || !look_.reportable)
        return;
    // Entry, board and period are filled in here; the reason is left for the report sheet, which
    // keeps Report off until one is picked.
    ReportTarget target;
    target.entry = entry_;
    target.board = page_.board;
    target.period = page_.period;
    // The target is stored before the sheet is set, because the sheet reads the name, tag and
    // reason from it while it is being built.
    state_->setReport(target);
    state_->setSheet(LeaderboardSheet::report);
}

void BoardRow::fillMenu(QMenu& menu)
{
    // Fills both the button's menu and the context menu, so the two offer the same item.
    if (!look_.reportable)
        return;
    QAction* report = menu.addAction(look_.reportTitle);
    report->setObjectName(QStringLiteral("reportName"));
    report->setToolTip(look_.reportHint);
    report->setStatusTip(look_.reportHint);
    QPointer<BoardRow> self(this);
    QObject::connect(report, &QAction::triggered, this, [self]() {
        if (self)
            self->openReport();
    });
    // Once the menu is gone (it is deleted on closing), the button hides
    // again unless the pointer is still over the row.
    QObject::connect(&menu, &QObject::destroyed, this, [self]() {
        // The queued connection runs this after the menu's destructor has finished. actionsVisible
        // is then asked afresh, and the button stays if the pointer or the focus is still there.
        if (self)
            self->updateActions();
    }, Qt::QueuedConnection);
}

void BoardRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The live actions button draws its own face over the row.
    BoardRowPainter::paint(p, QRectF(rect()), look_, environment().theme(), 0);
}

void BoardRow::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    // The button's place is counted from the trailing edge, so it has to move with every change of
    // width.
    updateActions();
}

void BoardRow::enterEvent(QEnterEvent* event)
{
    EnvironmentWidget::enterEvent(event);
    hovering_ = true;
    updateActions();
}

void BoardRow::leaveEvent(QEvent* event)
{
    EnvironmentWidget::leaveEvent(event);
    hovering_ = false;
    updateActions();
}

bool BoardRow::eventFilter(QObject* watched, QEvent* event)
{
    // A keyboard user who tabs to the actions button sees it.
    if (watched == actions_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        QMetaObject::invokeMethod(this, [this]() { updateActions(); }, Qt::QueuedConnection);
    // The event is passed on and not consumed, so the button still handles its own focus change.
    // The update above is queued, which means it looks at the focus once the change is over.
    return EnvironmentWidget::eventFilter(watched, event);
}

void BoardRow::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even when no menu follows, so the request does not travel on to a parent widget.
    event->accept();
    if (!look_.reportable || contextMenu_)
        return;
    QPointer<BoardRow> self(this);
    QMenu* menu = makeMenu([self](QMenu& m) {
        if (self)
            self->fillMenu(m);
    },
        this);
    menu->setObjectName(QStringLiteral("rowContextMenu"));
    // Closing deletes the menu, and its destruction is the signal on which fillMenu hides the
    // button again.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Noted before updateActions, which counts an open context menu as a reason to show the
    // button. popup comes last and returns at once; the menu then lives on by itself.
    contextMenu_ = menu;
    updateActions();
    menu->popup(event->globalPos());
}

// ---- Expander

MoreRanksRow::MoreRanksRow(QString text, QString hint, std::function<void()> action, QWidget* parent)
    : FaceButton(std::move(action), parent)
    , text_(std::move(text))
{
    setObjectName(QStringLiteral("moreRanks"));
    setText(text_);
    setAccessibleName(text_);
    // The hint is given twice on purpose of reach: as a description for assistive technologies and
    // as a tooltip for the pointer.
    setAccessibleDescription(hint);
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MoreRanksRow::sizeHint() const
{
    return { 480, int(height) };
}

void MoreRanksRow::paint(QPainter& p, const QRectF& rect, const QString& text, const StridelogTheme& theme)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = rect.adjusted(92, 0, -24, 0);
    const QFont font = StridelogTypography::system(11.5, QFont::Normal);
    const double textWidth = std::ceil(QFontMetricsF(font).horizontalAdvance(text));
    // The text stands between two lines of equal length. A row 480 wide leaves 480 - 92 - 24 =
    // 364; with a text of 124 and two gaps of 10, each line gets (364 - 124 - 20) / 2 = 110. A
    // text too wide for that brings the lines down to 0.
    const double lineWidth = std::max(0.0, (inner.width() - textWidth - 2 * spacing) / 2);
    const QColor ink = theme.ink(InkLevel::label3);
    QPen dashed(ink, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths. At a width of 1 that is 2 points drawn and 4 left free,
    // and the flat caps keep the dashes from growing at their ends.
    dashed.setDashPattern({ 2, 4 });
    dashed.setMiterLimit(10);
    p.setPen(dashed);
    const double y = inner.center().y();
    p.drawLine(QPointF(inner.left(), y), QPointF(inner.left() + lineWidth, y));
    p.drawLine(QPointF(inner.right() - lineWidth, y), QPointF(inner.right(), y));
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(inner.left() + lineWidth + spacing, inner.top(), textWidth + 1, inner.height()),
        Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

void MoreRanksRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The theme is looked up at each paint, so the colours follow a theme that has changed since
    // the last one.
    paint(p, QRectF(rect()), text_, ViewEnvironment::of(this).theme());
}

} // namespace stridelog
