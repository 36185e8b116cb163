#include "Stridelog/Challenges/ChallengeSettingsRows.h"

#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogFeatures/Texts/NumberText.h"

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
    for (auto signal : { &ChallengesScreenState::isEnabledChanged, &ChallengesScreenState::notifyOnChanged,
             &ChallengesScreenState::authorizationChanged })
        connect(state_.get(), signal, this, &ChallengeSettingsRows::refresh, Qt::QueuedConnection);
    refresh();
}

void ChallengeSettingsRows::environmentChanged()
{
    refresh();
    EnvironmentWidget::environmentChanged();
}

ChallengeSettingsRows::Shown ChallengeSettingsRows::shown() const
{
    const Localizer& t = environment().localizer;
    namespace S = ChallengeStrings;
    const ChallengesScreenState& state = *state_;
    Shown now;
    now.enabled = state.isEnabled();
    now.notify = state.notifyOn();
    now.deniedNote = state.notifyOn() && state.authorization() == ChallengeNotificationAuthorization::denied;
    for (const auto& text : { S::settingsEnabled, S::settingsEnabledSub, S::settingsNotify, S::settingsNotifySub,
             S::settingsNotifyDenied, S::settingsNotifyDeniedButton })
        now.texts += t(text) + QChar(0x1F);
    return now;
}

void ChallengeSettingsRows::refresh()
{
    Shown now = shown();
    if (built_ && *built_ == now)
        return;
    built_ = std::move(now);
    rebuild();
}

void ChallengeSettingsRows::rebuild()
{
    ++builds_;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const Localizer& t = environment().localizer;
    namespace S = ChallengeStrings;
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
    notify->setEnabled(state.isEnabled());
    std::vector<QWidget*> content { enabled, new StageDivider, notify };
    if (state.notifyOn() && state.authorization() == ChallengeNotificationAuthorization::denied) {
        content.push_back(new StageDivider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("challengeNotificationsDenied"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        auto* note = new TextView(t(S::settingsNotifyDenied), TextView::Style { 12, QFont::Normal, InkLevel::label2 });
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

QString joinedShareNote(const QString& challengeNote, const QString& leaderboardSentence)
{
    qsizetype mark = -1;
    for (qsizetype i = 0; i < challengeNote.size(); ++i) {
        const QChar c = challengeNote[i];
        if (c == QLatin1Char('.') || c == QChar(0x3002) || c == QLatin1Char('!') || c == QLatin1Char('?')) {
            mark = i;
            break;
        }
    }
    if (mark < 0)
        return challengeNote + QLatin1Char(' ') + leaderboardSentence;
    const QString head = challengeNote.left(mark + 1);
    QString rest = challengeNote.mid(mark + 1);
    while (!rest.isEmpty() && (rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char('\t')))
        rest.remove(0, 1);
    while (!rest.isEmpty() && (rest.back() == QLatin1Char(' ') || rest.back() == QLatin1Char('\t')))
        rest.chop(1);
    const QString separator = !head.isEmpty() && head.endsWith(QChar(0x3002)) ? QString() : QStringLiteral(" ");
    QString joined = head + separator + leaderboardSentence;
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
    environmentChanged();
}

void ChallengeShareNoteView::environmentChanged()
{
    const ViewEnvironment& env = environment();
    text_->setText(joinedShareNote(env.localizer(ChallengeStrings::shareNote),
        env.localizer(ChallengeStrings::leaderboardShareNote, { NumberText::count(100, env.locale) })));
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
