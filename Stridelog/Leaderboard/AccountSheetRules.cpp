/*
 * Holds the decisions behind the leaderboard's account sheets and paints some of their parts. The
 * rule functions turn a draft, a key or a report target into a line, texts or an enabled flag, and
 * keep nothing between calls. The widgets look up the theme at each paint instead of storing
 * resolved colours, so a repaint is enough to pick up another theme.
 */
#include "Stridelog/Leaderboard/AccountSheetRules.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stridelog {

namespace T = LeaderboardText;

// --- Join sheet

JoinSheetRules::Line JoinSheetRules::line(const JoinDraft& draft)
{
    // A refusal comes before the check of the name: a draft that has both shows the refusal.
    if (draft.refusal)
        return Line::refusal;
    if (nameContainsLinkOrEmoji(draft.name))
        return Line::symbols;
    return Line::none;
}

QString JoinSheetRules::lineText(const JoinDraft& draft, const LeaderboardScreenState& state,
    const LeaderboardFormat& format)
{
    switch (line(draft)) {
    case Line::refusal: {
        // Without a model there is no known limit on name changes, and the refusal text then falls
        // back to 3.
        const std::optional<int64_t> limit
            = state.model() ? state.model()->maxNameChangesPer30Days() : std::optional<int64_t>();
        return format.refusalText(*draft.refusal, draft.name, state.nameRules().minLength,
            state.nameRules().maxLength, limit.value_or(3));
    }
    case Line::symbols:
        return format.localizer(T::refusalSymbols);
    case Line::none:
        break;
    }
    return QString();
}

bool JoinSheetRules::joinEnabled(const JoinDraft& draft)
{
    // Only a request under way disables the button; a name that line() marks for its symbols
    // leaves it enabled.
    return !draft.inFlight;
}

// --- Recovery key

QStringList RecoveryKeyRules::groups(const QString& key)
{
    // Separators are dropped before the cut, so the input's own grouping does not matter:
    // "ab12-cd34e" becomes "AB12CD34E" and then "AB12", "CD34", "E". The last group may be shorter
    // than four, and a key without letters or digits gives an empty list.
    QString kept;
    for (const QChar c : key.toUpper()) {
        if (c.isLetterOrNumber())
            kept += c;
    }
    QStringList out;
    for (qsizetype i = 0; i < kept.size(); i += 4)
        out.append(kept.mid(i, 4));
    return out;
}

QString RecoveryKeyRules::shown(const QString& key)
{
    // Two spaces set the groups apart, as in "AB12  CD34  E".
    return groups(key).join(QStringLiteral("  "));
}

QString RecoveryKeyRules::accessibleLabel(const QString& key, const Localizer& localizer)
{
    // The same groups as on screen, but parted by commas: "AB12, CD34, E".
    return localizer(T::keyA11y, { groups(key).join(QStringLiteral(", ")) });
}

RecoveryKeyRules::Texts RecoveryKeyRules::texts(RecoveryKeyKind kind, const QString& player, const Localizer& t)
{
    Texts out;
    // The heading and the keep line are set for all kinds first; usedOnThisMac replaces both
    // below. A field that a case does not set, such as the lede of a stored key or the foot of
    // usedOnThisMac, keeps its default.
    out.heading = t(T::keyHeading);
    out.keep = t(T::keyKeep, { player });
    switch (kind) {
    case RecoveryKeyKind::joined:
        out.title = t(T::keyTitle, { player });
        out.lede = t(T::keyLede);
        out.mark = Mark::check;
        out.foot = t(T::keyOnce);
        break;
    case RecoveryKeyKind::stored:
        out.title = t(T::storedTitle, { player });
        out.mark = Mark::key;
        out.foot = t(T::storedFoot);
        break;
    case RecoveryKeyKind::reissued:
        out.title = t(T::reissueTitle);
        out.mark = Mark::key;
        out.foot = t(T::keyOnce);
        break;
    case RecoveryKeyKind::usedOnThisMac:
        out.title = t(T::newKeyTitle, { player });
        out.lede = t(T::newKeyLede);
        out.mark = Mark::check;
        out.heading = t(T::newKeyHeading);
        out.keep = t(T::newKeyKeep);
        break;
    }
    return out;
}

// --- Report sheet

bool ReportSheetRules::reportEnabled(const std::optional<ReportTarget>& report)
{
    // Needs a target, a chosen reason and no request under way; an absent target gives false.
    return report && report->reason && !report->inFlight;
}

// --- SheetGroupBox

SheetGroupBox::SheetGroupBox(Colour fill, Colour stroke, bool middleDivider, QWidget* parent)
    : EnvironmentWidget(parent)
    , fill_(std::move(fill))
    , stroke_(std::move(stroke))
    , middleDivider_(middleDivider)
{
}

void SheetGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StridelogTheme theme = environment().theme();
    // The inset is half the pen's width: a 0.5 stroke centred on this edge covers 0 to 0.5 and is
    // not cut off by the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(box, 12);
    painter.fillPath(shape, fill_(theme));
    const QColor stroke = stroke_(theme);
    painter.setPen(QPen(stroke, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (middleDivider_) {
        // Centred on the middle: at a width of 300 it runs from 149.75 to 150.25. Drawn last, it
        // lies over the fill and the stroke.
        painter.fillRect(QRectF(width() / 2.0 - 0.25, 0, 0.5, height()), theme.palette().hairline);
    }
}

// --- SheetCircleMark

SheetCircleMark::SheetCircleMark(QString symbol, double symbolSide, QWidget* parent)
    : EnvironmentWidget(parent)
    , symbol_(std::move(symbol))
    , symbolSide_(symbolSide)
{
    // paintEvent() draws with the same 40, so the two must change together.
    setFixedSize(40, 40);
    Accessibility::setHidden(this); // the header's title says it all
}

void SheetCircleMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StagePalette palette = environment().theme().palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accentSoft);
    painter.drawEllipse(QRectF(0, 0, 40, 40));
    const double side = symbolSide_;
    // Centres the symbol in the circle: a side of 18 starts at (40 - 18) / 2 = 11.
    Symbols::paint(painter, QRectF((40 - side) / 2, (40 - side) / 2, side, side), symbol_, palette.accentInk);
}

// --- ReportReasonRow

ReportReasonRow::ReportReasonRow(QString text, bool chosen, std::function<void()> action, QWidget* parent)
    : FaceButton(std::move(action), parent)
    , text_(std::move(text))
    , chosen_(chosen)
{
    setText(text_);
    setAccessibleName(text_);
    setCheckable(true);
    // Set before the handler below is connected, so this first change does not run it.
    setChecked(chosen_);
    // Rows under one parent must not uncheck each other by themselves, since chosen_ decides which
    // one is marked.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::setRole(this, QAccessible::RadioButton);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click never unchecks a chosen row: the rule draws it from the state.
    connect(this, &QAbstractButton::toggled, this, [this](bool) {
        if (isChecked() != chosen_) {
            // Without the blocker, putting the state back would emit toggled() a second time.
            const QSignalBlocker block(this);
            setChecked(chosen_);
        }
    });
}

QSize ReportReasonRow::sizeHint() const
{
    const QFontMetricsF metrics(orv::ORVFonts::system(13));
    // The mark takes 16 and the gap 8: a text 100.3 wide gives 124.3, rounded up to 125, plus 4
    // makes 129. The height is at least 18, which is the size of the focus ring.
    return QSize(int(std::ceil(16 + 8 + metrics.horizontalAdvance(text_))) + 4,
        int(std::ceil(std::max(18.0, metrics.height() + 2))));
}

void ReportReasonRow::paintMark(QPainter& painter, const QRectF& rect, bool chosen, const StridelogTheme& theme)
{
    // Saved and restored, so the caller's pen, brush and hints come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chosen ? theme.accent()
                            : theme.control(ControlToken::control));
    painter.drawEllipse(rect);
    // An unchosen mark gets a thin outline, inset by half its pen. A chosen one gets a white dot 6
    // wide, moved back by 3 from the centre to sit in the middle.
    if (!chosen) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.control(ControlToken::controlStroke), 0.5));
        painter.drawEllipse(rect.adjusted(0.25, 0.25, -0.25, -0.25));
    } else {
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(rect.center() - QPointF(3, 3), QSizeF(6, 6)));
    }
    painter.restore();
}

void ReportReasonRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = ViewEnvironment::of(this).theme();
    // Centres the mark vertically: a height of 18 gives 1.
    const double top = (height() - 16) / 2.0;
    // Uses chosen_ and not the button's checked state, which a click may flip for a moment.
    paintMark(painter, QRectF(1, top, 16, 16), chosen_, theme);
    painter.setFont(orv::ORVFonts::system(13));
    painter.setPen(theme.ink(InkLevel::label));
    // The text starts at 25, after the mark and its gap, and has the remaining width.
    painter.drawText(QRectF(1 + 16 + 8, 0, width() - 25, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    if (hasFocus()) {
        painter.setPen(QPen(theme.focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        // One unit larger than the mark on every side: the mark spans 1 to 17 across, the ring 0
        // to 18.
        painter.drawEllipse(QRectF(0, top - 1, 18, 18));
    }
}

} // namespace stridelog
