/*
 * Checks what the update settings, the welcome tour's footnote and the update render scenes show
 * for given states of the updater. A FixedUpdateControl stands in for the updater and is set by
 * hand, while a fixed clock makes the ages in the texts exact. Tests build a view directly or
 * through DirectEditionSurfaces, host it at the pane's width where layout matters, and then search
 * its widget tree for rows by C++ type. Later state changes go through the same control, and the
 * view is read again straight after.
 */
#include "Stridelog/Updates/DirectEditionSurfaces.h"
#include "Stridelog/Updates/FixedUpdateControl.h"
#include "Stridelog/Updates/UpdateRenderScenes.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Updates/UpdatesSection.h"

#include "TestSupport/QtPrinters.h"

#include <QAccessible>
#include <QLayout>
#include <QVariantAnimation>

#include <QLabel>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Fixed, so that now - 59 and now - 60 fall exactly on either side of a minute. The tests pass it
// in through a lambda wherever a view asks for the time.
const Instant now(800000000.0);
const AppVersion version { QStringLiteral("1.4"), QStringLiteral("120") };

// Puts a ready-made view into a render scene 620 wide and returns the hosting widget. The builder
// returns the same pointer each time, so a view can be hosted only once. The caller gives up
// ownership of the view and must keep the returned widget alive for as long as it uses the view.
std::unique_ptr<QWidget> host(QWidget* view)
{
    const RenderScene scene(QStringLiteral("test/updates"), RenderSize::width(620, 1, 2000), {},
        [view](const RenderContext&) { return view; });
    return scene.hostView(RenderContext(), 620, std::nullopt);
}

// The rows of a view, in order (the row classes have no meta-object of
// their own, so they are told apart by their C++ type).
template <typename Row>
QList<Row*> rowsOf(const QWidget* view)
{
    QList<Row*> rows;
    // findChildren goes down through all levels and follows the order of the child lists, not
    // positions on screen. The cast also accepts derived classes, so asking for a base row type
    // finds its special kinds too.
    for (QWidget* child : view->findChildren<QWidget*>())
        if (auto* row = dynamic_cast<Row*>(child))
            rows << row;
    return rows;
}

// The titles of the section's rows, in order (dividers left out).
QStringList rowTitles(const UpdatesSection& section)
{
    QStringList titles;
    for (StageRow* row : rowsOf<StageRow>(section.section()))
        titles << row->text()->title();
    return titles;
}

TEST(UpdatesSection, RowsByState)
{
    // One state of the updater and the rows it should give. An empty state stands for having no
    // control at all, which differs from a control that reports itself unavailable. lastDetail is
    // the smaller text under the last row.
    struct Case {
        const char* name;
        std::optional<AppUpdateState> state;
        std::optional<QString> pending;
        std::optional<UpdateReceipt> last;
        QStringList titles;
        std::optional<QString> lastDetail;
    };
    const QString auto_ = QStringLiteral("Check for updates automatically");
    const QString install = QStringLiteral("Install updates automatically");
    const QString versionRow = QStringLiteral("Version 1.4 (120)");
    // An unavailable updater leaves only the version row, without switches or status. The two "up
    // to date" cases mark the boundary: 59 seconds shows no age, 60 seconds reads "Checked 1
    // minute ago". Times ahead of the clock, as after a clock change, must not give negative ages:
    // now + 100 reads "Last checked now."
    const Case cases[] = {
        { "no control", std::nullopt, {}, {}, { versionRow },
            QStringLiteral("Updates aren’t available in this copy of Stridelog.") },
        { "location", AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications), {}, {}, { versionRow },
            QStringLiteral("Unpack Stridelog into /opt or ~/Applications to get updates.") },
        { "no feed", AppUpdateState::unavailable(UpdateIssue::missingFeedURL), {}, {}, { versionRow },
            QStringLiteral("Updates aren’t available in this copy of Stridelog.") },
        { "never", AppUpdateState::idle(), {}, {}, { auto_, install, versionRow, QStringLiteral("Not checked yet") },
            std::nullopt },
        { "idle in the future", AppUpdateState::idle(now + 100), {}, {},
            { auto_, install, versionRow, QStringLiteral("Last checked now.") }, std::nullopt },
        { "up to date 59 s", AppUpdateState::upToDate(now - 59), {}, {},
            { auto_, install, versionRow, QStringLiteral("Stridelog is up to date.") }, std::nullopt },
        { "up to date 60 s", AppUpdateState::upToDate(now - 60), {}, {},
            { auto_, install, versionRow, QStringLiteral("Stridelog is up to date. Checked 1 minute ago.") },
            std::nullopt },
        { "up to date later", AppUpdateState::upToDate(now + 10), {}, {},
            { auto_, install, versionRow, QStringLiteral("Stridelog is up to date.") }, std::nullopt },
        { "failed", AppUpdateState::failed(QStringLiteral("UPDATER_CHECK_FAILED")), {}, {},
            { auto_, install, versionRow, QStringLiteral("Couldn’t check for updates.") },
            QStringLiteral("Check your internet connection and try again. Stridelog keeps working as it is. Error "
                           "code UPDATER_CHECK_FAILED.") },
        { "ready with last update", AppUpdateState::readyToInstall(), QStringLiteral("2.0"),
            UpdateReceipt { QStringLiteral("1.9"), QStringLiteral("190") },
            { auto_, install, versionRow, QStringLiteral("Stridelog 2.0 is ready to install."),
                QStringLiteral("Updated to 1.9 (190).") },
            std::nullopt },
    };
    for (const Case& c : cases) {
        // The control is made even for the case without a state, but the section then gets nullptr
        // instead of it. Being declared before hosted, it is destroyed after the widgets that
        // point to it.
        FixedUpdateControl control(c.state.value_or(AppUpdateState::idle()));
        control.setPendingInstallVersion(c.pending);
        control.setLastCompletedUpdate(c.last);
        auto* section = new UpdatesSection(c.state ? &control : nullptr, version, [] { return now; });
        const std::unique_ptr<QWidget> hosted = host(section);
        EXPECT_EQ(rowTitles(*section), c.titles) << c.name;
        const QList<StageRow*> rows = rowsOf<StageRow>(section->section());
        ASSERT_FALSE(rows.isEmpty());
        // The size test must come first: the case without a state has a single title, so the empty
        // optional is never dereferenced. For the other cases lastDetail isn't compared.
        if (c.titles.size() == 1 || c.state->kind() == AppUpdateState::Kind::failed) {
            EXPECT_EQ(rows.last()->text()->detail(), c.lastDetail) << c.name;
        }
        // The install button is looked up by object name and must be there exactly when a version
        // is pending, so a button left over in another state fails as well.
        EXPECT_EQ(section->section()->findChild<QWidget*>(QStringLiteral("updatesInstall")) != nullptr,
            c.pending.has_value())
            << c.name;
    }
}

TEST(UpdatesSection, FailedStatusIsOneSpokenElement)
{
    FixedUpdateControl control(AppUpdateState::failed(QStringLiteral("UPDATER_CHECK_FAILED")));
    auto* section = new UpdatesSection(&control, version, [] { return now; });
    const std::unique_ptr<QWidget> hosted = host(section);
    StageRow* status = nullptr;
    // Found by object name, not by position, so rows added around the status don't disturb the
    // test.
    for (StageRow* row : rowsOf<StageRow>(section->section()))
        if (row->objectName() == QLatin1String("updatesStatus"))
            status = row;
    ASSERT_TRUE(status);
    // The spoken name joins the section's name, the status line and the detail, so a screen reader
    // gets the whole message from one element.
    EXPECT_EQ(status->accessibleName(),
        QStringLiteral("Updates, Couldn’t check for updates. Check your internet connection and try again. "
                       "Stridelog keeps working as it is. Error code UPDATER_CHECK_FAILED."));
    // Read once: the row is static text and its painted text is not a second element.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(status);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken->text(QAccessible::Name), status->accessibleName());
    // Children may exist in the accessibility tree but must be marked invisible, or the same words
    // would be read a second time.
    for (int i = 0; i < spoken->childCount(); ++i)
        EXPECT_TRUE(spoken->child(i)->state().invisible) << spoken->child(i)->text(QAccessible::Name).toStdString();
    EXPECT_EQ(status->layout()->contentsMargins(), QMargins(12, 7, 12, 7));
    // The detail with its error code can be selected and copied.
    QLabel* detail = status->text()->selectableDetail();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->text().endsWith(QStringLiteral("Error code UPDATER_CHECK_FAILED.")));
    EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The position is relative to the label's parent; zero would put the detail at the top, where
    // the status line is.
    EXPECT_GT(detail->y(), 0) << "under the status line";
    // Selects the text in code and reads it back, which works only if the label really holds it as
    // selectable text.
    detail->setSelection(0, int(detail->text().size()));
    EXPECT_EQ(detail->selectedText(), detail->text());
}

TEST(UpdatesSection, CheckButtonBySpinnerOrTitleAndRebuildsOnChange)
{
    FixedUpdateControl control(AppUpdateState::checking());
    auto* section = new UpdatesSection(&control, version, [] { return now; });
    const std::unique_ptr<QWidget> hosted = host(section);
    EXPECT_EQ(rowsOf<StageSpinner>(section->section()).size(), 1);
    // No event loop runs between the change and the check, so the section must rebuild within the
    // call. A count of 1 and not 2 also shows that the old spinner has already left the widget
    // tree.
    control.setUpdateState(AppUpdateState::downloading());
    EXPECT_EQ(rowsOf<StageSpinner>(section->section()).size(), 1);
    // An available version ends the busy state: the spinner gives way to a button, and the status
    // row names the version.
    control.setUpdateState(AppUpdateState::updateAvailable(QStringLiteral("1.5")));
    EXPECT_EQ(rowsOf<StageButton>(section->section()).size(), 1);
    EXPECT_TRUE(rowsOf<StageSpinner>(section->section()).isEmpty());
    EXPECT_TRUE(rowTitles(*section).contains(QStringLiteral("Version 1.5 is available.")));
}

TEST(UpdatesSection, InstallSwitchFollowsAutomaticChecks)
{
    FixedUpdateControl control(AppUpdateState::idle());
    control.setAutomaticallyChecksForUpdates(false);
    auto* section = new UpdatesSection(&control, version, [] { return now; });
    const std::unique_ptr<QWidget> hosted = host(section);
    QList<StageToggleRow*> toggles = rowsOf<StageToggleRow>(section->section());
    ASSERT_EQ(toggles.size(), 2);
    // Index 1 is the install switch, as the automatic check comes first. Updates can't install
    // themselves while nothing looks for them, so it is off limits until checks are on.
    EXPECT_FALSE(toggles[1]->toggle()->isEnabled());
    control.setAutomaticallyChecksForUpdates(true);
    // Fetched again because the change may rebuild the rows, which would leave the old pointers
    // dangling.
    toggles = rowsOf<StageToggleRow>(section->section());
    ASSERT_EQ(toggles.size(), 2);
    EXPECT_TRUE(toggles[1]->toggle()->isEnabled());
}

TEST(DirectEditionSurfaces, GivesTheSectionAndAlwaysTheFootnote)
{
    auto control = std::make_shared<FixedUpdateControl>(AppUpdateState::idle());
    DirectEditionSurfaces surfaces(control, version, [] { return now; });
    const std::unique_ptr<QWidget> section = surfaces.updatesSection();
    // The surfaces return plain QWidget pointers, so the cast is what proves which view was made.
    ASSERT_TRUE(dynamic_cast<UpdatesSection*>(section.get()));
    const std::unique_ptr<QWidget> footnote = surfaces.welcomeUpdatesFootnote();
    auto* text = dynamic_cast<WelcomeUpdatesFootnote*>(footnote.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(),
        QStringLiteral("Once a day, Stridelog checks for a new version. Turn this off in Settings › Updates."));
    // The welcome's foot is one line that shrinks to 0.9 before it is cut.
    EXPECT_EQ(text->line().style().maxLines, 1);
    EXPECT_EQ(text->line().style().linesBelowMinimumScale, 1);
    EXPECT_DOUBLE_EQ(text->line().style().minimumScale, 0.9);
    // A text that wrapped would grow taller at 200 than at 600; equal heights show that it stays
    // on one line.
    EXPECT_EQ(text->heightForWidth(600), text->heightForWidth(200));
}

// Installed by the package manager, both places say that it keeps the copy
// up to date; an unpacked copy outside its places keeps asking to be
// unpacked there, and any other issue keeps its own text.
TEST(DirectEditionSurfaces, APackagedCopySaysThePackageManagerKeepsItUpToDate)
{
    struct Case {
        const char* name;
        bool packaged;
        UpdateIssue issue;
        const char* detail;
        const char* footnote;
    };
    // Being packaged changes the pane's text only when the issue is the copy's location, but it
    // changes the footnote for both issues. The last row shows the split: the pane reports that
    // updates aren't available, while the footnote still names the package manager.
    const Case cases[] = {
        { "packaged", true, UpdateIssue::notInstalledInApplications,
            "Your package manager keeps this copy of Stridelog up to date.",
            "Your package manager keeps Stridelog up to date." },
        // The tour names no switch the pane does not have.
        { "unpacked elsewhere", false, UpdateIssue::notInstalledInApplications,
            "Unpack Stridelog into /opt or ~/Applications to get updates.",
            "Unpack Stridelog into /opt or ~/Applications to get updates." },
        { "no feed", false, UpdateIssue::missingFeedURL, "Updates aren’t available in this copy of Stridelog.",
            "This copy of Stridelog doesn’t check for new versions." },
        { "packaged, another issue", true, UpdateIssue::missingFeedURL,
            "Updates aren’t available in this copy of Stridelog.", "Your package manager keeps Stridelog up to date." },
    };
    for (const Case& c : cases) {
        auto control = std::make_shared<FixedUpdateControl>(AppUpdateState::unavailable(c.issue));
        DirectEditionSurfaces surfaces(control, version, [] { return now; }, c.packaged);
        std::unique_ptr<QWidget> made = surfaces.updatesSection();
        auto* section = dynamic_cast<UpdatesSection*>(made.get());
        ASSERT_TRUE(section) << c.name;
        // The raw section pointer was taken while made still owned the widget. release() then
        // hands it to the hosting widget, so it isn't deleted twice and stays valid until the end
        // of this round.
        const std::unique_ptr<QWidget> hosted = host(made.release());
        const QList<StageRow*> rows = rowsOf<StageRow>(section->section());
        // An unavailable updater gives the version row alone, so rows[0] below is the row that
        // carries the explanation.
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0]->text()->detail(), QString::fromUtf8(c.detail)) << c.name;
        const std::unique_ptr<QWidget> footnote = surfaces.welcomeUpdatesFootnote();
        auto* text = dynamic_cast<WelcomeUpdatesFootnote*>(footnote.get());
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->text(), QString::fromUtf8(c.footnote)) << c.name;
    }
}

// The footnote follows the updater: a copy whose updater stops (or starts)
// while the tour is open says so on the page in front of the user.
TEST(DirectEditionSurfaces, TheFootnoteFollowsTheUpdateState)
{
    auto control = std::make_shared<FixedUpdateControl>(AppUpdateState::idle());
    DirectEditionSurfaces surfaces(control, version, [] { return now; });
    const std::unique_ptr<QWidget> footnote = surfaces.welcomeUpdatesFootnote();
    auto* text = dynamic_cast<WelcomeUpdatesFootnote*>(footnote.get());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Once a day"))) << text->text().toStdString();
    // The same widget is read before and after, so the footnote has to change its own text in
    // place; making a new one through the surfaces wouldn't help a page that is already open.
    control->setUpdateState(AppUpdateState::unavailable(UpdateIssue::missingFeedURL));
    EXPECT_EQ(text->text(), QStringLiteral("This copy of Stridelog doesn’t check for new versions."));
    // Goes back to a working state, to show that the change runs both ways and an unavailable
    // updater isn't remembered.
    control->setUpdateState(AppUpdateState::upToDate(now));
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Once a day"))) << text->text().toStdString();
}

TEST(UpdateRenderScenes, EachSceneDrawsAtItsWidth)
{
    RenderContext context;
    for (const RenderScene& scene : UpdateRenderScenes::all(UIFixtures::standard())) {
        // At scale 1 an image pixel equals one unit of the scene's size, so the two can be
        // compared directly. The width must match exactly, while the height may fall anywhere in
        // the scene's range, both ends included.
        const QImage image = scene.render(context, 1);
        EXPECT_EQ(image.width(), int(scene.size().widthValue())) << scene.id().toStdString();
        EXPECT_GE(image.height(), int(scene.size().heightRange().first)) << scene.id().toStdString();
        EXPECT_LE(image.height(), int(scene.size().heightRange().second)) << scene.id().toStdString();
    }
}

} // namespace
