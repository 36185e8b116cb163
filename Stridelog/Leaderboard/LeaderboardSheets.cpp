// The account sheets and the settings pane.
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Leaderboard/AccountSheetRules.h"
#include "ORVCoreKitUI/ORVFonts.h"

#include "Leaderboard/Models/ModelFamily.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Controls/Checkbox.h"
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogWidgetUI/Drawing/FigureText.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "ORVCoreKitUI/ORVRichText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

// A player "Ana" with tag "1234" gives "Ana #1234". Without a model or a player the result is
// empty, and the titles built from it simply lack the name.
QString playerName(const LeaderboardScreenState& state)
{
    if (state.model() && state.model()->player())
        return state.model()->player()->name + QStringLiteral(" #") + state.model()->player()->tag;
    return QString();
}

// Part of the shownKey() strings. Only the error's case is taken, so two errors of the same case
// give equal keys even if their details differ, and no error gives an empty piece.
QString sheetErrorKey(const std::optional<LeaderboardError>& error)
{
    return error ? error->caseName() : QString();
}

// The refusal counterpart of sheetErrorKey(): the reason as a number, so the key does not depend
// on the language of the message.
QString sheetRefusalKey(const std::optional<NameRefusal>& refusal)
{
    return refusal ? QString::number(int(refusal->reason())) : QString();
}

// A row that is one link: a click or Space/Return anywhere on it acts.
class LinkRow final : public QWidget {
public:
    explicit LinkRow(std::function<void()> action)
        : action_(std::move(action))
    {
        // Strong focus lets Tab and a click reach the row. Without it the key handler below would
        // not be called for keyboard users.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The rect test therefore lets a user back out by dragging off the row before letting
        // go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            action_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and the keypad's Enter are separate key codes in Qt, so both are listed. Other
        // keys, and these three when there is no action, go to the base class, which passes them
        // on to the parent.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && action_)
            action_();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> action_;
};

} // namespace

// ---- Sheet host

int LeaderboardSheetHost::width(LeaderboardSheet sheet)
{
    // The switch has no default, so a compiler can warn when a new sheet is added without a width.
    // The return below it serves only a value outside the enumeration.
    switch (sheet) {
    case LeaderboardSheet::join:
        return 560;
    case LeaderboardSheet::recoveryKey:
        return 500;
    case LeaderboardSheet::haveName:
        return 520;
    case LeaderboardSheet::moveCode:
        return 520;
    case LeaderboardSheet::moved:
        return 500;
    case LeaderboardSheet::report:
        return 460;
    }
    return 500;
}

LeaderboardSheetHost::LeaderboardSheetHost(LeaderboardScreenState* state, LeaderboardSheet sheet, QWidget* parent)
    : LeaderboardPanel(state, parent)
    , sheet_(sheet)
{
    setFixedWidth(width(sheet));
    // The main Return key and the keypad's Enter need a shortcut each. Both look up defaultAction
    // when pressed rather than capturing it, because build() replaces it each time the sheet is
    // built.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    QObject::connect(enter, &QShortcut::activated, this, [this]() {
        if (defaultAction)
            defaultAction();
    });
    auto* enter2 = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    QObject::connect(enter2, &QShortcut::activated, this, [this]() {
        if (defaultAction)
            defaultAction();
    });
    // Only the interval and the connection are set here. The timer is started by buildMoveCode()
    // alone, so the other sheets do not tick.
    countdown_.setInterval(1000);
    QObject::connect(&countdown_, &QTimer::timeout, this, [this]() { tickCountdown(); });
}

// A text made of what the built widgets depend on, kept in shownKey_ by build(). A value that
// changes what is shown has to appear here, and one that the widgets follow by themselves is
// better left out, so that it does not count as a change.
QString LeaderboardSheetHost::shownKey() const
{
    if (!state_)
        return QString();
    switch (sheet_) {
    case LeaderboardSheet::join: {
        const JoinDraft& d = state_->joinDraft();
        // The typed name is left out: the field holds it while the user
        // types; only whether it earns the symbols hint counts.
        return (d.editing ? QStringLiteral("E") + QString::number(nameContainsLinkOrEmoji(d.name)) : QStringLiteral("G") + d.name)
            + sheetRefusalKey(d.refusal) + sheetErrorKey(d.error) + QString::number(d.inFlight);
    }
    case LeaderboardSheet::recoveryKey:
        // The kind is included because the same key text may be presented for different reasons,
        // and the copied flag because it alters the sheet without altering the key.
        return (state_->recoveryKey() ? state_->recoveryKey()->key + QString::number(int(state_->recoveryKey()->kind)) : QString())
            + QString::number(state_->keyCopied());
    case LeaderboardSheet::haveName: {
        const HaveNameDraft& d = state_->haveName();
        // The typed parts are left out and only their completeness counts. The key thus stays the
        // same from box to box and changes when the last gap is filled, which is when the link
        // button must become enabled.
        return QString::number(int(d.mode)) + sheetErrorKey(d.error) + QString::number(d.inFlight)
            + QString::number(d.isComplete());
    }
    case LeaderboardSheet::moveCode:
        // The time left is not part of the key: each tick updates the shown widgets in place. Only
        // another code changes it.
        return state_->linkCode() ? state_->linkCode()->code : QString();
    case LeaderboardSheet::moved:
        return state_->movedFamily().value_or(QString()) + QString::number(state_->removeAfterMove());
    case LeaderboardSheet::report:
        // A report without a chosen reason adds an empty piece, so choosing the first one changes
        // the key. No report at all gives an empty key.
        return state_->report() ? (state_->report()->reason ? QString::number(int(*state_->report()->reason)) : QString())
                + sheetErrorKey(state_->report()->error) + QString::number(state_->report()->inFlight)
                                : QString();
    }
    return QString();
}

void LeaderboardSheetHost::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    // The actions belong to the content being replaced. They are cleared first so that Return does
    // nothing if the build below ends early or sets none.
    defaultAction = nullptr;
    cancelAction = nullptr;
    title.clear();
    // Stops the ticks of an earlier move code; buildMoveCode() starts them again if its code is
    // still valid.
    countdown_.stop();
    if (!state_)
        return;
    // Taken before the widgets are made, so it describes the state they are built from. A change
    // made during the build then shows up as a difference.
    shownKey_ = shownKey();
    buildSheet(layout);
    // The dialog that holds the sheet is named by it: its title bar and what
    // a screen reader announces when it opens.
    if (QWidget* top = window(); top != this && !title.isEmpty())
        top->setWindowTitle(title);
}

void LeaderboardSheetHost::buildSheet(QVBoxLayout* layout)
{
    switch (sheet_) {
    case LeaderboardSheet::join:
        buildJoin(layout);
        break;
    case LeaderboardSheet::recoveryKey:
        buildRecoveryKey(layout);
        break;
    case LeaderboardSheet::haveName:
        buildHaveName(layout);
        break;
    case LeaderboardSheet::moveCode:
        buildMoveCode(layout);
        break;
    case LeaderboardSheet::moved:
        buildMoved(layout);
        break;
    case LeaderboardSheet::report:
        buildReport(layout);
        break;
    }
}

void LeaderboardSheetHost::buildJoin(QVBoxLayout* layout)
{
    AccountSheets::buildJoin(*this, layout);
}

void LeaderboardSheetHost::buildRecoveryKey(QVBoxLayout* layout)
{
    AccountSheets::buildRecoveryKey(*this, layout);
}

namespace {

// A sheet's column: elements top to bottom, each with its own space above.
struct SheetColumn {
    // Members are initialised in the order of declaration, so the widget must stay above the
    // layout that is constructed on it. The widget has no parent until the sheet's frame takes it.
    QWidget* widget = new QWidget;
    QVBoxLayout* layout = new QVBoxLayout(widget);
    SheetColumn()
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    void add(QWidget* item, int spaceAbove = 0, Qt::Alignment alignment = {})
    {
        // The space is an item of its own in the layout, not a margin. insetAllBut() relies on
        // this to tell spaces from elements.
        if (spaceAbove > 0)
            layout->addSpacing(spaceAbove);
        layout->addWidget(item, 0, alignment);
    }
};

// Moves every element of `column` but `keep` `inset` points in from both
// sides; the spaces between them stay.
void insetAllBut(QVBoxLayout* column, QWidget* keep, int inset)
{
    // All items are taken out before any is put back. Adding to the column inside the first loop
    // would give takeAt(0) new items without end.
    QList<QLayoutItem*> items;
    while (QLayoutItem* item = column->takeAt(0))
        items << item;
    for (QLayoutItem* item : items) {
        QWidget* widget = item->widget();
        // Spaces have no widget and return unchanged, like the widget to keep. Both keep their old
        // item, and with it their place and alignment.
        if (!widget || widget == keep) {
            column->addItem(item);
            continue;
        }
        // The alignment belongs to the item, so it is read before the item is deleted. Deleting a
        // layout item leaves its widget alive, and the widget then gets a new item in the inset
        // row.
        const Qt::Alignment alignment = item->alignment();
        delete item;
        auto* row = new QHBoxLayout;
        row->setContentsMargins(inset, 0, inset, 0);
        row->setSpacing(0);
        row->addWidget(widget, 0, alignment);
        column->addLayout(row);
    }
}

// The row starts without a parent, and whoever adds it to a layout takes it over. Its contents are
// added through hboxLayout().
QWidget* hbox(int spacing)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    return row;
}

QHBoxLayout* hboxLayout(QWidget* row)
{
    // The cast is unchecked, so it is valid only for a row made by hbox(). A widget with another
    // kind of layout must not be passed.
    return static_cast<QHBoxLayout*>(row->layout());
}

// The move code: large, selectable, its groups read apart; dimmed once the
// code has expired. It shrinks (to 0.6 of its size at most) to fit.
class MoveCodeText final : public QLabel {
public:
    static constexpr double points = 42;

    MoveCodeText(const QString& code, const StridelogTheme& theme)
        : QLabel(code)
        , theme_(theme)
    {
        setObjectName(QStringLiteral("moveCode"));
        setAlignment(Qt::AlignCenter);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The width comes from the sheet rather than from the text, and resizeEvent() then chooses
        // the size of the letters. A width taken from the text would leave nothing to fit into.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Sets the full size and the fixed height before the first resize, so the surrounding
        // column can already be laid out with the final height.
        fit(points);
        setDimmed(false);
    }

    void setDimmed(bool dimmed)
    {
        dimmed_ = dimmed;
        // The ink is taken from the theme afresh each time, not from the current palette, so
        // repeated dimming does not add up. An alpha of 0.35 shows the code at about a third of
        // its strength.
        QPalette colours = palette();
        QColor ink = theme_.ink(InkLevel::label);
        ink.setAlphaF(dimmed ? 0.35 : 1.0);
        colours.setColor(QPalette::WindowText, ink);
        setPalette(colours);
    }
    bool isDimmed() const { return dimmed_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The largest size from 42 down to 0.6 of it at which the code fits.
        for (double size = points; size >= points * 0.6; size -= 1) {
            // The font has to be set before measuring, since font() in the next line must already
            // have this size and its letter spacing.
            fit(size);
            if (QFontMetricsF(font()).horizontalAdvance(text()) <= width())
                break;
        }
    }

private:
    void fit(double size)
    {
        QFont face = orv::ORVFonts::system(size, QFont::DemiBold);
        face.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        face.setStyleStrategy(QFont::PreferAntialias);
        setFont(face);
        // The height is taken from the full 42 points whatever the size in use. Shrinking the code
        // therefore moves nothing below it, and calling this from resizeEvent() does not set off a
        // new height each time.
        setFixedHeight(int(QFontMetricsF(orv::ORVFonts::system(points, QFont::DemiBold)).height()) + 2);
    }
    StridelogTheme theme_;
    bool dimmed_ = false;
};

// The move code's "Valid for 14:32": one line whose digits sit on equal
// advances, so the centred countdown row keeps still as the seconds change.
class CountdownText final : public TextView {
public:
    explicit CountdownText(const QString& text)
        : TextView(text, { 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 1 })
    {
        // Fixed in both directions, so the row's stretches on either side take up the spare width
        // and the text keeps the size it asks for.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The text stays on one line, so its height does not depend on the width. Answering true would
    // let a layout ask for a wrapped height.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override
    {
        const QFont face = orv::ORVFonts::system(style().points, style().weight);
        // Measured with figureWidth(), the partner of the drawFigure() used for painting. An
        // ordinary text measure would not count the equal digit advances and could cut the last
        // digits. Fractions are rounded up for the same reason.
        return QSize(int(std::ceil(StridelogTypography::figureWidth(text(), face))),
            int(std::ceil(QFontMetricsF(face).height())));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont face = orv::ORVFonts::system(style().points, style().weight);
        const QFontMetricsF metrics(face);
        p.setPen(environment().theme().ink(style().ink));
        // The point is on the baseline, so the ascent is added to the top of the centred line. In
        // a widget 20 high, a font of height 14 with ascent 11 starts at 3 and has its baseline at
        // 14.
        StridelogTypography::drawFigure(p, QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), text(), face);
    }
};

// The moved sheet's mark: a check on the accent's soft circle.
class CheckBadge final : public EnvironmentWidget {
public:
    CheckBadge()
    {
        setObjectName(QStringLiteral("movedBadge"));
        setFixedSize(40, 40);
        // A pure decoration: the header's text already says what happened.
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        p.setPen(Qt::NoPen);
        p.setBrush(theme.palette().accentSoft);
        p.drawEllipse(QRectF(rect()));
        // The 18-point symbol is centred in the 40-point circle: (40 - 18) / 2 is 11 on each side.
        Symbols::paint(p, QRectF(11, 11, 18, 18), QStringLiteral("checkmark"), theme.palette().accentInk);
    }
};

// The moved sheet's option, on the group colour with rounded corners.
class OptionBox final : public EnvironmentWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Painted by hand because the corner is a continuous curve and the colour is read from the
        // theme at each paint, so it follows a theme change without being rebuilt.
        p.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 12),
            environment().theme().control(ControlToken::group));
    }
};

} // namespace

int64_t LeaderboardSheetHost::secondsLeft(const std::optional<LinkCode>& code, Instant now)
{
    if (!code)
        return 0;
    // Rounded down to whole seconds: 59.6 seconds left count as 59. With less than one second left
    // the result is 0, so the code is shown as expired slightly early rather than late.
    const double left = std::floor(code->expiresAt.secondsSinceReference - now.secondsSinceReference);
    // A past expiry gives a negative difference, which is cut to 0. Callers can treat 0 as the
    // single sign of an expired or absent code.
    return left > 0 ? int64_t(left) : 0;
}

QString LeaderboardSheetHost::spokenCode(const QString& code)
{
    // The commas make a screen reader pause between groups: "AB12-CD34" is read as "AB12, CD34".
    // Empty parts are skipped, so a dash at an end adds no extra pause.
    return code.split(QLatin1Char('-'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
}

void LeaderboardSheetHost::tickCountdown()
{
    // Ends ticking if the state has gone or the host shows another sheet.
    if (!state_ || sheet_ != LeaderboardSheet::moveCode) {
        countdown_.stop();
        return;
    }
    // Worked out afresh from the expiry each time, so a late tick or a
    // changed clock never drifts it.
    const int64_t left = secondsLeft(state_->linkCode(), state_->now());
    // The last tick still passes 0 on before the timer is stopped. In the reverse order nothing
    // would be lost, but without this call at 0 the sheet would keep showing the code as valid.
    if (showSecondsLeft_)
        showSecondsLeft_(left);
    if (left == 0)
        countdown_.stop(); // expired: nothing changes any more
}

void LeaderboardSheetHost::buildHaveName(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    QPointer<LeaderboardSheetHost> self(this);
    // A reference to the draft in the state, meant for use during this build. The closures below
    // do not capture it: they read the draft again through the guarded state pointer.
    const HaveNameDraft& d = state_->haveName();
    const bool byKey = d.mode == HaveNameDraft::Mode::key;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SheetColumn column;

    title = t(T::haveTitle);
    column.add(new SheetHeader(title, std::nullopt, nullptr));

    // Switching keeps what was typed in either mode.
    const auto setMode = [state](HaveNameDraft::Mode mode) {
        // The error is cleared with the switch because it speaks of the mode just left. The text
        // in the boxes is untouched, as each mode has a list of its own in the draft.
        if (state)
            state->editHaveName([mode](HaveNameDraft& draft) {
                draft.mode = mode;
                draft.error.reset();
            });
    };
    auto* tabs = new StridelogStageTabBar<HaveNameDraft::Mode>(t(T::haveTitle),
        { { HaveNameDraft::Mode::code, t(T::haveSegmentCode) }, { HaveNameDraft::Mode::key, t(T::haveSegmentKey) } }, d.mode,
        [setMode](const HaveNameDraft::Mode& mode) { setMode(mode); });
    tabs->setObjectName(QStringLiteral("haveNameModes"));
    column.add(tabs, 14);

    auto* steps = new QWidget;
    auto* stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(0, 0, 0, 0);
    stepsColumn->setSpacing(9);
    stepsColumn->addWidget(new SheetStep(1, t(byKey ? T::haveKeyStep1 : T::haveCodeStep1)));
    // Only the code mode's step takes a duration; the key mode's step is a plain text.
    stepsColumn->addWidget(new SheetStep(2, byKey ? t(T::haveKeyStep2) : t(T::haveCodeStep2, { f.duration(15) })));
    column.add(steps, 16);

    // One box per group, joined by dashes; typing or pasting spreads over
    // the boxes from the one edited on.
    QWidget* boxes = hbox(6);
    QHBoxLayout* boxRow = hboxLayout(boxes);
    // This stretch and the one after the loop centre the boxes between them.
    boxRow->addStretch(1);
    // The number of boxes follows from the parts in the draft, so a change in the number of groups
    // needs no change here.
    const QStringList values = byKey ? d.key : d.code;
    const QList<int> sizes = HaveNameDraft::lengths(d.mode);
    // The list is shared because each box's setter has to reach all boxes, including those made
    // after it. It is captured while still incomplete and is full by the time anyone can type.
    // Guarded pointers turn boxes deleted by a rebuild into nulls.
    auto fields = std::make_shared<QList<QPointer<StageTextField>>>();
    // The button, Return in a box and the sheet's default action all end
    // here, and can arrive before the sheet shows the link on its way: a
    // second link with a one-time code fails after the first one worked.
    const auto submit = [state]() {
        if (state && !state->haveName().inFlight)
            state->submitHaveName();
    };
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) {
            TextView* dash = leaderboardText(QStringLiteral("\u2013"), 16, QFont::Normal, InkLevel::label3);
            dash->setObjectName(QStringLiteral("haveNameDash"));
            // The boxes give way on a narrow sheet, never the dash between them.
            dash->setSizePolicy(QSizePolicy::Fixed, dash->sizePolicy().verticalPolicy());
            Accessibility::setHidden(dash);
            boxRow->addWidget(dash, 0, Qt::AlignVCenter);
        }
        // Counts from one for the listener: index 1 of 3 boxes is announced with "2" and "3".
        const QString label = t(T::haveBoxA11y, { QString::number(i + 1), QString::number(values.size()) });
        // The placeholder is one middle dot per expected character, so a group of four shows four
        // dots. An index without a known length gives 0 and so an empty placeholder.
        auto* box = new StageTextField(label, QString(sizes.value(i), QChar(0x00B7)),
            Binding<QString>(
                [state, i]() {
                    // The box may ask for its text after the state has gone, and then reads as
                    // empty. An index beyond the parts is empty as well.
                    if (!state)
                        return QString();
                    const HaveNameDraft& now = state->haveName();
                    return (now.mode == HaveNameDraft::Mode::key ? now.key : now.code).value(i);
                },
                [state, self, fields, i](const QString& typed) {
                    if (!state)
                        return;
                    int focus = i;
                    // fill() cleans the input, spreads it from box i onwards and returns the box
                    // where typing should go on. The function writes to a local by reference, so
                    // it has to run inside editHaveName(), before focus is read below.
                    state->editHaveName([&](HaveNameDraft& draft) { focus = draft.fill(typed, i); });
                    // Read again after the edit, since the values taken at build time are out of
                    // date by now.
                    const HaveNameDraft& now = state->haveName();
                    // Below, a box is written only when its text differs from its part. Setting a
                    // line edit's text moves its cursor to the end, which would disturb a user who
                    // corrects a character in the middle.
                    const QStringList parts = now.mode == HaveNameDraft::Mode::key ? now.key : now.code;
                    // The boxes show the parts as cleaned and spread.
                    for (int k = 0; k < fields->size() && k < parts.size(); ++k)
                        if (StageTextField* field = fields->at(k))
                            if (auto* edit = qobject_cast<QLineEdit*>(field->face()); edit && edit->text() != parts[k])
                                edit->setText(parts[k]);
                    // Kept in the host and not in the boxes, because filling the last gap changes
                    // shownKey() and a rebuild replaces them all. The end of this method gives the
                    // focus back from here.
                    if (self)
                        self->haveNameFocus_ = focus;
                    // An index past the last box moves no focus, so the user stays where the
                    // typing ended.
                    if (focus < fields->size())
                        if (StageTextField* field = fields->at(focus))
                            field->setFocus();
                }),
            true, true, submit);
        box->setObjectName(QStringLiteral("part%1").arg(i));
        // The key mode has more boxes than the code mode, so each one is narrower to fit the row.
        box->setFixedWidth(byKey ? 64 : 86);
        fields->append(box);
        boxRow->addWidget(box, 0, Qt::AlignVCenter);
    }
    boxRow->addStretch(1);
    column.add(boxes, 20);

    if (d.error) {
        auto* error = new LeaderboardErrorLine(f.errorText(*d.error));
        error->setObjectName(QStringLiteral("haveNameError"));
        column.add(error, 10);
    }

    // Does the same as the tab bar above it: it names the other way to link and switches to it
    // through setMode(), which also clears the error.
    auto* alternative = new LeaderboardLink(t(byKey ? T::haveKeyAlt : T::haveCodeAlt), 11.5,
        LeaderboardLink::Look::secondary, [setMode, byKey]() {
            setMode(byKey ? HaveNameDraft::Mode::code : HaveNameDraft::Mode::key);
        });
    alternative->setObjectName(QStringLiteral("haveNameSwitch"));
    // The whole width, its text centred.
    alternative->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column.add(alternative, 14);

    QWidget* buttonRow = hbox(8);
    QHBoxLayout* row = hboxLayout(buttonRow);
    const auto close = [state]() {
        // Tests that a sheet is still open, so a second press while it is closing does not set the
        // state again.
        if (state && state->sheet())
            state->setSheet(std::nullopt);
    };
    auto* back = new PushButton(t(UIStrings::Common::buttonBack), std::nullopt, PushButtonKind::standard, true, std::nullopt, close);
    back->setObjectName(QStringLiteral("haveNameBack"));
    row->addWidget(back);
    // The row's spacing on both sides of the spacer (a box layout puts none
    // next to a spacer item): 16 points however tight.
    row->addSpacing(row->spacing());
    row->addStretch(1);
    // The spinner is added only while a link is on its way. It needs no handling of its own
    // afterwards, because the in-flight flag is part of shownKey().
    if (d.inFlight)
        row->addWidget(new StageSpinner(t(T::haveLink)), 0, Qt::AlignVCenter);
    auto* link = new PushButton(t(T::haveLink), std::nullopt, PushButtonKind::primary, true, std::nullopt, submit);
    link->setObjectName(QStringLiteral("linkThisMac"));
    // The disabled button shows what submit() partly enforces itself: no second request while one
    // is in flight.
    link->setEnabled(d.isComplete() && !d.inFlight);
    row->addWidget(link);
    column.add(buttonRow, 18);

    // Six key boxes with their dashes are wider than the sheet's content
    // (488 against 472 points): the row reaches out into the frame's side
    // padding, centred, while every other element keeps the content's width,
    // so no box is clipped and the steps wrap within their own width.
    const QMargins padding = LeaderboardSheetFrame::padding;
    const int available = width(sheet_) - padding.left() - padding.right();
    // With 488 points of boxes and 472 available, (488 - 472 + 1) / 2 gives 8 on each side. The
    // added 1 rounds an odd excess up: 489 gives 9. A row that fits gives 0, and the smaller side
    // padding is the upper limit, so the row does not leave the frame.
    const int overhang = std::clamp((boxes->minimumSizeHint().width() - available + 1) / 2, 0, std::min(padding.left(), padding.right()));
    auto* frame = new LeaderboardSheetFrame(width(sheet_), column.widget);
    if (overhang > 0) {
        // The frame's side padding shrinks by the overhang and insetAllBut() gives the same amount
        // back to the other elements. The two must use one value, or those elements would shift
        // against the sheets that have no overhang.
        frame->layout()->setContentsMargins(padding.left() - overhang, padding.top(), padding.right() - overhang, padding.bottom());
        insetAllBut(column.layout, boxes, overhang);
    }
    layout->addWidget(frame);
    defaultAction = submit; // does nothing until every box is full
    cancelAction = close;
    // No box takes the focus on opening; over a rebuild the user's box
    // keeps it.
    if (haveNameFocus_ && *haveNameFocus_ < fields->size())
        fields->at(*haveNameFocus_)->setFocus();
}

void LeaderboardSheetHost::buildMoveCode(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    const StridelogTheme theme = environment().theme();
    QPointer<LeaderboardScreenState> state = state_;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SheetColumn column;

    title = t(T::moveTitle, { playerName(*state_) });
    column.add(new SheetHeader(title, std::nullopt, nullptr));

    // Without a link code the text is empty and secondsLeft() is 0 too, so the sheet opens in its
    // expired form, where a new code can be requested.
    const QString code = state_->linkCode() ? state_->linkCode()->code : QString();
    auto* codeText = new MoveCodeText(code, theme);
    // The visible text has dashes and wide spacing; the spoken form replaces it so that the groups
    // are read one after another.
    codeText->setAccessibleName(t(T::moveCodeA11y, { spokenCode(code) }));
    column.add(codeText, 22);

    // The countdown: a bar and the time left while valid, else one line.
    QWidget* countdown = hbox(10);
    countdown->setObjectName(QStringLiteral("moveCountdown"));
    QHBoxLayout* countdownRow = hboxLayout(countdown);
    countdownRow->addStretch(1);
    const int64_t left = secondsLeft(state_->linkCode(), state_->now());
    // The bar is full at 900 seconds, which is 15 minutes: 450 seconds left fill half of it. A
    // code valid for longer would start above 1.
    auto* bar = new LinearProgress(double(left) / 900.0, ThemeToken::pointer, 4, t(T::moveValid, { f.countdown(left) }));
    bar->setObjectName(QStringLiteral("moveBar"));
    bar->setFixedWidth(140);
    Accessibility::setHidden(bar); // the text beside it reads the time left
    countdownRow->addWidget(bar, 0, Qt::AlignVCenter);
    // The bar, the time and the expired line are all created in either case. showSecondsLeft_
    // decides which of them are visible, so expiry needs no rebuild.
    TextView* valid = new CountdownText(t(T::moveValid, { f.countdown(left) }));
    valid->setObjectName(QStringLiteral("moveValid"));
    countdownRow->addWidget(valid, 0, Qt::AlignVCenter);
    TextView* expired = leaderboardText(t(T::moveExpired), 12, QFont::Normal, InkLevel::label2);
    expired->setObjectName(QStringLiteral("moveExpired"));
    countdownRow->addWidget(expired, 0, Qt::AlignVCenter);
    countdownRow->addStretch(1);
    column.add(countdown, 10);
    QPointer<MoveCodeText> shownCode = codeText;
    QPointer<LinearProgress> shownBar = bar;
    QPointer<TextView> shownValid = valid;
    QPointer<TextView> shownExpired = expired;
    // Used by the first display below and by each tick after it. build() does not clear this
    // function, so it may outlive the widgets it was made for; the guarded pointers then make each
    // step do nothing. The format is captured by value for the same reason.
    showSecondsLeft_ = [f, shownCode, shownBar, shownValid, shownExpired](int64_t seconds) {
        const bool isValid = seconds > 0;
        if (shownCode)
            shownCode->setDimmed(!isValid);
        if (shownBar) {
            shownBar->setValue(double(seconds) / 900.0);
            shownBar->setVisible(isValid);
        }
        if (shownValid) {
            shownValid->setText(f.localizer(T::moveValid, { f.countdown(seconds) }));
            shownValid->setVisible(isValid);
        }
        if (shownExpired)
            shownExpired->setVisible(!isValid);
    };
    // Sets the first visible state at once. Without this call the expired line would stand beside
    // a valid countdown until the first tick.
    showSecondsLeft_(left);

    auto* steps = new QWidget;
    auto* stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(0, 0, 0, 0);
    stepsColumn->setSpacing(9);
    stepsColumn->addWidget(new SheetStep(1, t(T::moveStep1)));
    stepsColumn->addWidget(new SheetStep(2, t(T::moveStep2)));
    stepsColumn->addWidget(new SheetStep(3, t(T::moveStep3)));
    column.add(steps, 18);

    const auto finish = [state]() {
        if (state)
            state->finishMoveCode();
    };
    QWidget* buttonRow = hbox(8);
    QHBoxLayout* row = hboxLayout(buttonRow);
    auto* renew = new PushButton(t(T::moveNew), std::nullopt, PushButtonKind::standard, true, std::nullopt, [state]() {
        // Without services there is nobody to ask, and the old code stays on show.
        if (!state || !state->intents())
            return;
        // The task runs on by itself after the handle is dropped. When it brings another code,
        // shownKey() differs, which is what calls for a new build of the sheet and its countdown.
        QCoro::Task<void> renewing = state->renewLinkCode();
        Q_UNUSED(renewing);
    });
    renew->setObjectName(QStringLiteral("moveNew"));
    row->addWidget(renew);
    // The flexible space keeps the row's spacing on both sides.
    row->addSpacing(row->spacing());
    row->addStretch(1);
    auto* done = new PushButton(t(T::done), std::nullopt, PushButtonKind::primary, true, std::nullopt, finish);
    done->setObjectName(QStringLiteral("moveDone"));
    row->addWidget(done);
    column.add(buttonRow, 18);

    layout->addWidget(new LeaderboardSheetFrame(width(sheet_), column.widget));
    defaultAction = finish;
    // Escape and the window's close button dismiss the sheet, as any sheet is
    // dismissed: only Done puts the code away and reads the account.
    cancelAction = [state]() {
        if (state)
            state->setSheet(std::nullopt);
    };
    // Ticks each second while the code is valid; a new code builds the
    // sheet again and so starts it afresh.
    if (left > 0)
        countdown_.start();
}

void LeaderboardSheetHost::buildMoved(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SheetColumn column;

    // The new computer by its family; an unknown one stays unnamed.
    const QString moved = state_->movedFamily() ? LeaderboardSettingsLines::familyName(*state_->movedFamily(), f) : QString();
    title = t(T::movedTitle, { playerName(*state_), moved });
    // The badge is handed to the header, which is the only sheet header here with a lede and a
    // mark.
    column.add(new SheetHeader(title, t(T::movedLede), new CheckBadge));

    auto* option = new OptionBox;
    option->setObjectName(QStringLiteral("movedOption"));
    auto* optionColumn = new QVBoxLayout(option);
    optionColumn->setContentsMargins(14, 12, 14, 12);
    optionColumn->setSpacing(2);
    // Reads and writes the choice in the state, not in the widget. It therefore survives a
    // rebuild, which each change causes because shownKey() includes it.
    auto* remove = new StridelogCheckbox(t(T::movedRemove), std::nullopt, std::nullopt,
        Binding<bool>([state]() { return state && state->removeAfterMove(); },
            [state](const bool& on) {
                if (state)
                    state->setRemoveAfterMove(on);
            }),
        true);
    remove->setObjectName(QStringLiteral("movedRemove"));
    optionColumn->addWidget(remove);
    // Names this computer's family, not the new one's from the title, since this is the computer
    // the option would remove.
    TextView* sub = leaderboardText(t(T::movedRemoveSub, { LeaderboardSettingsLines::familyName(state_->thisMacFamily(), f) }),
        11.5, QFont::Normal, InkLevel::label2);
    auto* subRow = new QWidget;
    auto* subLayout = new QHBoxLayout(subRow);
    subLayout->setContentsMargins(24, 0, 0, 0);
    subLayout->addWidget(sub, 1);
    optionColumn->addWidget(subRow);
    column.add(option, 18);

    // Done goes through finishMoved(), while cancelAction below merely closes the sheet. Return
    // therefore does more than Escape.
    const auto finish = [state]() {
        if (state)
            state->finishMoved();
    };
    QWidget* buttonRow = hbox(8);
    QHBoxLayout* row = hboxLayout(buttonRow);
    // The flexible space keeps the row's 8 before Done.
    addFlexibleSpace(row, 0);
    auto* done = new PushButton(t(T::done), std::nullopt, PushButtonKind::primary, true, std::nullopt, finish);
    done->setObjectName(QStringLiteral("movedDone"));
    row->addWidget(done);
    column.add(buttonRow, 18);

    layout->addWidget(new LeaderboardSheetFrame(width(sheet_), column.widget));
    defaultAction = finish;
    cancelAction = [state]() {
        if (state)
            state->setSheet(std::nullopt);
    };
}

void LeaderboardSheetHost::buildReport(QVBoxLayout* layout)
{
    AccountSheets::buildReport(*this, layout);
}

// ---- Settings pane

LeaderboardSettingsPane::LeaderboardSettingsPane(LeaderboardScreenState* state, AlertPresenter alerts, QWidget* parent)
    : LeaderboardPanel(state, parent)
    , alerts_(std::move(alerts))
    , presenter_(new LeaderboardSheetPresenter(state, this))
{
    // Joining or linking from the pane brings a player whose computers the
    // pane has not loaded; leaving takes them away.
    if (state && state->model())
        QObject::connect(state->model(), &LeaderboardState::playerChanged, this, [this]() { joinedMayHaveChanged(); });
}

void LeaderboardSettingsPane::showEvent(QShowEvent* event)
{
    // The base class handles the event first, so the panel is in its shown state when the refresh
    // begins. Each showing asks again, because the account may have changed elsewhere meanwhile.
    LeaderboardPanel::showEvent(event);
    refresh();
}

LeaderboardSettingsPane::~LeaderboardSettingsPane()
{
    // The running refresh shares the flag, so it can still read it after the pane has been
    // destroyed and stop by itself.
    cancelRefresh();
}

void LeaderboardSettingsPane::hideEvent(QHideEvent* event)
{
    LeaderboardPanel::hideEvent(event);
    // An empty value marks the pane as not shown: joinedMayHaveChanged() then ignores changes of
    // the player until the next showing refreshes anyway.
    refreshedJoined_.reset();
    // The pane is gone: what its refresh would still ask or store is not wanted.
    cancelRefresh();
}

void LeaderboardSettingsPane::cancelRefresh()
{
    // Raises the flag for the refresh that holds it, then lets go of this side's share. With no
    // refresh recorded it does nothing, so it may be called repeatedly.
    if (refreshCancelled_)
        *refreshCancelled_ = true;
    refreshCancelled_.reset();
}

void LeaderboardSettingsPane::joinedMayHaveChanged()
{
    // Refreshes only when the joined side differs from the one last refreshed for. Last refreshed
    // without a player and now joined: refresh. A mere rename leaves the side the same, and
    // nothing is loaded.
    if (!refreshedJoined_ || !state_ || !state_->model() || state_->model()->isJoined() == *refreshedJoined_)
        return;
    refresh();
}

void LeaderboardSettingsPane::refresh()
{
    if (!state_)
        return;
    // Stored before the refresh starts, so a player change reported while it runs is compared with
    // the current side and does not start another refresh.
    refreshedJoined_ = state_->model() && state_->model()->isJoined();
    // A refresh for the other side of a join or a leave is over.
    cancelRefresh();
    // Each refresh gets a new flag. Setting the old one back to false would revive the refresh
    // that was just cancelled.
    refreshCancelled_ = std::make_shared<bool>(false);
    QCoro::Task<void> refreshing = state_->refreshSettings(refreshCancelled_);
    Q_UNUSED(refreshing);
}

QString LeaderboardSettingsPane::shownKey() const
{
    if (!state_)
        return QString();
    QString key = sheetErrorKey(state_->settingsError());
    if (const LeaderboardState* model = state_->model()) {
        // The hidden flag belongs here because the switch in the player section shows it.
        if (model->player())
            key += model->player()->name + model->player()->tag + QString::number(model->player()->hidden);
        // A new post time changes the line under the posting switch. The raw seconds are used, so
        // even two posts in the same minute give different keys.
        if (model->lastPostAt())
            key += QString::number(model->lastPostAt()->secondsSinceReference);
        key += QString::number(int(model->recoveryKeyStatus().value_or(RecoveryKeyStatus::notStored)));
    }
    if (state_->me())
        key += QString::fromUtf8(state_->me()->toJson());
    // The rename editor follows its draft itself: only its opening and
    // closing build the pane again.
    if (state_->rename())
        key += QStringLiteral("R");
    return key;
}

// ---- The pane's lines

QList<LinkedDevice> LeaderboardSettingsLines::sortedDevices(QList<LinkedDevice> devices)
{
    // This computer first, then by link day; an unknown link day counts as
    // the distant past; equal keys keep the service's order.
    std::stable_sort(devices.begin(), devices.end(), [](const LinkedDevice& a, const LinkedDevice& b) {
        // Pairs compare by their first part and then by the second. This computer is (0, its day)
        // and comes first; another with no link day is (1, minus infinity) and so comes before one
        // linked on a known day.
        const auto key = [](const LinkedDevice& d) {
            return std::pair(d.isThisMac ? 0 : 1,
                d.linkedAt ? d.linkedAt->secondsSinceReference : -std::numeric_limits<double>::infinity());
        };
        return key(a) < key(b);
    });
    return devices;
}

QString LeaderboardSettingsLines::deviceDetail(const LinkedDevice& device, const LeaderboardFormat& format)
{
    // Without a link day the line says only what is known, never "Linked ,".
    if (!device.linkedAt) {
        // Two optional values give four texts: with or without a link day, each with or without a
        // last post. Each has its own string, since a sentence with a gap could not be translated
        // well.
        if (device.lastPostAt)
            return format.localizer(T::macRowUndated, { format.time(*device.lastPostAt) });
        return format.localizer(T::macRowUndatedNever);
    }
    const QString linked = format.dayText(*device.linkedAt);
    if (device.lastPostAt)
        return format.localizer(T::macRow, { linked, format.time(*device.lastPostAt) });
    return format.localizer(T::macRowNever, { linked });
}

QString LeaderboardSettingsLines::deviceSymbol(const QString& modelFamily)
{
    // Compares the whole name, so "MacBook Air" gives the laptop and "iMac", an empty name or a
    // family not listed here gives the desktop.
    return modelFamily == u"MacBook Pro" || modelFamily == u"MacBook Air" ? QStringLiteral("laptopcomputer")
                                                                          : QStringLiteral("desktopcomputer");
}

namespace {

bool isGeneralFamily(const QString& modelFamily)
{
    // Blank names count as general too, so "  " is treated like a missing family. Trimming is done
    // only for the test; a specific name is shown as it was received.
    const QString trimmed = modelFamily.trimmed();
    return trimmed.isEmpty() || ModelFamily::fromRawValue(trimmed) == ModelFamily(ModelFamily::mac);
}

} // namespace

QString LeaderboardSettingsLines::familyName(const QString& modelFamily, const LeaderboardFormat& format)
{
    // For use inside a sentence; familyTitle() is the form for the start of a title.
    return isGeneralFamily(modelFamily) ? format.localizer(T::macFamilyGeneric) : modelFamily;
}

QString LeaderboardSettingsLines::familyTitle(const QString& modelFamily, const LeaderboardFormat& format)
{
    // A family the service names stays as written ("iMac"); only the
    // general word standing in for it begins a title with a capital.
    if (!isGeneralFamily(modelFamily))
        return modelFamily;
    QString name = format.localizer(T::macFamilyGeneric);
    // An empty translation has no first character to change, so it is returned as it is.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString LeaderboardSettingsLines::removeTitle(const LinkedDevice& device, const LeaderboardFormat& format)
{
    // The separate title is used only when both hold: this computer and no specific family. With a
    // family such as "iMac" this computer is named like any other.
    if (device.isThisMac && isGeneralFamily(device.modelFamily))
        return format.localizer(T::removeAlertTitleThis);
    return format.localizer(T::removeAlertTitle, { familyTitle(device.modelFamily, format) });
}

QString LeaderboardSettingsLines::postDetail(
    std::optional<Instant> lastPostAt, bool isPostPending, const LeaderboardFormat& format)
{
    // While a post is pending the time of the last one is withheld and the line reads as if
    // nothing had been posted yet.
    if (lastPostAt && !isPostPending)
        return format.localizer(T::settingsPostSub, { format.time(*lastPostAt) });
    return format.localizer(T::settingsPostSubNever);
}

QString LeaderboardSettingsLines::moveDetail(const LeaderboardFormat& format)
{
    // The same 15 is given to the second step of the have-name sheet, so the two texts have to be
    // changed together.
    return format.localizer(T::moveRowSub, { format.duration(15) });
}

QString LeaderboardSettingsLines::leaveDetail(
    const PlayerSummary& player, const std::optional<MeAnswer>& me, const LeaderboardFormat& format)
{
    // Before the account is loaded, or when it lists no devices, the count is 1, standing for this
    // computer. The number is passed apart from the arguments so that the localizer can choose the
    // right plural.
    const int64_t count = me && !me->devices.isEmpty() ? me->devices.size() : 1;
    return format.localizer(T::leaveRowSub,
        { player.name + QStringLiteral(" #") + player.tag, format.localizer(T::macsCount, {}, count) });
}

namespace {

// A fixed-size tile holding a symbol on the track colour.
class PaneDeviceTile final : public EnvironmentWidget {
public:
    explicit PaneDeviceTile(QString symbol)
        : symbol_(std::move(symbol))
    {
        setObjectName(QStringLiteral("deviceIcon"));
        setFixedSize(28, 28);
        // The family beside it names the computer.
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        p.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 7), theme.control(ControlToken::track));
        // The 14-point symbol is centred in the 28-point tile: (28 - 14) / 2 is 7 on each side.
        Symbols::paint(p, QRectF(7, 7, 14, 14), symbol_, theme.ink(InkLevel::label2));
    }

private:
    QString symbol_;
};

// A symbol in the secondary ink, never announced.
class PaneSymbolMark final : public EnvironmentWidget {
public:
    PaneSymbolMark(QString symbol, double points)
        : symbol_(std::move(symbol))
        , points_(points)
    {
        setObjectName(QStringLiteral("symbolMark"));
        // One point is left free on each side for smooth edges: a symbol of 11 points gets a
        // widget of 13 and is painted from 1 to 12.
        setFixedSize(int(points + 2), int(points + 2));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(p, QRectF(1, 1, points_, points_), symbol_, environment().theme().ink(InkLevel::label2));
    }

private:
    QString symbol_;
    double points_;
};

QWidget* paneRow(const std::vector<QWidget*>& items, QMargins margins, int spacing, int stretchIndex)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(margins);
    h->setSpacing(spacing);
    // The item at stretchIndex takes the spare width and the others keep their own. An index of -1
    // matches none, which suits a group of buttons.
    for (std::size_t i = 0; i < items.size(); ++i)
        h->addWidget(items[i], int(i) == stretchIndex ? 1 : 0, Qt::AlignVCenter);
    return row;
}

QWidget* paneColumn(const std::vector<QWidget*>& items, int spacing, const QString& accessibleName)
{
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    for (QWidget* item : items)
        v->addWidget(item);
    // The lines of a row are read together, once.
    readAsOneElement(column, accessibleName);
    return column;
}

} // namespace

void LeaderboardSettingsPane::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    if (!state_)
        return;
    // As in the sheets, the key is taken before the widgets are built, so it describes exactly
    // what they were made from.
    shownKey_ = shownKey();
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    QPointer<LeaderboardSettingsPane> self(this);
    const LeaderboardState* model = state_->model();
    // Without a player the pane offers only joining and linking, then returns. Everything below
    // may therefore rely on a model with a player.
    if (!model || !model->player()) {
        auto* have = new StageButton(t(T::joinHave), false, [state]() {
            if (state)
                state->startHaveName(HaveNameDraft::Mode::code);
        });
        auto* join = StageButton::prominent(t(T::settingsOffJoin), false, false, [state]() {
            if (state)
                state->startJoin();
        });
        auto* trailing = paneRow({ have, join }, QMargins(), 8, -1);
        layout->addWidget(new StageSection(std::nullopt, t(T::settingsOffFoot),
            { new StageRow(t(T::settingsOffRow), t(T::settingsOffRowSub), std::nullopt, trailing) }));
        layout->addStretch(1);
        return;
    }
    // Valid while the pane is being built. The buttons and switches below do not capture it but
    // ask the state again when used, as the player may have changed or gone by then.
    const PlayerSummary& player = *model->player();
    // What went wrong last in this pane, else a pause of the player's posts.
    if (const std::optional<LeaderboardError>& error = state_->settingsError()) {
        // A blocked player gets the stronger tone, as posting stays paused; other errors are plain
        // information.
        layout->addWidget(new Notice(f.errorText(*error),
            error->errorCase() == LeaderboardError::Case::blocked ? BannerTone::warning : BannerTone::info));
    } else if (model->lastError() && model->lastError()->errorCase() == LeaderboardError::Case::blocked) {
        auto* paused = new Notice(f.errorText(*model->lastError()), BannerTone::warning);
        paused->setObjectName(QStringLiteral("pausedNotice"));
        layout->addWidget(paused);
    }
    if (state_->me() && state_->me()->nameLockedUntil)
        layout->addWidget(new Notice(t(T::noteReset, { f.dayAndMonth(DayKey(*state_->me()->nameLockedUntil, f.calendar)) }),
            BannerTone::info));

    // Player.
    std::vector<QWidget*> playerRows;
    // While a draft exists the editor replaces the name row. shownKey() notes only that a draft is
    // there, so typing does not rebuild the editor under the user's cursor.
    if (const std::optional<RenameDraft>& draft = state_->rename()) {
        // The rename editor in place of the name row; it follows the draft
        // in place.
        Q_UNUSED(draft);
        auto* editor = new RenameEditor(state_, player, f);
        renameField_ = qobject_cast<QLineEdit*>(editor->field()->face());
        playerRows.push_back(editor);
    } else {
        auto* monogram = new PlayerMonogram(player.name, true, 32);
        monogram->setObjectName(QStringLiteral("playerMonogram"));
        // One line, cut in its middle; the tag's digits on one advance.
        auto* nameLine = new PlayerNameView(player.name, player.tag, 14, QFont::DemiBold);
        nameLine->setObjectName(QStringLiteral("playerName"));
        auto* caption = leaderboardText(t(T::settingsNameCaption, { player.tag }), 11.5, QFont::Normal, InkLevel::label2);
        // The two lines are read as one element, so the spoken name, which includes the tag, is
        // put together with the caption here.
        auto* texts = paneColumn({ nameLine, caption }, 1,
            t(T::playerA11y, { player.name, player.tag }) + QStringLiteral(", ") + caption->text());
        texts->setObjectName(QStringLiteral("playerText"));
        auto* edit = new StageButton(t(T::settingsNameEdit), false, [state]() {
            if (!state || !state->model())
                return;
            // The draft starts from the name at the moment of the click, not from the one this
            // button was built with.
            RenameDraft draft;
            draft.text = state->model()->player() ? state->model()->player()->name : QString();
            state->setRename(draft);
        });
        edit->setObjectName(QStringLiteral("renameEdit"));
        playerRows.push_back(paneRow({ monogram, texts, edit }, QMargins(12, 10, 12, 10), 12, 1));
    }
    playerRows.push_back(new StageDivider);
    {
        auto* shows = new StridelogSwitch(Binding<bool>([state]() {
            // The switch says "shown" and the player stores "hidden", so the value is inverted.
            // With no state or player it reads off.
            return state && state->model() && state->model()->player() && !state->model()->player()->hidden;
        },
            [state](const bool& on) {
                if (!state || !state->intents())
                    return;
                // Clears the error of an earlier action first, so that an error seen afterwards
                // belongs to this one. It comes after the test for services: without them the old
                // error stays.
                state->setSettingsError(std::nullopt);
                QCoro::Task<void> setting = state->setShowsName(on);
                Q_UNUSED(setting);
            }));
        shows->setObjectName(QStringLiteral("showNameSwitch"));
        playerRows.push_back(
            new StageRow(t(T::settingsShowName), t(T::settingsShowNameSub, { t(T::rowHidden) }), std::nullopt, shows));
    }
    playerRows.push_back(new StageDivider);
    {
        // Posting from this computer: turning it off always asks first.
        auto* posting = new StridelogSwitch(Binding<bool>([]() { return true; },
            [self](const bool& on) {
                // The getter is constantly true, since posting is on as long as this row exists.
                // The only change worth handling is therefore off, and setPosting() rebuilds the
                // pane so that the switch reads on again.
                if (self && !on)
                    self->setPosting(false);
            }));
        posting->setObjectName(QStringLiteral("postSwitch"));
        auto* row = new StageRow(t(T::settingsPost),
            LeaderboardSettingsLines::postDetail(model->lastPostAt(), model->isPostPending(), f), std::nullopt, posting);
        row->setObjectName(QStringLiteral("postRow"));
        playerRows.push_back(row);
    }
    layout->addWidget(new StageSection(t(T::settingsPlayerHeader), std::nullopt, playerRows));

    // The computers in this name.
    const QList<LinkedDevice> devices
        = LeaderboardSettingsLines::sortedDevices(state_->me() ? state_->me()->devices : QList<LinkedDevice>());
    // Before the account has been loaded the list is empty and the whole section is left out,
    // header included.
    if (!devices.isEmpty()) {
        std::vector<QWidget*> rows;
        for (const LinkedDevice& device : devices) {
            // Dividers go between rows, so none is added before the first: three devices give two.
            if (!rows.empty())
                rows.push_back(new StageDivider);
            const QString familyTitle = LeaderboardSettingsLines::familyTitle(device.modelFamily, f);
            auto* family = leaderboardText(familyTitle, 13);
            family->setObjectName(QStringLiteral("deviceFamily"));
            auto* detail = leaderboardText(LeaderboardSettingsLines::deviceDetail(device, f), 11.5, QFont::Normal,
                InkLevel::label2);
            detail->setObjectName(QStringLiteral("deviceDetail"));
            auto* texts = paneColumn({ family, detail }, 1, familyTitle + QStringLiteral(", ") + detail->text());
            texts->setObjectName(QStringLiteral("deviceText"));
            QWidget* trailing = nullptr;
            // This computer leaves through "Post from this computer"; the
            // others each have their removal.
            if (device.isThisMac) {
                trailing = leaderboardText(t(T::macThisMac), 11.5, QFont::DemiBold, InkLevel::label2);
            } else {
                // The device is captured by value because the sorted list is local to this build
                // and is gone when the button is pressed.
                trailing = new StageButton(t(T::macRemove), false, [self, device]() {
                    if (self)
                        self->confirmRemove(device);
                });
                trailing->setObjectName(QStringLiteral("removeDevice"));
            }
            QWidget* row = paneRow({ new PaneDeviceTile(LeaderboardSettingsLines::deviceSymbol(device.modelFamily)), texts,
                                      trailing },
                QMargins(12, 7, 12, 7), 12, 1);
            row->setObjectName(QStringLiteral("deviceRow"));
            rows.push_back(row);
        }
        auto* section = new StageSection(t(T::macsHeader), t(T::macsFooter), rows);
        section->setObjectName(QStringLiteral("devicesSection"));
        layout->addWidget(section);
    }

    // Moving and the recovery key.
    {
        auto* move = new StageButton(t(T::moveButton), false, [state]() {
            if (state)
                state->requestLinkCode();
        });
        move->setObjectName(QStringLiteral("moveButton"));
        auto* moveRow = new StageRow(t(T::moveRow), LeaderboardSettingsLines::moveDetail(f), std::nullopt, move);
        moveRow->setObjectName(QStringLiteral("moveRow"));
        // What this computer's copy of the key is worth.
        const UIString& keyDetail = model->recoveryKeyStatus() == RecoveryKeyStatus::rotatedElsewhere ? T::keyRowSubStale
            : model->recoveryKeyStatus() == RecoveryKeyStatus::notStored                            ? T::keyRowSubNone
                                                                                                    : T::keyRowSub;
        std::vector<QWidget*> keyButtons;
        // Only a copy kept here can be shown.
        if (model->hasStoredRecoveryKey()) {
            auto* show = new StageButton(t(T::keyShow), false, [state]() {
                if (!state || !state->intents())
                    return;
                QCoro::Task<void> showing = state->showStoredRecoveryKey();
                Q_UNUSED(showing);
            });
            show->setObjectName(QStringLiteral("showKey"));
            keyButtons.push_back(show);
        }
        auto* newKey = new StageButton(t(T::keyNew), false, [self]() {
            if (self)
                self->confirmNewKey();
        });
        newKey->setObjectName(QStringLiteral("newKey"));
        keyButtons.push_back(newKey);
        auto* keyRow = new StageRow(t(T::keyRow), t(keyDetail), std::nullopt, paneRow(keyButtons, QMargins(), 8, -1));
        keyRow->setObjectName(QStringLiteral("keyRow"));
        layout->addWidget(new StageSection(t(T::moveHeader), std::nullopt, { moveRow, new StageDivider, keyRow }));
    }

    // Leaving, with what is sent and a link to the privacy policy.
    {
        auto* leave = new StageButton(t(T::leaveButton), true, [self]() {
            if (self)
                self->confirmLeave();
        });
        leave->setObjectName(QStringLiteral("leaveButton"));
        auto* leaveRow
            = new StageRow(t(T::leaveRow), LeaderboardSettingsLines::leaveDetail(player, state_->me(), f), std::nullopt, leave);
        leaveRow->setObjectName(QStringLiteral("leaveRow"));
        auto* section = new StageSection(t(T::leaveHeader), std::nullopt, { leaveRow });
        const StridelogTheme theme = environment().theme();
        const QUrl privacy = StridelogCoreConfiguration::shipped().privacyPolicyURL;
        // Rich text needs each plain piece escaped, or a "<" or "&" in a translation would be read
        // as markup. The arg() call belongs to the second literal only, so a percent sign in the
        // translated sentence before it is not taken for a placeholder.
        auto* foot = new QLabel(orv::ORVRichText::escaped(t(T::leaveFoot)) + QStringLiteral(" <a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
                .arg(privacy.toString(QUrl::FullyEncoded).toHtmlEscaped(), theme.palette().accentInk.name(),
                    t(UIStrings::Settings::aboutPrivacyTitle).toHtmlEscaped()));
        foot->setObjectName(QStringLiteral("leaveFoot"));
        foot->setWordWrap(true);
        foot->setTextFormat(Qt::RichText);
        // With external links off, QLabel emits linkActivated instead of opening the address
        // itself, and the connection below depends on that signal.
        foot->setOpenExternalLinks(false);
        foot->setContentsMargins(2, 0, 2, 0);
        foot->setFont(orv::ORVFonts::system(11.5, QFont::Normal));
        // The label is not one of the themed text views, so its colour is set by hand. The ink is
        // fixed here until the next build.
        QPalette colours = foot->palette();
        colours.setColor(QPalette::WindowText, theme.ink(InkLevel::label2));
        foot->setPalette(colours);
        // The pane opens the link itself, through the router.
        QObject::connect(foot, &QLabel::linkActivated, this, [self](const QString& link) {
            if (self && self->environment().router)
                self->environment().router->route(Route::openURL(QUrl(link)));
        });
        auto* column = new QWidget;
        auto* v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        v->addWidget(section);
        v->addWidget(foot);
        layout->addWidget(column);
    }

    // The terms: a row that is one link.
    {
        auto* r = new LinkRow([self]() {
            if (self)
                self->environment().router->route(Route::openURL(termsAddress()));
        });
        r->setObjectName(QStringLiteral("termsRow"));
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        auto* arrow = new PaneSymbolMark(QStringLiteral("arrow.up.right"), 11);
        h->addWidget(new StageRow(t(T::settingsTerms), t(T::settingsTermsSub), std::nullopt, arrow));
        // The row takes the focus as a whole, so it carries the name itself.
        r->setAccessibleName(t(T::settingsTerms));
        layout->addWidget(new StageSection(std::nullopt, std::nullopt, { r }));
    }
    layout->addStretch(1);
}

QUrl LeaderboardSettingsPane::termsAddress()
{
    // The terms sit beside the privacy policy, always over https.
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    // Only the host is taken over from the privacy policy's address. Its path, query and port are
    // dropped, so the terms must be served by the same host on the standard port.
    address.setHost(StridelogCoreConfiguration::shipped().privacyPolicyURL.host());
    address.setPath(QStringLiteral("/terms/"));
    return address;
}

void LeaderboardSettingsPane::confirmLeave()
{
    if (!state_ || !alerts_)
        return;
    const LeaveAlertText texts(*state_, format());
    AlertRequest request;
    request.style = AlertRequest::Style::warning;
    // The texts are worked out before the alert opens, so they describe the state at the moment of
    // asking.
    request.title = texts.title;
    request.message = texts.message;
    request.buttons = { texts.confirm, format().localizer(T::cancel) };
    // Leaving erases the player on the service: Return and Escape cancel.
    request.destructive = 0;
    // The numbers are positions in the list of buttons: 0 confirms, 1 cancels. Reordering the
    // buttons would also mean changing the comparison with 0 below.
    request.cancel = 1;
    // With nothing to leave through, nothing is started and the error the
    // pane shows stays.
    if (alerts_(request) != 0 || !state_ || !state_->intents())
        return;
    // Reached only after a confirmation and with services present. The old error goes first, so
    // what the pane shows next comes from leaving.
    state_->setSettingsError(std::nullopt);
    QCoro::Task<void> leaving = state_->leave();
    Q_UNUSED(leaving);
}

void LeaderboardSettingsPane::confirmNewKey()
{
    if (!state_ || !alerts_)
        return;
    const Localizer& t = format().localizer;
    // Asks, with making the key as the default: nothing is lost that the
    // new key does not replace.
    AlertRequest request;
    request.style = AlertRequest::Style::informational;
    request.title = t(T::newKeyAlertTitle);
    request.message = t(T::newKeyAlertMessage);
    request.buttons = { t(T::newKeyAlertConfirm), t(T::cancel) };
    // No destructive button is named here, unlike in confirmLeave(), so the first button remains
    // the default.
    request.cancel = 1;
    // Without services nothing is started, and the error shown stays.
    if (alerts_(request) != 0 || !state_ || !state_->intents())
        return;
    // The state was tested again after the alert, since it may have gone while the user was
    // deciding.
    state_->setSettingsError(std::nullopt);
    QCoro::Task<void> issuing = state_->issueNewRecoveryKey();
    Q_UNUSED(issuing);
}

void LeaderboardSettingsPane::confirmRemove(const LinkedDevice& device)
{
    if (!state_ || !alerts_)
        return;
    const Localizer& t = format().localizer;
    // Removal is the default answer: the days already counted stay.
    AlertRequest request;
    request.style = AlertRequest::Style::informational;
    // The title depends on the device: its family as a title, or the special text for this
    // computer without a known family.
    request.title = LeaderboardSettingsLines::removeTitle(device, format());
    request.message = t(T::removeAlertMessage);
    request.buttons = { t(T::removeAlertConfirm), t(T::cancel) };
    request.cancel = 1;
    // Without services nothing is started, and the error shown stays.
    if (alerts_(request) != 0 || !state_ || !state_->intents())
        return;
    state_->setSettingsError(std::nullopt);
    // The device list offers no button for this computer, so this branch is reached through
    // setPosting(). Removing this one and removing another are separate requests.
    if (device.isThisMac) {
        QCoro::Task<void> removing = state_->removeThisMac();
        Q_UNUSED(removing);
    } else {
        QCoro::Task<void> removing = state_->removeMac(device);
        Q_UNUSED(removing);
    }
}

void LeaderboardSettingsPane::setPosting(bool on)
{
    // Turning posting on has nothing to do here, because the switch exists only while this
    // computer already posts.
    if (on || !state_)
        return;
    // Turning posting off removes this Mac. With this Mac in the list of
    // linked computers the user confirms its removal; before that list is
    // known, or when it does not mark this Mac, the removal starts at once.
    if (state_->me())
        for (const LinkedDevice& device : state_->me()->devices)
            if (device.isThisMac) {
                // Returns after the first match, so the user is asked once, and does not fall
                // through to the unconfirmed removal below, even when the answer was to cancel.
                confirmRemove(device);
                rebuildLater(); // the switch reads on again until the removal went through
                return;
            }
    // Without services nothing is removed, yet the rebuild below still runs, because the user's
    // click has already moved the switch.
    if (state_->intents()) {
        state_->setSettingsError(std::nullopt);
        QCoro::Task<void> removing = state_->removeThisMac();
        Q_UNUSED(removing);
    }
    rebuildLater(); // the switch reads on again until the removal went through
}

} // namespace stridelog
