/*
 * Turns a flag on the screen state into a window-modal sheet with the month's stamp, a few
 * sentences and two buttons. The presenter's follow() compares the flag, the page and the open
 * dialog, and opens or closes to match; it runs at construction, on each flag change and when the
 * watched widget is shown. The sheet works on its own copy of the page, and its first show starts
 * an animation that writes dropped_, which the stamp reads back while painting. Both buttons clear
 * the flag first and then call the dismiss callback.
 */
#include "Stridelog/Challenges/MonthDoneSheet.h"

#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/SheetDialog.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/RenderMode.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace T = StridelogTypography;
using BadgeViewKit::BlockText;

namespace {
inline constexpr const UIString& doneTitle = UIStrings::MonthViews::monthDoneTitle;
inline constexpr const UIString& doneBody = UIStrings::MonthViews::monthDoneBody;
inline constexpr const UIString& doneBodyLastDay = UIStrings::MonthViews::monthDoneBodyLastDay;
inline constexpr const UIString& doneStamp = UIStrings::MonthViews::monthDoneStamp;
inline constexpr const UIString& doneStretch = UIStrings::MonthViews::monthDoneStretch;
inline constexpr const UIString& doneA11y = UIStrings::MonthViews::monthDoneA11y;

constexpr double stampWidth = 150;
constexpr double dropDistance = 40;
// Room around the stamp for its tilt and shadow; it lies over the gaps
// above and below the stamp, which are measured from the paper.
constexpr int stampRoom = 12;

// The stamp turned by −3°, moved up and faded by how far it has dropped.
class TiltedStamp final : public EnvironmentWidget {
public:
    TiltedStamp(StampArt art, const MonthDoneSheet* sheet)
        : art_(std::move(art))
        , sheet_(sheet)
    {
        // The drop animation finds this widget by its object name to repaint it, so the two
        // strings must stay the same.
        setObjectName(QStringLiteral("monthDoneStamp"));
        Accessibility::setHidden(this);
        // A 150 wide stamp is 187.5 high, rounded up to 188; with 12 of room on each side the
        // widget is 174 by 212.
        setFixedSize(int(stampWidth) + 2 * stampRoom, int(std::ceil(stampWidth * 1.25)) + 2 * stampRoom);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double d = sheet_->dropped();
        QPainter painter(this);
        // Opacity must stay within 0 and 1, but the shift below uses the raw value: at 0.5 the
        // stamp is half faded and 20 points up, and at 1.05 it would be opaque and 2 points below
        // its rest.
        painter.setOpacity(std::clamp(d, 0.0, 1.0));
        // The origin moves to the widget's centre before the turn, so the stamp tilts about its
        // own middle and the drop runs straight down instead of along the tilted axis.
        painter.translate(width() / 2.0, height() / 2.0 - dropDistance * (1 - d));
        painter.rotate(-3);
        StampPainter::paint(painter, QPointF(-stampWidth / 2, -stampWidth * 1.25 / 2), art_, StampLook::collected(),
            stampWidth, true, environment());
    }

private:
    StampArt art_;
    // Not owned. The sheet becomes this widget's parent through its layout and so outlives it.
    const MonthDoneSheet* sheet_;
};

} // namespace

namespace MonthDoneText {

QString title(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format)
{
    return format.localizer()(doneTitle, { format.monthOf(hero.month) });
}

// Gives two lines, or three at the stretch level; the sheet makes one text widget of each.
QStringList paragraph(const ChallengesPageModel& page, const ChallengesPageModel::Hero& hero,
    const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    const QString name = MonthCardRules::displayName(hero.challenge.definition, t);
    const QString phrase = format.phrase(hero.challenge, hero.target, hero.partTargets);
    // Missing facts and missing spare days both count as 0, which selects the last-day wording
    // below.
    const int64_t spare = page.facts && page.facts->spareDays ? *page.facts->spareDays : 0;
    QStringList lines;
    // With 3 days to spare the body takes a third argument, itself a localized text built for the
    // count 3; with 0 the other sentence is used, which has no place for it.
    lines << (spare >= 1 ? t(doneBody, { name, phrase, t(ChallengeStrings::notifyReachedSpare, {}, spare) })
                         : t(doneBodyLastDay, { name, phrase }));
    lines << t(doneStamp, { format.monthOf(hero.month) });
    if (hero.level == ChallengeLevel::stretch)
        lines << t(doneStretch);
    return lines;
}

} // namespace MonthDoneText

// Without a hero the sheet stays empty: no texts, buttons or shortcuts, and showEvent() does
// nothing for it either.
MonthDoneSheet::MonthDoneSheet(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state,
    std::function<void()> dismiss, QWidget* parent)
    : EnvironmentWidget(parent)
    , page_(page)
    , state_(std::move(state))
    , dismiss_(std::move(dismiss))
{
    setObjectName(QStringLiteral("monthDoneSheet"));
    setFixedWidth(420);
    const ChallengesPageModel::Hero* hero = page_.hero();
    if (!hero)
        return;
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const ChallengeFormat format(state_->units(), env.locale, env.calendar, env.localizer);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addSpacing(6 - stampRoom);
    column->addWidget(new TiltedStamp(StampArt(hero->month, hero->challenge.id), this), 0, Qt::AlignHCenter);
    // The widget already holds 12 points of room below the paper, so 6 more make the 18 wanted
    // between paper and title.
    column->addSpacing(18 - stampRoom);
    auto* title = new BlockText(MonthDoneText::title(*hero, format), T::serif(24, QFont::Medium),
        [](const ViewEnvironment& e) { return e.theme().ink(InkLevel::label); }, Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("monthDoneTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    column->addWidget(title);
    column->addSpacing(8);
    // One text per sentence, 2 points apart.
    auto* paragraph = new QWidget;
    paragraph->setObjectName(QStringLiteral("monthDoneParagraph"));
    auto* sentences = new QVBoxLayout(paragraph);
    sentences->setContentsMargins(0, 0, 0, 0);
    sentences->setSpacing(2);
    for (const QString& sentence : MonthDoneText::paragraph(page_, *hero, format)) {
        auto* line = new BlockText(sentence, T::system(12.5),
            [](const ViewEnvironment& e) { return e.theme().ink(InkLevel::label2); }, Qt::AlignHCenter);
        line->setObjectName(QStringLiteral("monthDoneSentence"));
        sentences->addWidget(line);
    }
    column->addWidget(paragraph);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    addFlexibleSpace(buttons, 0);
    auto* notNowButton = new PushButton(env.localizer(UIStrings::Common::buttonNotNow), std::nullopt,
        PushButtonKind::standard, false, std::nullopt, [this] { notNow(); });
    notNowButton->setObjectName(QStringLiteral("monthDoneNotNow"));
    buttons->addWidget(notNowButton);
    auto* shareButton = new PushButton(env.localizer(ChallengeStrings::notifyShareAction),
        QStringLiteral("square.and.arrow.up"), PushButtonKind::primary, false, std::nullopt, [this] { share(); });
    shareButton->setObjectName(QStringLiteral("monthDoneShare"));
    buttons->addWidget(shareButton);
    column->addLayout(buttons);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { notNow(); });
    // The shortcut works only while the focus is on the sheet or inside it, which is why the
    // presenter gives the sheet the focus.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs a
    // shortcut.
    for (int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        auto* ret = new QShortcut(QKeySequence(key), this, [this] { share(); });
        ret->setContext(Qt::WidgetWithChildrenShortcut);
    }
    // Without motion the stamp is at rest from the start, even if the sheet is painted before its
    // first show; otherwise it starts at 0, fully transparent, until the animation moves it.
    const bool still = env.renderMode != RenderMode::live || !env.displayPreferences.allowsMotion();
    dropped_ = still ? 1 : 0;
}

// Announces the month and starts the drop on the first show only; hiding the sheet and showing it
// again repeats neither.
void MonthDoneSheet::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    if (appeared_ || !page_.hero())
        return;
    appeared_ = true;
    const ViewEnvironment& env = environment();
    const ChallengeFormat format(state_->units(), env.locale, env.calendar, env.localizer);
    Accessibility::announce(this,
        env.localizer(doneA11y, { format.monthOf(page_.hero()->month) }));
    // Asked again here, since the environment may differ from the one the constructor saw.
    if (env.renderMode != RenderMode::live || !env.displayPreferences.allowsMotion()) {
        dropped_ = 1;
        update();
        return;
    }
    // The spring runs over a fixed time; its position drives the drop.
    auto* animation = new QVariantAnimation(this);
    // The animated value is the elapsed time in seconds: 0 to 1.6 over 1600 ms with the default
    // linear easing, so 800 ms gives 0.8. End value and duration must change together, or the
    // spring runs at another speed.
    animation->setStartValue(0.0);
    animation->setEndValue(1.6);
    animation->setDuration(1600);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        dropped_ = springPosition(value.toDouble(), 0.9, 0.65);
        for (QWidget* child : findChildren<QWidget*>(QStringLiteral("monthDoneStamp")))
            child->update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        // Settles exactly at rest, whatever position the spring had at 1.6 seconds.
        dropped_ = 1;
        update();
    });
    drop_ = animation;
    // The animation deletes itself when it ends; if the sheet goes first, it is deleted as the
    // sheet's child.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MonthDoneSheet::notNow()
{
    state_->setShowsMonthDone(false);
    dismiss_();
}

// The share route is taken only after the sheet has been dismissed, so that the next sheet does
// not open over this modal one. The router is fetched beforehand and held by a shared pointer
// across the dismissal.
void MonthDoneSheet::share()
{
    const ChallengesPageModel::Hero* hero = page_.hero();
    state_->setShowsMonthDone(false);
    const std::shared_ptr<Router> router = environment().router;
    dismiss_();
    if (hero && router)
        router->route(Route::shareSheet(ShareCardType::challenge(hero->month)));
}

// --- Presenter -------------------------------------------------------------------------------------

MonthDoneSheetPresenter::MonthDoneSheetPresenter(std::shared_ptr<ChallengesScreenState> state, QWidget* window)
    : QObject(window)
    , state_(std::move(state))
    , window_(window)
{
    connect(state_.get(), &ChallengesScreenState::showsMonthDoneChanged, this, &MonthDoneSheetPresenter::follow);
    window_->installEventFilter(this);
    // The flag may already be set, and then no change signal would come to open the sheet.
    follow();
}

MonthDoneSheetPresenter::~MonthDoneSheetPresenter()
{
    if (dialog_) {
        // Disconnected before closing, so the finished handler cannot clear the flag: it stays
        // set, and the presenter of a page made again can put the sheet back up.
        dialog_->disconnect(this);
        dialog_->close();
    }
}

QDialog* MonthDoneSheetPresenter::dialog() const
{
    return dialog_;
}

bool MonthDoneSheetPresenter::eventFilter(QObject* watched, QEvent* event)
{
    // Shown in a window at last: a sheet that waited for it opens now.
    if (watched == window_ && event->type() == QEvent::Show && !dialog_)
        QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void MonthDoneSheetPresenter::follow()
{
    // The sheet needs the flag, a page and a hero; losing one of them closes an open dialog.
    if (!state_->showsMonthDone() || !state_->page() || !state_->page()->hero()) {
        if (dialog_) {
            QDialog* closing = dialog_;
            // Cleared before close(), because closing can lead back here: if the page vanished
            // while the flag was set, the finished handler clears the flag, and that nested call
            // must find no dialog left to close.
            dialog_ = nullptr;
            closing->close();
        }
        return;
    }
    // An open sheet is kept as it is, with the page copy it was built from.
    if (dialog_)
        return;
    // Not on the screen yet: a dialog now would be a window of its own at
    // the screen's corner, modal to nothing.
    if (!window_->isVisible())
        return;
    auto* dialog = new SheetDialog(window_->window(), QStringLiteral("monthDoneDialog"), SheetDialog::HeldKeys::returnAndEscape);
    ViewEnvironment::follow(dialog, window_);
    // Clearing the flag can already close the dialog through follow(), before the sheet calls its
    // dismiss callback; the guarded pointer turns that late call into nothing if the dialog is
    // gone.
    QPointer<QDialog> guard = dialog;
    auto* sheet = new MonthDoneSheet(
        *state_->page(), state_,
        [guard] {
            if (guard)
                guard->close();
        },
        dialog);
    dialog->layout()->addWidget(sheet);
    ViewEnvironment::tell(sheet);
    // Named by its heading: what a reader says as the window opens.
    if (const auto* heading = sheet->findChild<BlockText*>(QStringLiteral("monthDoneTitle")))
        dialog->setWindowTitle(heading->text());
    // Its Return and Escape belong to the sheet: the keyboard goes to it when
    // the dialog comes up or is clicked, wherever the focus was before.
    sheet->setFocusPolicy(Qt::StrongFocus);
    dialog->setFocusProxy(sheet);
    // Closed by the window's own close button: the flag goes too.
    connect(dialog, &QDialog::finished, this, [this] {
        // After Not Now or Share the flag is already down, so it is not set a second time.
        if (state_->showsMonthDone())
            state_->setShowsMonthDone(false);
    });
    // Stored before show(), so that a call to follow() made while the dialog comes up finds it and
    // opens no second one.
    dialog_ = dialog;
    dialog->show();
    dialog->activateWindow();
    sheet->setFocus(Qt::OtherFocusReason);
}

} // namespace stridelog
