// The join, recovery-key and report sheets.
#include "Stridelog/Leaderboard/AccountSheetRules.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

// The sheet's content column inside its frame, elements spaced by hand.
QVBoxLayout* sheetColumn(QVBoxLayout* host, int width)
{
    // The host layout adds no margins or gaps of its own, so the distances inside a sheet come
    // from the explicit addSpacing calls and from the margins of the nested boxes. A caller that
    // adds an element without a spacing before it gets it flush against the one above.
    host->setContentsMargins(0, 0, 0, 0);
    host->setSpacing(0);
    // The column belongs to this inner widget, not to the host layout, so a builder can keep
    // filling the returned layout after the frame has been placed.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    host->addWidget(new LeaderboardSheetFrame(width, content));
    return column;
}

TextView* sheetText(const QString& text, double points, int weight = QFont::Normal, InkLevel ink = InkLevel::label,
    int maxLines = 0)
{
    return new TextView(text, { points, weight, ink, Qt::AlignLeft, maxLines });
}

// Gives the "name #tag" form that RecoveryKeyRules::texts expects: name Ada with tag 0427 becomes
// "Ada #0427". Without a model, or with a model that has no player, the result is an empty string,
// which that function also accepts.
QString playerLabel(const LeaderboardScreenState& state)
{
    if (state.model() && state.model()->player())
        return state.model()->player()->name + QStringLiteral(" #") + state.model()->player()->tag;
    return QString();
}

// One column of the join sheet's privacy panel: a heading, then a symbol
// and a text per item.
QWidget* privacyColumn(const QString& title, const QString& symbol, const QColor& color, const QStringList& items,
    const QString& name)
{
    // The title does double duty: it names the group for assistive technologies and is shown as
    // the heading inside it. The object name is passed in because both columns of the panel come
    // from this one function.
    auto* column = new QWidget;
    column->setObjectName(name);
    Accessibility::setRole(column, QAccessible::Grouping);
    column->setAccessibleName(title);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    TextView* heading = sheetText(title, 12, QFont::DemiBold);
    Accessibility::setRole(heading, QAccessible::Heading);
    v->addWidget(heading);
    for (const QString& item : items) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The mark gets a box 16 high for a 13-point symbol and is aligned to the top like the
        // text, so it stays beside the first line when the text wraps onto more lines.
        QWidget* mark = KeyboardKit::symbol(symbol, color, 13, QSizeF(13, 16));
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(sheetText(item, 12), 1, Qt::AlignTop);
        v->addLayout(row);
    }
    // The two columns stand side by side and share one height. The stretch takes the surplus in
    // the shorter one, so its items stay together at the top instead of being spread apart.
    v->addStretch(1);
    return column;
}

// The recovery key in groups: monospaced, selectable, one line that shrinks
// to 0.7 of its size before it is cut.
class RecoveryKeyText final : public QLabel {
public:
    // The full size, which is also the upper limit. The lower limit is 0.7 of it, 10.5 points.
    static constexpr double points = 15;

    RecoveryKeyText(const QString& shown, const QString& label, const QColor& ink)
        : QLabel(shown)
    {
        setObjectName(QStringLiteral("recoveryKeyText"));
        // The key is shown character by character; with automatic detection, a QLabel could take
        // some texts for rich text.
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setAccessibleName(label);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ink);
        setPalette(p);
        // Ignored lets the layout make the label narrower than its text. With a policy that
        // honours the hint the full-size width would act as a demand, and resizeEvent would not
        // get the chance to shrink the font.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        fit(points);
    }

    QSize sizeHint() const override
    {
        // The width is measured at the full 15 points whatever size is in use, so shrinking the
        // text does not change the width asked for. The height follows the current font, and the 2
        // points on both are slack for rounding.
        return QSize(QFontMetrics(keyFont(points)).horizontalAdvance(text()) + 2, QFontMetrics(font()).height() + 2);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The search starts again from the full size at every resize, so the text grows back when
        // the label gets wider. It steps 15, 14.5, 14 and so on until the text fits or 10.5 is
        // reached; text still too wide at 10.5 is cut by the label.
        double size = points;
        while (size > points * 0.7 && QFontMetricsF(keyFont(size)).horizontalAdvance(text()) > width())
            size -= 0.5;
        fit(std::max(size, points * 0.7));
    }

private:
    static QFont keyFont(double size)
    {
        // Measuring and showing both take the font from here. The letter spacing widens the text,
        // so a width measured with a font that lacks it would come out too small and the end of
        // the key would be cut.
        QFont f = orv::ORVFonts::monospaced(size, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return f;
    }
    void fit(double size)
    {
        const QFont f = keyFont(size);
        // Setting a font makes a label update its geometry, which can lead to another resize and
        // back into this method. Comparing first lets that settle once the size no longer changes.
        if (f != font())
            setFont(f);
    }
};

// A player's name and tag on one line, read as "name, tag T".
class PlayerNameLine final : public EnvironmentWidget {
public:
    PlayerNameLine(QString name, QString tag, const QString& label)
        : name_(std::move(name))
        , tag_(std::move(tag))
    {
        setObjectName(QStringLiteral("reportedName"));
        Accessibility::setRole(this, QAccessible::StaticText);
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The 16 points and the weight have to match those in paintEvent, or the hint no longer
        // fits what is drawn. Rounding up matters: a text 120.2 wide needs 121, since at 120
        // PlayerNameText would already cut it in the middle.
        return QSize(int(std::ceil(PlayerNameText::width(name_, tag_, 16, QFont::DemiBold))),
            int(std::ceil(QFontMetricsF(orv::ORVFonts::system(16, QFont::DemiBold)).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const StridelogTheme theme = environment().theme();
        PlayerNameText::paint(painter, QRectF(rect()), name_, tag_, 16, QFont::DemiBold, theme.ink(InkLevel::label),
            theme.ink(InkLevel::label2));
    }

private:
    QString name_;
    QString tag_;
};

} // namespace

// --- Join

void AccountSheets::buildJoin(LeaderboardSheetHost& host, QVBoxLayout* layout)
{
    // Builds the sheet from the draft as it stands now: its editing flag picks the field or the
    // plain name, and its refusal, error and running join add their own elements. The callbacks
    // change the state rather than the widgets, so a change becomes visible through a new build.
    LeaderboardScreenState* screen = host.state();
    const LeaderboardFormat f = host.format();
    const Localizer& t = f.localizer;
    // The callbacks can run after the state has been destroyed. The QPointer turns null then,
    // which is why they test it before doing anything.
    QPointer<LeaderboardScreenState> state = screen;
    // This reference serves the build alone. The callbacks fetch the draft again, because it may
    // have changed between the build and the click.
    const JoinDraft& d = screen->joinDraft();
    QVBoxLayout* c = sheetColumn(layout, LeaderboardSheetHost::width(LeaderboardSheet::join));

    host.title = t(T::sheetJoinTitle);
    c->addWidget(new SheetHeader(host.title, t(T::sheetJoinLede), new AppIconMark(56)));

    // The name box.
    c->addSpacing(18);
    auto* box = new SheetGroupBox([](const StridelogTheme& theme) { return theme.palette().accentSoft; },
        [](const StridelogTheme& theme) {
            QColor ink = theme.palette().accentInk;
            // The alpha is scaled rather than replaced, so an ink that is already translucent
            // keeps its proportion: 0.8 becomes 0.2, and a solid ink becomes 0.25.
            ink.setAlphaF(ink.alphaF() * 0.25);
            return ink;
        },
        false);
    box->setObjectName(QStringLiteral("joinNameBox"));
    auto* b = new QVBoxLayout(box);
    b->setContentsMargins(14, 12, 14, 12);
    b->setSpacing(3);
    b->addWidget(sheetText(t(T::sheetJoinNameCaption), 11, QFont::Normal, InkLevel::label2));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Stays null when the name is shown as plain text; the focus step at the end of this method
    // depends on that.
    StageTextField* field = nullptr;
    if (d.editing) {
        field = new StageTextField(t(T::renameField), t(T::renameField),
            Binding<QString>([state]() { return state ? state->joinDraft().name : QString(); },
                [state](const QString& value) {
                    if (!state)
                        return;
                    state->editJoin([&value](JoinDraft& draft) { draft.name = value; });
                    // A refusal was given for the name as it stood when it was sent. Once the text
                    // changes it no longer applies, and clearing it lets the line under the name
                    // show the symbols hint if there is one.
                    state->editJoin([](JoinDraft& draft) { draft.refusal.reset(); });
                }),
            true, false, [state]() {
                if (state && JoinSheetRules::joinEnabled(state->joinDraft()))
                    state->submitJoin();
            });
        field->setObjectName(QStringLiteral("joinName"));
        field->setFixedWidth(240);
        row->addWidget(field);
        // An 8-point flexible space with the row's spacing on both sides (a
        // box layout puts none next to a spacer item).
        row->addSpacing(8 + row->spacing());
        // The fixed spacer before this is 8 + 8 = 16 points, and the stretch takes whatever the
        // 240-point field leaves over, which pushes Generate to the trailing edge. In the other
        // branch the name itself has the stretch.
        row->addStretch(1);
    } else {
        auto* name = new TextView(d.name, { 18, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 1, 0, std::nullopt, -0.1 });
        name->setObjectName(QStringLiteral("joinNameText"));
        row->addWidget(name, 1);
        // The name takes the free width; the 8-point space after it keeps
        // the row's spacing on both sides.
        row->addSpacing(8 + row->spacing());
    }
    auto* generate = new PushButton(t(T::renameGenerate), QStringLiteral("dice"), PushButtonKind::standard, false,
        std::nullopt, [state]() {
            if (!state)
                return;
            // The current name is read before the draft is touched, then passed on as the one the
            // suggestion should avoid.
            const QString avoiding = state->joinDraft().name;
            // With editing off, a build takes the branch that shows the name as text. This is also
            // the way out of edit mode in this row, since the Edit button is left out while the
            // field is there.
            state->editJoin([](JoinDraft& draft) { draft.editing = false; });
            // A QCoro task starts running when the function is called, so the handler can drop the
            // returned object and return without waiting for the suggestion.
            QCoro::Task<void> suggesting = state->suggestName(avoiding);
            Q_UNUSED(suggesting);
        });
    generate->setObjectName(QStringLiteral("joinGenerate"));
    row->addWidget(generate);
    if (!d.editing) {
        auto* edit = new PushButton(t(T::settingsNameEdit), std::nullopt, PushButtonKind::standard, false, std::nullopt,
            [state]() {
                if (state)
                    state->editJoin([](JoinDraft& draft) { draft.editing = true; });
            });
        edit->setObjectName(QStringLiteral("joinEdit"));
        row->addWidget(edit);
    }
    b->addLayout(row);
    // An empty text means there is neither a refusal nor a hint; the line is then left out along
    // with its extra spacing. Otherwise one widget serves both cases, so its object name says
    // refusal even when it carries the symbols hint.
    const QString line = JoinSheetRules::lineText(d, *screen, f);
    if (!line.isEmpty()) {
        b->addSpacing(2);
        auto* refusal = new LeaderboardErrorLine(line);
        refusal->setObjectName(QStringLiteral("joinRefusal"));
        b->addWidget(refusal);
    }
    b->addSpacing(1);
    b->addWidget(sheetText(t(T::sheetJoinNameHelp), 11.5, QFont::Normal, InkLevel::label2));
    c->addWidget(box);

    // What is sent and what never leaves.
    c->addSpacing(18);
    auto* panel = new SheetGroupBox([](const StridelogTheme& theme) { return theme.control(ControlToken::group); },
        [](const StridelogTheme& theme) { return theme.palette().hairline; }, true);
    panel->setObjectName(QStringLiteral("joinPrivacy"));
    auto* p = new QHBoxLayout(panel);
    p->setContentsMargins(0, 0, 0, 0);
    // The box draws its hairline down its own middle, without knowing where the columns meet. No
    // spacing, no margins and a stretch of 1 on both sides put the border between the columns
    // there; uneven stretches would let the line run through a text.
    p->setSpacing(0);
    // The theme is read here because privacyColumn takes finished colours. The symbols therefore
    // keep the colours of this build, while the group boxes are given functions that pick theirs
    // from a theme.
    const StridelogTheme theme = host.environment().theme();
    p->addWidget(privacyColumn(t(T::sheetJoinSentTitle), QStringLiteral("checkmark.circle.fill"), theme.positive(),
                     { t(T::sheetJoinSentName), t(T::sheetJoinSentTotals), t(T::sheetJoinSentID) },
                     QStringLiteral("joinSent")),
        1);
    p->addWidget(privacyColumn(t(T::sheetJoinNeverTitle), QStringLiteral("xmark.circle.fill"),
                     theme.ink(InkLevel::label2),
                     { t(T::sheetJoinNeverKeys), t(T::sheetJoinNeverHours), t(T::sheetJoinNeverIdentity) },
                     QStringLiteral("joinNever")),
        1);
    c->addWidget(panel);

    c->addSpacing(10);
    c->addWidget(sheetText(t(T::sheetJoinFoot), 11.5, QFont::Normal, InkLevel::label2));
    c->addSpacing(6);
    c->addWidget(sheetText(t(T::sheetJoinAge), 11.5, QFont::Normal, InkLevel::label2));
    // This is an error of the join as a whole, so it stands above the buttons; what concerns the
    // name itself appears in the name box.
    if (d.error) {
        c->addSpacing(10);
        auto* error = new LeaderboardErrorLine(f.errorText(*d.error));
        error->setObjectName(QStringLiteral("joinError"));
        c->addWidget(error);
    }

    c->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* have = new LeaderboardLink(t(T::joinHave), 12, [state]() {
        if (state)
            state->startHaveName(HaveNameDraft::Mode::code);
    });
    have->setObjectName(QStringLiteral("joinHave"));
    buttons->addWidget(have, 0, Qt::AlignVCenter);
    // An 8-point flexible space with the row's spacing on both sides.
    buttons->addSpacing(8 + buttons->spacing());
    buttons->addStretch(1);
    // The spinner and the disabled Join button go together: joinEnabled turns false for as long as
    // a join runs.
    if (d.inFlight) {
        auto* spinner = new StageSpinner(t(T::sheetJoinConfirm));
        spinner->setObjectName(QStringLiteral("joinSpinner"));
        buttons->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    // Shared by Not Now and Escape. It takes down the sheet if one is still set and leaves the
    // draft as it is, so what the user typed is not cleared here.
    auto close = [state]() {
        if (state && state->sheet())
            state->setSheet(std::nullopt);
    };
    auto* notNow = new PushButton(t(UIStrings::Common::buttonNotNow), std::nullopt, PushButtonKind::standard, true,
        std::nullopt, close);
    notNow->setObjectName(QStringLiteral("joinNotNow"));
    buttons->addWidget(notNow, 0, Qt::AlignVCenter);
    // Every way to Join (the button, Return in the field, the sheet's
    // default action) asks the draft first: a click and a Return can both
    // arrive before the sheet shows the join on its way, and a second join
    // would make a second player.
    auto* join = new PushButton(t(T::sheetJoinConfirm), std::nullopt, PushButtonKind::primary, true, std::nullopt,
        [state]() {
            if (state && JoinSheetRules::joinEnabled(state->joinDraft()))
                state->submitJoin();
        });
    join->setObjectName(QStringLiteral("joinConfirm"));
    join->setEnabled(JoinSheetRules::joinEnabled(d));
    buttons->addWidget(join, 0, Qt::AlignVCenter);
    c->addLayout(buttons);

    host.defaultAction = [state]() {
        if (state && JoinSheetRules::joinEnabled(state->joinDraft()))
            state->submitJoin();
    };
    host.cancelAction = close;

    // A rebuild while the user types (a hint coming or going) makes a new
    // field: the typing carries on in it, at the end of the text.
    if (field) {
        QPointer<StageTextField> guarded = field;
        // The zero timer waits for the event loop, by which time this build has finished and the
        // field can be on screen; a hidden widget cannot take the focus yet. Passing the field as
        // context drops the call if the field is destroyed first.
        QTimer::singleShot(0, field, [guarded]() {
            if (!guarded || !guarded->isVisible())
                return;
            guarded->setFocus(Qt::OtherFocusReason);
            // The focus goes on to the line edit inside the field. The neutral focus reason avoids
            // the select-all that a line edit does on a Tab, and end(false) places the cursor
            // without selecting, so the next letter is added instead of replacing the name.
            if (auto* edit = qobject_cast<QLineEdit*>(guarded->face())) {
                edit->setFocus(Qt::OtherFocusReason);
                edit->end(false);
            }
        });
    }
}

// --- Recovery key

void AccountSheets::buildRecoveryKey(LeaderboardSheetHost& host, QVBoxLayout* layout)
{
    LeaderboardScreenState* screen = host.state();
    const Localizer& t = host.environment().localizer;
    const StridelogTheme theme = host.environment().theme();
    QPointer<LeaderboardScreenState> state = screen;
    // Without a key the sheet still builds, as the stored key with an empty box.
    const RecoveryKeyKind kind = screen->recoveryKey() ? screen->recoveryKey()->kind : RecoveryKeyKind::stored;
    const QString key = screen->recoveryKey() ? screen->recoveryKey()->key : QString();
    // The player label may be empty here, when the model has no player; the texts are made for
    // that case too.
    const RecoveryKeyRules::Texts texts = RecoveryKeyRules::texts(kind, playerLabel(*screen), t);
    QVBoxLayout* c = sheetColumn(layout, LeaderboardSheetHost::width(LeaderboardSheet::recoveryKey));

    auto* mark = texts.mark == RecoveryKeyRules::Mark::check ? new SheetCircleMark(QStringLiteral("checkmark"), 18)
                                                             : new SheetCircleMark(QStringLiteral("key"), 17);
    mark->setObjectName(QStringLiteral("recoveryKeyMark"));
    host.title = texts.title;
    c->addWidget(new SheetHeader(texts.title, texts.lede, mark));
    c->addSpacing(20);
    c->addWidget(sheetText(texts.heading, 12, QFont::DemiBold));
    c->addSpacing(8);

    auto* box = new SheetGroupBox([](const StridelogTheme& th) { return th.control(ControlToken::group); },
        [](const StridelogTheme& th) { return th.palette().hairline; }, false);
    box->setObjectName(QStringLiteral("recoveryKeyBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    // The key takes the width that remains after the margins, the gap of 12 and the Copy button,
    // and shrinks to fit it. Its spoken label is passed separately, because the shown text is
    // broken into groups by double spaces.
    row->addWidget(new RecoveryKeyText(RecoveryKeyRules::shown(key), RecoveryKeyRules::accessibleLabel(key, t),
                       theme.ink(InkLevel::label)),
        1, Qt::AlignVCenter);
    // Read once so that the button's title and symbol agree. Pressing Copy changes the state, and
    // the checkmark form appears when the sheet is built again.
    const bool copied = screen->keyCopied();
    auto* copy = new PushButton(t(copied ? T::keyCopied : T::keyCopy),
        copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), PushButtonKind::standard, false,
        std::nullopt, [state]() {
            if (state)
                state->copyRecoveryKey();
        });
    copy->setObjectName(QStringLiteral("copyKey"));
    row->addWidget(copy, 0, Qt::AlignVCenter);
    c->addWidget(box);

    c->addSpacing(12);
    c->addWidget(sheetText(texts.keep, 12));
    if (texts.foot) {
        c->addSpacing(6);
        c->addWidget(sheetText(*texts.foot, 11.5, QFont::Normal, InkLevel::label2));
    }
    c->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    // A flexible space, then Done, the default spacing apart.
    buttons->setSpacing(8);
    addFlexibleSpace(buttons, 0);
    // Done and Escape both close the sheet, then let go of the key.
    auto close = [state]() {
        if (state)
            state->closeRecoveryKey();
    };
    auto* done = new PushButton(t(T::done), std::nullopt, PushButtonKind::primary, true, std::nullopt, close);
    done->setObjectName(QStringLiteral("recoveryKeyDone"));
    buttons->addWidget(done);
    c->addLayout(buttons);
    // There is nothing on this sheet to confirm or refuse, so Return and Escape do the same as
    // Done.
    host.defaultAction = close;
    host.cancelAction = close;
}

// --- Report

void AccountSheets::buildReport(LeaderboardSheetHost& host, QVBoxLayout* layout)
{
    LeaderboardScreenState* screen = host.state();
    const LeaderboardFormat f = host.format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = screen;
    // The target may be empty, so the uses below test it first. A sheet without one still builds,
    // with an empty name, no reason chosen and Report switched off.
    const std::optional<ReportTarget>& target = screen->report();
    QVBoxLayout* c = sheetColumn(layout, LeaderboardSheetHost::width(LeaderboardSheet::report));

    host.title = t(T::reportTitle);
    c->addWidget(new SheetHeader(host.title, t(T::reportLede), nullptr));

    c->addSpacing(16);
    auto* card = new SheetGroupBox([](const StridelogTheme& theme) { return theme.palette().accentSoft; },
        [](const StridelogTheme&) { return QColor(Qt::transparent); }, false);
    card->setObjectName(QStringLiteral("reportNameCard"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(3);
    v->addWidget(sheetText(t(T::reportCaption), 11, QFont::Normal, InkLevel::label2));
    // Two things can be missing, the target and the name within it, and both end in an empty
    // string. The tag below follows the same pattern.
    const QString name = target ? target->entry.name.value_or(QString()) : QString();
    const QString tag = target ? target->entry.tag.value_or(QString()) : QString();
    v->addWidget(new PlayerNameLine(name, tag, t(T::playerA11y, { name, tag })));
    c->addWidget(card);

    c->addSpacing(16);
    auto* reasons = new QWidget;
    reasons->setObjectName(QStringLiteral("reportReasons"));
    Accessibility::setRole(reasons, QAccessible::Grouping);
    reasons->setAccessibleName(t(T::reportReasonsA11y));
    auto* r = new QVBoxLayout(reasons);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    // The order here is the order on the sheet. Titles are held as pointers to the untranslated
    // strings and are looked up in the loop, so a further reason needs one more pair and nothing
    // else in this method.
    const std::pair<ReportReason, const UIString*> rows[] = { { ReportReason::offensive, &T::reportOffensive },
        { ReportReason::impersonation, &T::reportImpersonation }, { ReportReason::other, &T::reportOther } };
    for (const auto& [reason, title] : rows) {
        // A plain copy for the click handler. The loop's own name refers into the local array,
        // which is gone by the time a row is clicked.
        const ReportReason picked = reason;
        auto* row = new ReportReasonRow(t(*title), target && target->reason == reason, [state, picked]() {
            if (!state || !state->report())
                return;
            // The pending target is copied, given the new reason and stored whole, so the entry,
            // board and period chosen in the board row are carried over.
            ReportTarget draft = *state->report();
            draft.reason = picked;
            state->setReport(draft);
        });
        // Built from the reason's raw value and not from its title, so the object name is the same
        // in every language.
        row->setObjectName(QStringLiteral("reportReason.") + rawValue(reason));
        r->addWidget(row);
    }
    c->addWidget(reasons);

    if (target && target->error) {
        c->addSpacing(10);
        auto* error = new LeaderboardErrorLine(f.errorText(*target->error));
        error->setObjectName(QStringLiteral("reportError"));
        c->addWidget(error);
    }

    c->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The flexible space starts the row and keeps the row's 8 before what
    // follows it.
    addFlexibleSpace(buttons, 0);
    if (target && target->inFlight) {
        auto* spinner = new StageSpinner(t(T::reportConfirm));
        spinner->setObjectName(QStringLiteral("reportSpinner"));
        buttons->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    auto cancel = [state]() {
        if (!state)
            return;
        // The sheet is taken down before the target is cleared. The other way round, the report
        // sheet would still be the current one while its target is already gone, and a build at
        // that point would show an empty name.
        state->setSheet(std::nullopt);
        state->setReport(std::nullopt);
    };
    auto* cancelButton
        = new PushButton(t(T::cancel), std::nullopt, PushButtonKind::standard, true, std::nullopt, cancel);
    cancelButton->setObjectName(QStringLiteral("reportCancel"));
    buttons->addWidget(cancelButton, 0, Qt::AlignVCenter);
    auto* confirm = new PushButton(t(T::reportConfirm), std::nullopt, PushButtonKind::primary, true, std::nullopt,
        [state]() {
            if (state && ReportSheetRules::reportEnabled(state->report()))
                state->submitReport();
        });
    confirm->setObjectName(QStringLiteral("reportConfirm"));
    confirm->setEnabled(ReportSheetRules::reportEnabled(target));
    buttons->addWidget(confirm, 0, Qt::AlignVCenter);
    c->addLayout(buttons);

    // Return does not pass through the Report button, so the button being disabled would not stop
    // it. The same test as in the click handler keeps Return from sending without a reason or
    // while a send is running.
    host.defaultAction = [state]() {
        if (state && ReportSheetRules::reportEnabled(state->report()))
            state->submitReport();
    };
    host.cancelAction = cancel;
}

} // namespace stridelog
