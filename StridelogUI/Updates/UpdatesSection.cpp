/*
 * Turns the update control's values into text and rows. UpdatesSection ties the control's signals
 * to rebuild(), which reads the control afresh, makes a new StageSection and swaps it for the old
 * one. User input goes the other way: switches and buttons call the control, and the view changes
 * when the control signals back. The welcome footnote does less, replacing just the text of its
 * single line. Both hold the control through a QPointer and read a missing one as unavailable.
 */
#include "StridelogUI/Updates/UpdatesSection.h"

#include "Platform/DateFormat.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include <QVBoxLayout>

namespace stridelog {

namespace US = UIStrings::Updates;

namespace UpdatesTexts {

// Gives an empty string for an unavailable state; rebuild() shows a row of its own there and asks
// for no status line.
QString status(const AppUpdateState& state, Instant now, const Localizer& localizer, const Locale& locale)
{
    // A date after `now` reads as the present moment.
    const auto phrase = [&](Instant at) { return relativePhrase(std::min(at, now), now, locale); };
    switch (state.kind()) {
    case AppUpdateState::Kind::idle:
        if (const std::optional<Instant> last = state.date())
            return localizer(US::statusIdle, { phrase(*last) });
        return localizer(US::statusNever);
    case AppUpdateState::Kind::upToDate: {
        // An up-to-date state without a date counts as checked at `now`: the difference is 0, so
        // the plain text is used. A difference of 59 still gets it, 60 gets the text with a
        // relative phrase.
        const Instant at = state.date().value_or(now);
        if (now - at < 60)
            return localizer(US::statusUpToDate);
        return localizer(US::statusUpToDateAt, { phrase(at) });
    }
    case AppUpdateState::Kind::updateAvailable:
        return localizer(US::statusAvailable, { state.text().value_or(QString()) });
    case AppUpdateState::Kind::failed:
        return localizer(US::statusFailed);
    case AppUpdateState::Kind::checking:
        return localizer(US::statusChecking);
    case AppUpdateState::Kind::downloading:
        return localizer(US::statusDownloading);
    case AppUpdateState::Kind::readyToInstall:
        return localizer(US::statusReady);
    case AppUpdateState::Kind::unavailable:
        break;
    }
    return {};
}

std::optional<QString> detail(const AppUpdateState& state, const Localizer& localizer)
{
    if (state.kind() != AppUpdateState::Kind::failed)
        return std::nullopt;
    return localizer(US::failedDetail) + QLatin1Char(' ')
        + localizer(US::failedCode, { state.text().value_or(QString()) });
}

} // namespace UpdatesTexts

UpdatesStatusRow::UpdatesStatusRow(
    const AppUpdateState& state, Instant now, const Localizer& localizer, const Locale& locale, QWidget* parent)
    : StageRow(UpdatesTexts::status(state, now, localizer, locale), UpdatesTexts::detail(state, localizer),
        std::nullopt, nullptr, parent)
{
    // One element for assistive technologies: the row speaks for its text,
    // which would otherwise be read a second time as a child of its own.
    Accessibility::setRole(this, QAccessible::StaticText);
    Accessibility::setHidden(text());
    // The failure's detail (with its error code) can be selected and copied.
    text()->setDetailSelectable(true);
    // The name joins title and detail with a space, so a failure's code is spoken too, though the
    // text element itself is hidden.
    QString spoken = text()->title();
    if (const std::optional<QString> more = text()->detail())
        spoken += QLatin1Char(' ') + *more;
    setAccessibleName(localizer(US::statusA11y, { spoken }));
    setObjectName(QStringLiteral("updatesStatus"));
}

QWidget* makeUpdatesCheckButton(const AppUpdateState& state, std::function<void()> action, const Localizer& localizer)
{
    // The action is dropped while busy, as the spinner has nothing to press.
    if (state.isBusy())
        return new StageSpinner(localizer(US::checkingA11y));
    const bool offered = state.kind() == AppUpdateState::Kind::updateAvailable
        || state.kind() == AppUpdateState::Kind::readyToInstall;
    auto* button = new StageButton(localizer(offered ? US::viewUpdate : US::checkNow), false, std::move(action));
    // canCheckNow() limits only a new check; the button that leads to an offered update stays
    // enabled whatever it says.
    if (!offered) {
        button->setAccessibleName(localizer(US::checkNowA11y));
        button->setEnabled(state.canCheckNow());
    }
    button->setObjectName(QStringLiteral("updatesCheck"));
    return button;
}

UpdatesSection::UpdatesSection(DirectUpdateControlling* updates, AppVersion version, std::function<Instant()> now,
    bool packaged, QWidget* parent)
    : EnvironmentWidget(parent)
    , updates_(updates)
    , hadControl_(updates != nullptr)
    , version_(std::move(version))
    , now_(now ? std::move(now) : std::function<Instant()>(&Instant::now))
    , packaged_(packaged)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    if (updates) {
        // The five signals share one type, so a loop can connect them. `this` as context ends the
        // connections when the section is destroyed. Any signal rebuilds the whole section, since
        // one value can affect several rows.
        for (auto signal : { &DirectUpdateControlling::updateStateChanged,
                 &DirectUpdateControlling::automaticallyChecksForUpdatesChanged,
                 &DirectUpdateControlling::automaticallyInstallsUpdatesChanged,
                 &DirectUpdateControlling::pendingInstallVersionChanged,
                 &DirectUpdateControlling::lastCompletedUpdateChanged })
            connect(updates, signal, this, [this] { rebuild(); });
    }
    rebuild();
}

AppUpdateState UpdatesSection::state() const
{
    // updates_ turns null by itself when the control is destroyed, so later calls take the
    // fallback as well.
    return updates_ ? updates_->updateState() : AppUpdateState::unavailable(UpdateIssue::debugBuild);
}

void UpdatesSection::environmentChanged()
{
    // Rows receive finished strings, so a new language or locale takes new rows.
    rebuild();
    EnvironmentWidget::environmentChanged();
}

// Can run from within a click on one of its own rows: the switch calls the control, the control
// signals, and the signal lands here.
void UpdatesSection::rebuild()
{
    const ViewEnvironment& env = environment();
    const Localizer& localizer = env.localizer;
    const AppUpdateState shown = state();
    const QString versionText = localizer(UIStrings::Settings::aboutVersion, { version_.version, version_.build });
    // The closures below copy this guarded pointer, not a raw one: if the control goes while the
    // rows still stand, the switches read false and the actions do nothing.
    QPointer<DirectUpdateControlling> control = updates_;

    std::vector<QWidget*> rows;
    if (shown.kind() == AppUpdateState::Kind::unavailable) {
        // `packaged_` matters only for a location issue: with one, a packaged copy gets
        // unavailablePackaged and another copy unavailableNotInstalled. An issue of another kind,
        // or none, gives unavailableOther to both.
        const bool location = shown.issue() && UpdateIssues::isLocationIssue(*shown.issue());
        const UIString& why
            = !location ? US::unavailableOther : (packaged_ ? US::unavailablePackaged : US::unavailableNotInstalled);
        rows.push_back(new StageRow(versionText, localizer(why)));
    } else {
        rows.push_back(new StageToggleRow(localizer(US::automatic), localizer(US::automaticSub),
            Binding<bool>([control] { return control && control->automaticallyChecksForUpdates(); },
                [control](const bool& on) {
                    if (control)
                        control->setAutomaticallyChecksForUpdates(on);
                })));
        rows.push_back(new StageDivider);
        auto* install = new StageToggleRow(localizer(US::install), localizer(US::installSub),
            Binding<bool>([control] { return control && control->automaticallyInstallsUpdates(); },
                [control](const bool& on) {
                    if (control)
                        control->setAutomaticallyInstallsUpdates(on);
                }));
        // Automatic installing depends on automatic checking. When the first switch changes the
        // control's value, the signal leads to a rebuild that sets this again.
        install->toggle()->setEnabled(control && control->automaticallyChecksForUpdates());
        rows.push_back(install);
        rows.push_back(new StageDivider);
        rows.push_back(new StageRow(versionText, std::nullopt, std::nullopt,
            makeUpdatesCheckButton(
                shown,
                [control] {
                    if (control)
                        control->checkNow();
                },
                localizer)));
        rows.push_back(new StageDivider);
        // A version waiting to be installed takes the place of the status line, so the two never
        // appear together.
        const std::optional<QString> pending = control ? control->pendingInstallVersion() : std::nullopt;
        if (pending) {
            auto* button = new StageButton(localizer(US::installRelaunch), false, [control] {
                if (control)
                    control->installNow();
            });
            button->setObjectName(QStringLiteral("updatesInstall"));
            rows.push_back(new StageRow(localizer(US::ready, { *pending }), std::nullopt, std::nullopt, button));
        } else {
            rows.push_back(new UpdatesStatusRow(shown, now_(), localizer, env.locale));
        }
        if (const std::optional<UpdateReceipt> last = control ? control->lastCompletedUpdate() : std::nullopt) {
            rows.push_back(new StageDivider);
            rows.push_back(new StageRow(localizer(US::updatedTo, { last->version, last->build })));
        }
    }
    auto* next = new StageSection(localizer(US::title), std::nullopt, rows);
    next->setObjectName(QStringLiteral("updatesSection"));
    if (section_) {
        // deleteLater() keeps the old section alive until the event loop runs again, as one of its
        // buttons or switches may still be handling the click that led here. Until then it is out
        // of the layout and hidden, so the old rows do not show beside the new ones.
        layout_->removeWidget(section_);
        section_->deleteLater();
        section_->hide();
    }
    section_ = next;
    layout_->addWidget(section_);
    // The new section can differ in height, for example when a failure adds a detail, so the
    // parent layout must ask again.
    updateGeometry();
}

int UpdatesSection::heightForWidth(int width) const
{
    return section_ ? section_->heightForWidth(width) : 0;
}

QSize UpdatesSection::sizeHint() const
{
    return section_ ? section_->sizeHint() : QSize();
}

namespace {

ScreenText::Style welcomeFootnoteStyle()
{
    ScreenText::Style style;
    style.font = StridelogTypography::system(11.5);
    style.ink = InkLevel::label2;
    style.alignment = Qt::AlignHCenter;
    style.maxLines = 1;
    style.minimumScale = 0.9;
    return style;
}

} // namespace

WelcomeUpdatesFootnote::WelcomeUpdatesFootnote(bool packaged, DirectUpdateControlling* updates, QWidget* parent)
    : EnvironmentWidget(parent)
    , packaged_(packaged)
    , updates_(updates)
    , line_(new ScreenText(QString(), welcomeFootnoteStyle(), this))
{
    setObjectName(QStringLiteral("welcomeUpdatesFootnote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line_);
    // Of the control's values only the state affects this text, so the other four signals are left
    // unconnected.
    if (updates)
        connect(updates, &DirectUpdateControlling::updateStateChanged, this, [this] { line_->setText(shownText()); });
    line_->setText(shownText());
}

const QString& WelcomeUpdatesFootnote::text() const
{
    return line_->text();
}

QString WelcomeUpdatesFootnote::shownText() const
{
    const Localizer& localizer = environment().localizer;
    // Being packaged decides first, before the state is read; the Updates section looks at it only
    // for a location issue.
    if (packaged_)
        return localizer(US::welcomeFootnotePackaged);
    // As the Updates section reads it: no control is no updater.
    const AppUpdateState state
        = updates_ ? updates_->updateState() : AppUpdateState::unavailable(UpdateIssue::debugBuild);
    if (state.kind() != AppUpdateState::Kind::unavailable)
        return localizer(US::welcomeFootnote);
    const bool location = state.issue() && UpdateIssues::isLocationIssue(*state.issue());
    return localizer(location ? US::unavailableNotInstalled : US::welcomeFootnoteOther);
}

void WelcomeUpdatesFootnote::environmentChanged()
{
    line_->setText(shownText());
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
