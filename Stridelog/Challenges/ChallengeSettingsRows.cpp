/*
 * Builds the challenge widgets of the settings pane and the share sheet, and builds them again
 * when what they show changes. The controls keep no values of their own: their bindings read and
 * write the shared ChallengesScreenState or the sheet's ShareSheetState. A change thus travels
 * from a control to the state or sheet, whose signal then brings the widget to refresh or build.
 * The settings rows compare a snapshot first and skip needless rebuilds, while the share rows
 * empty their layout and fill it again. Replaced widgets go through deleteLater, since the change
 * may have started in a control that is being replaced.
 */
#include "Stridelog/Challenges/ChallengeSettingsRows.h"

#include "Stridelog/Badges/BadgeViewKit.h"
#include "StridelogUI/Foundation/Typography.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace stridelog {

ChallengeSettingsRows::ChallengeSettingsRows(std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("challengeSettingsRows"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // Queued, so a refresh runs from the event loop and not inside the toggle whose setter caused
    // the signal. Several signals in a row may queue several refreshes; those that find the same
    // snapshot do nothing.
    for (auto signal : { &ChallengesScreenState::isEnabledChanged, &ChallengesScreenState::notifyOnChanged,
             &ChallengesScreenState::authorizationChanged })
        connect(state_.get(), signal, this, &ChallengeSettingsRows::refresh, Qt::QueuedConnection);
    refresh();
}

// A new language shows up as different texts in the snapshot, so refresh() rebuilds then; an
// environment change that leaves the texts alone keeps the rows.
void ChallengeSettingsRows::environmentChanged()
{
    refresh();
    EnvironmentWidget::environmentChanged();
}

// Takes the snapshot that refresh() compares. Whatever rebuild() reads to decide its content has
// to be in here too, or a change to it would leave old rows standing.
ChallengeSettingsRows::Shown ChallengeSettingsRows::shown() const
{
    const Localizer& t = environment().localizer;
    namespace S = ChallengeStrings;
    const ChallengesScreenState& state = *state_;
    Shown now;
    now.enabled = state.isEnabled();
    now.notify = state.notifyOn();
    // The same condition as in rebuild(), where it adds the denied row; the two must change
    // together.
    now.deniedNote = state.notifyOn() && state.authorization() == ChallengeNotificationAuthorization::denied;
    // The texts stand in for the language. The U+001F after each one keeps neighbours apart:
    // without it "ab" then "c" would equal "a" then "bc".
    for (const auto& text : { S::settingsEnabled, S::settingsEnabledSub, S::settingsNotify, S::settingsNotifySub,
             S::settingsNotifyDenied, S::settingsNotifyDeniedButton })
        now.texts += t(text) + QChar(0x1F);
    return now;
}

void ChallengeSettingsRows::refresh()
{
    Shown now = shown();
    // built_ is empty until the first call, so the constructor's refresh always builds.
    if (built_ && *built_ == now)
        return;
    built_ = std::move(now);
    rebuild();
}

void ChallengeSettingsRows::rebuild()
{
    // Counts the real rebuilds; a refresh that finds nothing new doesn't raise it.
    ++builds_;
    // takeAt hands over the layout item but not its widget, so both need freeing. The item can go
    // at once, while the widget waits for the event loop in case one of its handlers is still
    // running.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const Localizer& t = environment().localizer;
    namespace S = ChallengeStrings;
    // The bindings hold the state weakly, so the rows' closures don't keep it alive. Once it is
    // gone, the switches read as off and their setters do nothing.
    std::weak_ptr<ChallengesScreenState> weak = state_;
    const ChallengesScreenState& state = *state_;
    auto* enabled = new StageToggleRow(t(S::settingsEnabled), t(S::settingsEnabledSub),
        Binding<bool>([weak] { auto s = weak.lock(); return s && s->isEnabled(); },
            [weak](const bool& on) {
                if (auto s = weak.lock())
                    s->actions().setEnabled(on);
            }));
    enabled->setObjectName(QStringLiteral("challengesEnabledRow"));
    auto* notify = new StageToggleRow(t(S::settingsNotify), t(S::settingsNotifySub),
        Binding<bool>([weak] { auto s = weak.lock(); return s && s->notifyOn(); },
            [weak](const bool& on) {
                if (auto s = weak.lock())
                    s->actions().setNotify(on);
            }));
    notify->setObjectName(QStringLiteral("challengeNotificationsRow"));
    // With challenges off the notification switch can't be used, but it still shows its stored
    // value.
    notify->setEnabled(state.isEnabled());
    std::vector<QWidget*> content { enabled, new StageDivider, notify };
    // Depends on the notification switch and the system's answer, not on whether challenges are
    // enabled.
    if (state.notifyOn() && state.authorization() == ChallengeNotificationAuthorization::denied) {
        content.push_back(new StageDivider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("challengeNotificationsDenied"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        // In the paused colour of the theme shown, as the month card's note.
        auto* note = new BadgeViewKit::BlockText(t(S::settingsNotifyDenied), StridelogTypography::system(12),
            [](const ViewEnvironment& e) { return e.theme().paused(); });
        note->setObjectName(QStringLiteral("challengeNotificationsDeniedNote"));
        line->addWidget(note, 1, Qt::AlignVCenter);
        auto* button = new StageButton(t(S::settingsNotifyDeniedButton), false, [weak] {
            if (auto s = weak.lock())
                s->actions().openNotificationSettings();
        });
        button->setObjectName(QStringLiteral("openNotificationSettings"));
        line->addWidget(button, 0, Qt::AlignVCenter);
        content.push_back(row);
    }
    layout_->addWidget(new StageSection(std::nullopt, std::nullopt, content));
}

// Puts the leaderboard sentence after the first sentence of the challenge note. "A. B." with "L."
// gives "A. L. B."; a note of one sentence, "A.", gives "A. L.".
QString joinedShareNote(const QString& challengeNote, const QString& leaderboardSentence)
{
    qsizetype mark = -1;
    for (qsizetype i = 0; i < challengeNote.size(); ++i) {
        const QChar c = challengeNote[i];
        // U+3002 is the ideographic full stop, which ends sentences in Chinese and Japanese.
        if (c == QLatin1Char('.') || c == QChar(0x3002) || c == QLatin1Char('!') || c == QLatin1Char('?')) {
            mark = i;
            break;
        }
    }
    // Without a sentence end there is no place to split, so the leaderboard sentence follows the
    // whole note.
    if (mark < 0)
        return challengeNote + QLatin1Char(' ') + leaderboardSentence;
    const QString head = challengeNote.left(mark + 1);
    QString rest = challengeNote.mid(mark + 1);
    // The blanks around the rest are dropped because the separator below supplies the spacing;
    // otherwise "A. B." would come out with two spaces before "B.".
    while (!rest.isEmpty() && (rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char('\t')))
        rest.remove(0, 1);
    while (!rest.isEmpty() && (rest.back() == QLatin1Char(' ') || rest.back() == QLatin1Char('\t')))
        rest.chop(1);
    // After an ideographic full stop sentences follow each other without a space, and the same
    // separator serves both joints.
    const QString separator = !head.isEmpty() && head.endsWith(QChar(0x3002)) ? QString() : QStringLiteral(" ");
    QString joined = head + separator + leaderboardSentence;
    // A separator is added only when something follows, so the text never ends in a stray space.
    if (!rest.isEmpty())
        joined += separator + rest;
    return joined;
}

} // namespace stridelog

namespace stridelog {

ChallengeShareNoteView::ChallengeShareNoteView(QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(new TextView(QString(), TextView::Style { 11, QFont::Normal, InkLevel::label2 }, this))
{
    setObjectName(QStringLiteral("challengeShareNote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    // Fills the label at once, so it has text before any environment change arrives. Called from a
    // constructor, this runs this class's own version.
    environmentChanged();
}

void ChallengeShareNoteView::environmentChanged()
{
    const ViewEnvironment& env = environment();
    // The number is written in the locale's digits and grouping first, then placed in the
    // translated sentence.
    text_->setText(joinedShareNote(env.localizer(ChallengeStrings::shareNote),
        env.localizer(ChallengeStrings::leaderboardShareNote, { NumberText::count(100, env.locale) })));
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog

namespace stridelog {

namespace {

// Empties a row made before, nested layouts included.
void emptyShareRow(QLayout* layout)
{
    // Widgets in a nested layout belong to the parent widget, not to that layout, so deleting the
    // layout alone would leave them on screen; hence the recursion.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater only acts back in the event loop; hiding keeps the old control from
            // showing over the new one until then.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            emptyShareRow(inner);
        }
        // For a nested layout the item is the layout itself, so this deletes it, by now emptied.
        // Stretches have neither widget nor layout and just go here.
        delete item;
    }
}

QHBoxLayout* freshShareRow(QWidget* view, int spacing)
{
    // The cast holds only while the view's layout is made here and nowhere else. It is reused
    // because a QWidget doesn't accept a second layout while it has one.
    auto* row = static_cast<QHBoxLayout*>(view->layout());
    if (row)
        emptyShareRow(row);
    else
        row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

ShareRowLabel::ShareRowLabel(const QString& label, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("shareRowLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new TextView(label,
        TextView::Style { 13, QFont::Normal, InkLevel::label2, Qt::AlignRight, 1 });
    layout->addWidget(text);
    // One fixed width for every row's label, with right-aligned text, lines up the controls beside
    // them.
    setFixedWidth(int(width));
    // Screen readers skip the label because the control beside it carries the same text as its own
    // name.
    Accessibility::setHidden(this);
    Accessibility::setHidden(text);
}

// --- Month ---------------------------------------------------------------------------------------

ChallengeShareMonthRow::ChallengeShareMonthRow(
    std::shared_ptr<ChallengesScreenState> state, ShareSheetState* sheet, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("challengeShareMonthRow"));
    // The months follow the finished results; the shown choice, the card.
    // The share inputs change at every live publish (the running month's
    // days): the row, with its pop-up perhaps open, is made again only
    // when the months it offers change.
    connect(state_.get(), &ChallengesScreenState::shareInputsChanged, this, [this] {
        if (state_->shareMonths() != builtMonths_)
            build();
    });
    // Month titles come from a ChallengeFormat made with the units, so the options are made again
    // when these change.
    connect(state_.get(), &ChallengesScreenState::unitsChanged, this, &ChallengeShareMonthRow::build);
    if (sheet_)
        connect(sheet, &ShareSheetState::typeChanged, this, &ChallengeShareMonthRow::build);
    build();
}

// The month of the card on the sheet wins, even if it isn't among the months offered; with another
// card type it is the first month offered, or none when there are none.
std::optional<MonthKey> ChallengeShareMonthRow::selected(const ChallengesScreenState& state, const ShareSheetState& sheet)
{
    if (const std::optional<MonthKey> month = sheet.type().challengeMonth())
        return month;
    const std::vector<MonthKey> months = state.shareMonths();
    if (months.empty())
        return std::nullopt;
    return months.front();
}

void ChallengeShareMonthRow::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

void ChallengeShareMonthRow::build()
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    QHBoxLayout* row = freshShareRow(this, 10);
    row->addWidget(new ShareRowLabel(env.localizer(ChallengeStrings::shareMonth)), 0, Qt::AlignVCenter);
    const QString label = env.localizer(ChallengeStrings::shareMonth);
    const std::vector<MonthKey> months = state_->shareMonths();
    // Kept for the shareInputsChanged handler, which rebuilds only when the list differs from this
    // one.
    builtMonths_ = months;
    // With nothing to choose, or no sheet to write to, a disabled pop-up with a single entry holds
    // the place.
    if (months.empty() || !sheet_) {
        auto* popup = new StagePopup<int>(label, Binding<int>::constant(0),
            { StageOption<int> { 0, env.localizer(ChallengeStrings::shareMonthEmpty) } });
        popup->setObjectName(QStringLiteral("challengeShareMonth"));
        popup->setEnabled(false);
        row->addWidget(popup, 0, Qt::AlignVCenter);
    } else {
        const ChallengeFormat format(state_->units(), env.locale, env.calendar, env.localizer);
        std::vector<StageOption<MonthKey>> options;
        options.reserve(months.size());
        for (const MonthKey& month : months)
            options.push_back({ month, format.monthTitle(month) });
        const std::shared_ptr<ChallengesScreenState> state = state_;
        // The sheet isn't owned here and may go before the pop-up; the QPointer then turns null,
        // the getter falls back to the first month and the setter does nothing. The state is
        // shared, so the pop-up keeps it alive.
        QPointer<ShareSheetState> sheet = sheet_;
        auto* popup = new StagePopup<MonthKey>(label,
            Binding<MonthKey>(
                [state, sheet, first = months.front()] {
                    return sheet ? selected(*state, *sheet).value_or(first) : first;
                },
                [sheet](const MonthKey& month) {
                    if (!sheet)
                        return;
                    // This can emit typeChanged and so run build() while this setter is still on
                    // the stack. The old pop-up, and with it the captured sheet, survives until
                    // the event loop because emptyShareRow defers the deletion.
                    sheet->setType(ShareCardType::challenge(month));
                    // A failure reported for the card shown before doesn't carry over to the new
                    // month.
                    sheet->setFailure(std::nullopt);
                }),
            std::move(options));
        popup->setObjectName(QStringLiteral("challengeShareMonth"));
        row->addWidget(popup, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}

// --- Include -------------------------------------------------------------------------------------

ChallengeShareIncludes::ChallengeShareIncludes(
    std::shared_ptr<ChallengesScreenState> state, ShareSheetState* sheet, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("challengeShareIncludes"));
    // The percentile box comes and goes with the month's standing.
    connect(state_.get(), &ChallengesScreenState::standingsChanged, this, &ChallengeShareIncludes::build);
    if (sheet_)
        connect(sheet, &ShareSheetState::typeChanged, this, &ChallengeShareIncludes::build);
    build();
}

// Gives a standing only if the sheet shows a challenge card, its month has a standing, and at
// least minimumPlayers took part; exactly that many is enough.
std::optional<ChallengeShareModel::Standing> ChallengeShareIncludes::percentileStanding(
    const ChallengesScreenState& state, const ShareSheetState& sheet)
{
    const std::optional<MonthKey> month = sheet.type().challengeMonth();
    if (!month)
        return std::nullopt;
    const auto found = state.standings().find(*month);
    if (found == state.standings().end() || found->second.players < minimumPlayers)
        return std::nullopt;
    return found->second;
}

void ChallengeShareIncludes::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

void ChallengeShareIncludes::build()
{
    const Localizer& t = ViewEnvironment::of(this).localizer;
    QHBoxLayout* row = freshShareRow(this, 10);
    // Aligned to the top, so the label stands beside the first checkbox and not halfway down the
    // group.
    row->addWidget(new ShareRowLabel(t(UIStrings::Share::includeLabel)), 0, Qt::AlignTop);

    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("challengeShareInclude"));
    group->setAccessibleName(t(UIStrings::Share::includeLabel));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Bound to a constant, so this box stays ticked and writes nothing to the sheet's options.
    auto* goal = new StridelogCheckbox(t(ChallengeStrings::shareIncludeGoal), t(UIStrings::Share::includeDistanceNote),
        t(ChallengeStrings::shareIncludeGoalA11y), Binding<bool>::constant(true), false);
    goal->setObjectName(QStringLiteral("challengeShareIncludeGoal"));
    column->addWidget(goal, 0, Qt::AlignLeft);

    QPointer<ShareSheetState> sheet = sheet_;
    // Makes a binding for one flag of the sheet's options, picked by member pointer, so the year
    // and percentile boxes share the same code.
    const auto option = [sheet](bool ChallengeShareModel::Options::*field) {
        return Binding<bool>([sheet, field] { return sheet ? sheet->challengeOptions().*field : false; },
            [sheet, field](const bool& on) {
                if (!sheet)
                    return;
                // Copies all options, changes one flag and writes the whole back, so the others
                // stay: with year on, ticking percentile leaves both on.
                ChallengeShareModel::Options options = sheet->challengeOptions();
                options.*field = on;
                sheet->setChallengeOptions(options);
            });
    };
    auto* year = new StridelogCheckbox(t(ChallengeStrings::shareIncludeYear), t(ChallengeStrings::shareIncludeStoryNote),
        std::nullopt, option(&ChallengeShareModel::Options::year), true);
    year->setObjectName(QStringLiteral("challengeShareIncludeYear"));
    year->setAccessibleName(t(ChallengeStrings::shareIncludeYear));
    column->addWidget(year, 0, Qt::AlignLeft);

    // The sheet is checked before it is dereferenced. When the box is left out, only the control
    // goes; the percentile flag in the sheet's options isn't touched here.
    if (const std::optional<ChallengeShareModel::Standing> standing
        = sheet_ ? percentileStanding(*state_, *sheet_) : std::nullopt) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("challengeShareIncludePercentile"));
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto* box = new StridelogCheckbox(t(ChallengeStrings::shareIncludePercentile), std::nullopt, std::nullopt,
            option(&ChallengeShareModel::Options::percentile), true);
        box->setObjectName(QStringLiteral("challengeShareIncludePercentileBox"));
        box->setAccessibleName(t(ChallengeStrings::shareIncludePercentile));
        stack->addWidget(box, 0, Qt::AlignLeft);
        // The inner call makes the percent phrase, with topPercent as its count, and the outer one
        // sets it into the note.
        auto* note = new TextView(t(ChallengeStrings::shareIncludePercentileNote,
                                      { t(ChallengeStrings::leaderboardTopPercent, {}, standing->topPercent) }),
            TextView::Style { 11, QFont::Normal, InkLevel::label2 });
        note->setObjectName(QStringLiteral("challengeShareIncludePercentileNote"));
        // Under the box's title.
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(22, 0, 0, 0);
        indented->addWidget(note, 1);
        stack->addLayout(indented);
        column->addWidget(block);
    }
    row->addWidget(group, 1);
}

} // namespace stridelog
