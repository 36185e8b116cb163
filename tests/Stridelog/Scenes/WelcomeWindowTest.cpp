// The welcome window's sessions and what its endings store, offscreen and
// without a sound device.
#include "Stridelog/Welcome/HiddenTitleBar.h"
#include "Stridelog/Welcome/WelcomeWindow.h"
#include "Stridelog/Welcome/WhatsNewWindow.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Settings/WhatsNewView.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeView.h"

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

struct WelcomeWindowRig {
    WelcomeWindowRig()
        : store(std::make_shared<InMemorySettingsStore>())
        , actions(std::make_shared<RecordingSettingsActions>(LoginItemStatus::notRegistered,
              DiagnosticsConsent::shippedDefaults(), true, std::vector<DisplayRecord> {}, AppVersion {}, std::nullopt,
              std::nullopt))
    {
        WelcomeWindow::Inputs inputs;
        inputs.store = store;
        inputs.actions = actions;
        inputs.output = [] { return std::unique_ptr<WelcomeAudioOutput>(); };
        inputs.setOpen = [this](bool open) { opens.push_back(open); };
        window = std::make_unique<WelcomeWindow>(std::move(inputs));
        window->setAttribute(Qt::WA_DontShowOnScreen);
    }
    std::shared_ptr<InMemorySettingsStore> store;
    std::shared_ptr<RecordingSettingsActions> actions;
    std::vector<bool> opens;
    std::unique_ptr<WelcomeWindow> window;
};

TEST(WelcomeWindow, EachShowingStartsANewSessionOnTheFirstPage)
{
    WelcomeWindowRig rig;
    rig.window->show();
    ASSERT_TRUE(rig.window->flow());
    EXPECT_EQ(rig.window->size(), QSize(640, 560));
    rig.window->flow()->next(true);
    EXPECT_EQ(rig.window->flow()->currentPage(), WelcomePage::trail);
    rig.window->close();
    EXPECT_FALSE(rig.window->hasSession());
    EXPECT_FALSE(rig.store->value(SettingKeys::onboardingCompleted)) << "the close button stores nothing";
    rig.window->show();
    ASSERT_TRUE(rig.window->flow());
    EXPECT_EQ(rig.window->flow()->currentPage(), WelcomePage::hero);
    EXPECT_EQ(rig.window->sessionsStarted(), 2);
    EXPECT_EQ(rig.opens, (std::vector<bool> { true, false, true }));
    EXPECT_FALSE(rig.window->flow()->hasKeyboardPages()) << "no keyboard texts: five pages";
}

TEST(WelcomeWindow, FinishGoesThroughTheActionsAndSkipStoresDirectly)
{
    WelcomeWindowRig rig;
    rig.window->show();
    rig.window->flow()->finish();
    EXPECT_EQ(rig.actions->calls, QStringList { QStringLiteral("finishOnboarding") });
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_EQ(rig.opens.back(), false);

    WelcomeWindowRig skipping;
    skipping.window->show();
    skipping.window->flow()->skip();
    EXPECT_TRUE(skipping.store->value(SettingKeys::onboardingCompleted));
    EXPECT_TRUE(skipping.actions->calls.isEmpty()) << "no usage event";
    EXPECT_FALSE(skipping.window->isVisible());
}

TEST(WelcomeWindow, TheSoundToggleIsReadAgainForEachSession)
{
    WelcomeWindowRig rig;
    rig.window->show();
    rig.window->flow()->toggleSound();
    rig.window->close();
    rig.window->show();
    EXPECT_FALSE(rig.window->flow()->soundOn());
}

// The title bar is hidden as What's New's is: no frame of the window
// manager, the tour up to the top edge, the window's own close control and
// move strip over it, kept there for each new session's view. Closing by the
// control is closing the window: the tour stores nothing and comes back.
TEST(WelcomeWindow, HidesItsTitleBarAndKeepsItsOwnCloseControl)
{
    WelcomeWindowRig rig;
    for (int showing = 0; showing < 2; ++showing) {
        rig.window->show();
        EXPECT_TRUE(rig.window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(rig.window->windowTitle(), QStringLiteral("Welcome to Stridelog"));
        ASSERT_NE(rig.window->view(), nullptr);
        EXPECT_EQ(rig.window->view()->geometry().top(), 0) << "the tour reaches the top edge";
        EXPECT_EQ(rig.window->size(), QSize(640, 560));
        ASSERT_NE(rig.window->titleStrip(), nullptr);
        EXPECT_EQ(rig.window->titleStrip()->geometry(), QRect(0, 0, 640, HiddenTitleBar::height));
        IconButton* close = rig.window->closeButton();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_LT(close->geometry().left(), 20);
        EXPECT_LE(close->geometry().bottom(), HiddenTitleBar::height + 4);
        EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
        EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
        // Above the tour: what the pointer meets at its centre is the control.
        EXPECT_EQ(rig.window->childAt(close->geometry().center()), close);
        // The tour's own controls along the top edge (Sound, Skip) take their
        // presses: the strip leaves them out once the pointer comes to it.
        QCoreApplication::processEvents();
        QWidget* strip = rig.window->titleStrip();
        QEnterEvent enter(QPointF(600, 10), QPointF(600, 10), QPointF(600, 10));
        QCoreApplication::sendEvent(strip, &enter);
        for (const char* name : { "welcomeSound", "welcomeSkip" }) {
            auto* control = rig.window->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            const QPoint centre = control->mapTo(control->window(), control->rect().center());
            ASSERT_LT(centre.y(), HiddenTitleBar::height) << name << " lies under the strip";
            const QWidget* met = control->window()->childAt(centre);
            EXPECT_TRUE(met == control || control->isAncestorOf(met)) << name << " is covered";
        }
        rig.window->flow()->next(true);
        close->click();
        EXPECT_FALSE(rig.window->isVisible());
        EXPECT_FALSE(rig.window->hasSession());
        EXPECT_FALSE(rig.store->value(SettingKeys::onboardingCompleted)) << "closing stores nothing";
        EXPECT_TRUE(rig.actions->calls.isEmpty());
    }
    EXPECT_EQ(rig.opens, (std::vector<bool> { true, false, true, false }));
}

TEST(WhatsNewWindow, TheRunningVersionsEntryElseTheNewest)
{
    ReleaseNotes notes;
    ReleaseNotes::Entry older;
    older.version = QStringLiteral("1.3.2");
    ReleaseNotes::Entry newer;
    newer.version = QStringLiteral("1.4.0");
    notes.entries = { newer, older };
    EXPECT_EQ(WhatsNewWindow::chooseEntry(notes, QStringLiteral("1.3.2"))->version, QStringLiteral("1.3.2"));
    EXPECT_EQ(WhatsNewWindow::chooseEntry(notes, QStringLiteral("1.4"))->version, QStringLiteral("1.4.0"));
    EXPECT_EQ(WhatsNewWindow::chooseEntry(notes, QStringLiteral("0"))->version, QStringLiteral("1.4.0"));
    EXPECT_FALSE(WhatsNewWindow::chooseEntry(ReleaseNotes(), QStringLiteral("1.4.0")));

    // Empty notes: nothing of its own, not even Continue.
    WhatsNewWindow empty(ReleaseNotes(), QStringLiteral("1.0"));
    empty.setAttribute(Qt::WA_DontShowOnScreen);
    empty.show();
    EXPECT_EQ(empty.view(), nullptr);
    WhatsNewWindow window(notes, QStringLiteral("1.3.2"));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->entry().version, QStringLiteral("1.3.2"));
    window.view()->pressContinue();
    EXPECT_FALSE(window.isVisible());
}

// The entry is chosen each time the window is drawn: the notes of a new
// language replace the title, intro and features of the old one.
TEST(WhatsNewWindow, ANewLanguagesNotesReplaceTheShownEntry)
{
    const auto notesIn = [](const char* title) {
        ReleaseNotes notes;
        ReleaseNotes::Entry entry;
        entry.version = QStringLiteral("1.4.0");
        entry.title = QString::fromUtf8(title);
        notes.entries = { entry };
        return notes;
    };
    WhatsNewWindow window(notesIn("Welcome"), QStringLiteral("1.4.0"));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    ViewEnvironment english = ViewEnvironment::standard();
    english.releaseNotes = notesIn("Welcome");
    ViewEnvironment::set(&window, english);
    window.show();
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->entry().title, QStringLiteral("Welcome"));
    ViewEnvironment german = english;
    german.releaseNotes = notesIn("Willkommen");
    ViewEnvironment::set(&window, german);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->entry().title, QStringLiteral("Willkommen"));
}

// The title bar is hidden: no frame of the window manager, the content up to
// the top edge, and the window's own close control and move strip over it,
// there even when the window has no entry to show.
TEST(WhatsNewWindow, HidesItsTitleBarAndKeepsItsOwnCloseControl)
{
    ReleaseNotes notes;
    ReleaseNotes::Entry entry;
    entry.version = QStringLiteral("1.4.0");
    notes.entries = { entry };
    for (const ReleaseNotes& shown : { notes, ReleaseNotes() }) {
        WhatsNewWindow window(shown, QStringLiteral("1.4.0"));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("What’s New in Stridelog"));
        if (window.view()) {
            EXPECT_EQ(window.view()->geometry().top(), 0) << "the content reaches the top edge";
        }
        ASSERT_NE(window.titleStrip(), nullptr);
        EXPECT_EQ(window.titleStrip()->geometry(), QRect(0, 0, 560, WhatsNewWindow::titleStripHeight));
        IconButton* close = window.closeButton();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_LT(close->geometry().left(), 20);
        EXPECT_LE(close->geometry().bottom(), WhatsNewWindow::titleStripHeight + 4);
        EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
        // Above the content: what the pointer meets at its centre is the control.
        EXPECT_EQ(window.childAt(close->geometry().center()), close);
        close->click();
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
