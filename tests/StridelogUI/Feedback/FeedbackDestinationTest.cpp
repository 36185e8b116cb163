/*
 * Checks the feedback destination from choosing a page to the link that leaves the program. A fake
 * surface with a settable availability shows when the destination hands over to the surface's own
 * page and when it falls back to the unavailable page. The fallback view is then hosted with a
 * recording router, so its mail and page actions can be read back as URLs in the order they were
 * triggered. The mail text is also checked on its own, and the program version it falls back to is
 * shared state that a test must reset. The last test pins the four theme palettes.
 */
#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Feedback/FeedbackThemeSpec.h"
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// A surface with its own page, recording the conversation it was asked for.
class PagedSurface final : public FeedbackSurface {
public:
    explicit PagedSurface(FeedbackAvailability availability)
        : availability_(availability)
    {
    }
    FeedbackAvailability availability() const override { return availability_; }
    int64_t unreadReplies() const override { return 0; }
    // The label is returned without a parent, so whoever calls this must take it over; the tests
    // put it in a unique_ptr.
    QWidget* page(const std::optional<QString>& conversation) override
    {
        asked = conversation;
        auto* page = new QLabel(QStringLiteral("kit page"));
        page->setObjectName(QStringLiteral("kitPage"));
        return page;
    }
    void showPrivacyOptions(const QString&) override { }
    // Stays empty until page() is called, but a call with no conversation leaves it empty too. A
    // test must therefore pass a real identifier to tell "not asked" from "asked for none".
    std::optional<QString> asked;

private:
    FeedbackAvailability availability_;
};

TEST(FeedbackDestination, ShowsTheSurfacesPageOnlyWhileConversationsShow)
{
    struct Case {
        FeedbackAvailability availability;
        bool kitPage;
    };
    const Case cases[] = {
        { FeedbackAvailability::unconfigured, false },
        { FeedbackAvailability::notRunning, false },
        { FeedbackAvailability::ready, true },
        { FeedbackAvailability::preview, true },
    };
    for (const Case& c : cases) {
        PagedSurface surface(c.availability);
        // The surface is declared first, so the page is destroyed before it at the end of each
        // round.
        std::unique_ptr<QWidget> page(FeedbackDestination::page(&surface, QStringLiteral("c-7"), std::nullopt));
        EXPECT_EQ(page->objectName(), c.kitPage ? QStringLiteral("kitPage") : QStringLiteral("feedbackUnavailable"));
        // For unconfigured and notRunning the empty value shows that the surface's page() was not
        // called at all, not merely that its result was dropped. For ready and preview "c-7" must
        // arrive unchanged.
        EXPECT_EQ(surface.asked, c.kitPage ? std::optional<QString>(QStringLiteral("c-7")) : std::nullopt);
    }
    // A null surface is accepted and leads to the same fallback page.
    std::unique_ptr<QWidget> none(FeedbackDestination::page(nullptr, std::nullopt, std::nullopt));
    EXPECT_EQ(none->objectName(), QStringLiteral("feedbackUnavailable"));
}

TEST(FeedbackDestination, UnavailableSurfaceGivesTheFallbackPage)
{
    UnavailableFeedbackSurface surface(FeedbackAvailability::unconfigured);
    EXPECT_EQ(surface.unreadReplies(), 0);
    // Nothing is asserted here: the call only has to return when there are no privacy options to
    // show.
    surface.showPrivacyOptions(QStringLiteral("Privacy"));
    std::unique_ptr<QWidget> page(surface.page(QStringLiteral("c-1")));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("feedbackUnavailable"));
}

TEST(FeedbackMail, FooterNamesVersionBuildAndSystemWithCrLfBody)
{
    const Localizer localizer = Localizer::defaults();
    EXPECT_EQ(FeedbackMail::footer(localizer, { QStringLiteral("1.4"), QStringLiteral("120") },
                  QStringLiteral("Debian GNU/Linux 12 (bookworm)")),
        QStringLiteral("Stridelog 1.4 (120) · Debian GNU/Linux 12 (bookworm)"));
    // Empty values do not remove the fixed parts: the two spaces, the empty parentheses and the
    // trailing separator remain.
    EXPECT_EQ(FeedbackMail::footer(localizer, {}, QString()), QStringLiteral("Stridelog  () · "));
    const std::optional<QUrl> url
        = FeedbackMail::url(localizer, { QStringLiteral("1.4"), QStringLiteral("120") }, QStringLiteral("Debian 12"));
    ASSERT_TRUE(url);
    // The fully encoded form keeps every escape, so the checks below see the bytes a mail program
    // is handed; the default form would decode some of them.
    const QString text = url->toString(QUrl::FullyEncoded);
    EXPECT_TRUE(text.startsWith(QStringLiteral("mailto:") + SupportContact::address() + QStringLiteral("?subject=Stridelog%20feedback&body=")))
        << text.toStdString();
    // The body is three CR LF pairs, which leave room for the message, then an em dash (E2 80 94),
    // one more CR LF and the footer. The footer's middle dot is C2 B7 in UTF-8, and its
    // parentheses are escaped as well.
    EXPECT_TRUE(text.contains(QStringLiteral("body=%0D%0A%0D%0A%0D%0A%E2%80%94%0D%0AStridelog%201.4%20%28120%29%20%C2%B7%20Debian%2012")))
        << text.toStdString();
    EXPECT_FALSE(FeedbackMail::runningSystem().contains(QLatin1String("macOS")));
}

TEST(FeedbackUnavailableView, ActionsRouteTheMailAndTheTwoPages)
{
    auto* view = new FeedbackUnavailableView(AppVersion { QStringLiteral("1.4"), QStringLiteral("120") });
    const std::unique_ptr<QWidget> hosted = uitest::host(view, 900, 620);
    const std::shared_ptr<RecordingRouter> router = RenderScene::routerOf(hosted.get());
    ASSERT_TRUE(router);
    view->writeToUs();
    view->openSupportPage();
    view->openUserGuide();
    // Asserted rather than expected, because the lines below index the list. The routes come in
    // the order of the three calls above.
    ASSERT_EQ(router->routes().size(), 3u);
    EXPECT_EQ(router->routes()[0].url()->scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(*router->routes()[1].url(), SupportContact::pageURL());
    EXPECT_EQ(*router->routes()[2].url(), SupportContact::helpURL());
    EXPECT_TRUE(hosted->findChild<StageButton*>(QStringLiteral("feedbackWrite")));
}

// Without a version given (the unavailable surface's page, the feedback
// host's without the kit), the mail names the version and build the running
// program describes itself with, not empty places.
TEST(FeedbackUnavailableView, WithoutAVersionTheMailNamesTheProgramsOwn)
{
    FeedbackMail::setProgramVersion(AppVersion { QStringLiteral("2.3.1"), QStringLiteral("231") });
    // The version set above is program-wide and would leak into later tests. The guard also runs
    // when a failed ASSERT returns early; it clears the version and does not bring back an earlier
    // one.
    const auto restore = qScopeGuard([] { FeedbackMail::setProgramVersion(std::nullopt); });
    EXPECT_EQ(FeedbackMail::applicationVersion(), (AppVersion { QStringLiteral("2.3.1"), QStringLiteral("231") }));

    auto* view = new FeedbackUnavailableView();
    const std::unique_ptr<QWidget> hosted = uitest::host(view, 900, 620);
    const std::shared_ptr<RecordingRouter> router = RenderScene::routerOf(hosted.get());
    ASSERT_TRUE(router);
    view->writeToUs();
    ASSERT_EQ(router->routes().size(), 1u);
    // Decoding every escape lets the version be compared as plain text, spaces and parentheses
    // included.
    const QString mail = QUrl::fromPercentEncoding(router->routes()[0].url()->toEncoded());
    EXPECT_TRUE(mail.contains(QStringLiteral("Stridelog 2.3.1 (231)"))) << mail.toStdString();
}

// The note's address can be selected and copied; the two links are buttons
// a screen reader announces and presses.
TEST(FeedbackUnavailableView, TheNoteIsSelectableAndTheLinksAreButtons)
{
    auto* view = new FeedbackUnavailableView(AppVersion { QStringLiteral("1.4"), QStringLiteral("120") });
    const std::unique_ptr<QWidget> hosted = uitest::host(view, 900, 620);
    const std::shared_ptr<RecordingRouter> router = RenderScene::routerOf(hosted.get());
    ASSERT_TRUE(router);
    const auto* note = hosted->findChild<QLabel*>(QStringLiteral("feedbackNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains(SupportContact::address()));
    EXPECT_TRUE(note->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    const char* const links[] = { "feedbackSupport", "feedbackGuide" };
    for (const char* name : links) {
        QWidget* link = hosted->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(link) << name;
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(link);
        ASSERT_TRUE(a11y) << name;
        EXPECT_EQ(a11y->role(), QAccessible::Button) << name;
        // Set in the interface's 13-point typeface, as the note above it.
        EXPECT_EQ(link->sizeHint().width(),
            QFontMetrics(orv::ORVFonts::system(13)).horizontalAdvance(link->accessibleName()) + 2)
            << name;
        QAccessibleActionInterface* press = a11y->actionInterface();
        ASSERT_TRUE(press) << name;
        // Pressing goes through the accessibility interface, not a mouse click, so it covers the
        // path a screen reader takes. No events are processed before the routes are counted, so
        // the press must route at once.
        press->doAction(QAccessibleActionInterface::pressAction());
    }
    ASSERT_EQ(router->routes().size(), 2u);
    EXPECT_EQ(*router->routes()[0].url(), SupportContact::pageURL());
    EXPECT_EQ(*router->routes()[1].url(), SupportContact::helpURL());
}

TEST(FeedbackThemeSpec, FourPalettesAsSpecified)
{
    using FeedbackThemeSpec::Palette;
    // accent, onAccent, background, surface, field, success, warning, danger,
    // userBubble, userBubbleText, teamBubble, stage, stageCard.
    struct Case {
        ColorScheme scheme;
        bool highContrast;
        Palette palette;
    };
    // High contrast changes only the accent, the three status colours and the user bubble. The
    // accent darkens in both schemes, while the status colours get lighter on dark and darker on
    // light. In all four rows userBubble equals accent and userBubbleText equals onAccent, so a
    // new accent has to be entered in both places.
    const Case cases[] = {
        { ColorScheme::dark, false,
            { 0x188388, 0xFFFFFF, 0x262626, 0x1E1E1E, 0x1E1E1E, 0x30D158, 0xFF9F0A, 0xFFADA6, 0x188388, 0xFFFFFF,
                0x2D2D2D, 0x1C1C1F, 0x2A2A2E } },
        { ColorScheme::light, false,
            { 0x0B6F74, 0xFFFFFF, 0xF6F6F6, 0xFFFFFF, 0xFFFFFF, 0x187A31, 0xB05F00, 0xD70015, 0x0B6F74, 0xFFFFFF,
                0xEFEFEF, 0xF7F7F9, 0xFFFFFF } },
        { ColorScheme::dark, true,
            { 0x0E6E72, 0xFFFFFF, 0x262626, 0x1E1E1E, 0x1E1E1E, 0x5BE07A, 0xFFB340, 0xFFC0BA, 0x0E6E72, 0xFFFFFF,
                0x2D2D2D, 0x1C1C1F, 0x2A2A2E } },
        { ColorScheme::light, true,
            { 0x075A5E, 0xFFFFFF, 0xF6F6F6, 0xFFFFFF, 0xFFFFFF, 0x156D2C, 0x9A5300, 0xA50010, 0x075A5E, 0xFFFFFF,
                0xEFEFEF, 0xF7F7F9, 0xFFFFFF } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedbackThemeSpec::palette(c.scheme, c.highContrast), c.palette)
            << int(c.scheme) << " " << c.highContrast;
}

} // namespace
} // namespace stridelog
