// Release notes as the settings page and What's New show them: inline
// Markdown only, a written day in any time zone, newest first by numeric
// version with the installed row open once per section.
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "StridelogUI/Settings/WhatsNewView.h"

#include "TestSupport/Locales.h"
#include "TestSupport/QtPrinters.h"
#include "ControlTestSupport.h"
#include "StridelogUI/Navigation/Router.h"
#include "UITestSupport.h"

#include <QAbstractButton>
#include <QTest>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace stridelog;
using test::shared::enUS;

namespace {

// One source text with the plain text and the styled runs expected from it. A run's start and
// length count characters of the plain text, after the markers are gone, not of the source.
struct MarkdownRow {
    const char* name;
    const char* source;
    const char* text;
    std::vector<InlineMarkdown::Run> runs;
};

class InlineMarkdownCases : public ::testing::TestWithParam<MarkdownRow> { };

TEST_P(InlineMarkdownCases, ReadInlineSyntaxOnly)
{
    const InlineMarkdown parsed = inlineMarkdown(QString::fromUtf8(GetParam().source));
    EXPECT_EQ(parsed.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(parsed.runs, GetParam().runs);
}

using Run = InlineMarkdown::Run;

// In "a *b* c" the asterisks disappear, so the emphasis run starts at 2 with length 1 in "a b c".
// In the link row "see " takes 4 characters, so the run is 4 and 8, the length of "the site". Rows
// with no runs keep their source text, except "escaped", where the backslashes go and the
// asterisks stay.
INSTANTIATE_TEST_SUITE_P(Texts, InlineMarkdownCases,
    ::testing::Values(MarkdownRow { "strong", "**Today**, then", "Today, then", { Run { 0, 5, true } } },
        MarkdownRow { "emphasis", "a *b* c", "a b c", { Run { 2, 1, false, true } } },
        MarkdownRow { "code", "run `ls` now", "run ls now", { Run { 4, 2, false, false, true } } },
        MarkdownRow { "link", "see [the site](https://example.com/x)", "see the site",
            { Run { 4, 8, false, false, false, QUrl(QStringLiteral("https://example.com/x")) } } },
        MarkdownRow { "headingStaysLiteral", "# Title", "# Title", {} },
        MarkdownRow { "listStaysLiteral", "- item", "- item", {} },
        MarkdownRow { "unclosedStaysLiteral", "a **b", "a **b", {} },
        MarkdownRow { "underscoresInsideWords", "snake_case_name", "snake_case_name", {} },
        MarkdownRow { "escaped", "\\*not\\*", "*not*", {} },
        MarkdownRow { "brokenLinkStaysLiteral", "[x](not a url)", "[x](not a url)", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The process's zone for one test; the one before comes back after.
class ZoneScope {
public:
    // The old value is saved in the initialisers, which run before the body overwrites it. tzset()
    // makes the C library read the new TZ.
    explicit ZoneScope(const char* zone)
        : previous_(qgetenv("TZ"))
        , had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the zone cannot leak into the tests that follow.
    ~ZoneScope()
    {
        // A TZ that was not set has to be removed again, as an empty TZ is not the same as none:
        // the C library may take it for UTC instead of the machine's own zone.
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool had_;
};

// Features and notes are left empty, so a test that needs them adds them itself. The date is kept
// as text, which lets a test pass one that does not parse.
ReleaseNotes::Entry entry(const char* version, const char* date = "2026-03-02")
{
    ReleaseNotes::Entry e;
    e.version = QString::fromLatin1(version);
    e.date = QString::fromLatin1(date);
    e.title = QStringLiteral("Title");
    e.intro = QStringLiteral("Intro");
    return e;
}

TEST(ReleaseDate, ShowsTheWrittenDayWestOfUTC)
{
    // Los Angeles is behind UTC, so a day read as midnight UTC and shown in local time would come
    // out as March 1. The scope has to be alive while the dates below are formatted.
    const ZoneScope west("America/Los_Angeles");
    const ReleaseNotes::Entry e = entry("1.4.0");
    EXPECT_EQ(releaseDateText(*e.releaseDate(), ReleaseDateStyle::full, enUS), QStringLiteral("March 2, 2026"));
    EXPECT_EQ(WhatsNewView::sublineText(e, Localizer::defaults(), enUS),
        QStringLiteral("Version 1.4.0, released March 2, 2026"));
    // A date that does not parse shows as written.
    EXPECT_EQ(WhatsNewView::sublineText(entry("1.4.0", "soon"), Localizer::defaults(), enUS),
        QStringLiteral("Version 1.4.0, released soon"));
}

TEST(ReleaseHistory, AccessibleTextNamesVersionBadgeAndDate)
{
    EXPECT_EQ(ReleaseHistorySection::accessibleText(entry("1.4.0"), true, Localizer::defaults(), enUS),
        QStringLiteral("Version 1.4.0, Installed, Mar 2, 2026"));
    // A date that does not parse is left out here, whereas sublineText() shows it as written. The
    // badge is named only when the entry is the installed one.
    EXPECT_EQ(ReleaseHistorySection::accessibleText(entry("1.4.0", "x"), false, Localizer::defaults(), enUS),
        QStringLiteral("Version 1.4.0"));
}

// A row's date has the locale's abbreviated month, also where the locale's
// medium date is all digits ("26.10.2026" in German).
struct AbbreviatedDate {
    const char* locale;
    const char* date;
    const char* shown;
};

class ReleaseRowDate : public testing::TestWithParam<AbbreviatedDate> { };

TEST_P(ReleaseRowDate, TakesTheAbbreviatedMonth)
{
    const AbbreviatedDate& c = GetParam();
    const Locale locale { QString::fromLatin1(c.locale) };
    const ReleaseNotes::Entry e = entry("1.4.0", c.date);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(e.releaseDate().has_value());
    EXPECT_EQ(releaseDateText(*e.releaseDate(), ReleaseDateStyle::abbreviated, locale), QString::fromUtf8(c.shown));
    // The words come from the default localizer and stay English in every row; only the date
    // follows the row's locale.
    EXPECT_EQ(ReleaseHistorySection::accessibleText(e, false, Localizer::defaults(), locale),
        QStringLiteral("Version 1.4.0, ") + QString::fromUtf8(c.shown));
}

// The two later-year German rows differ on purpose: October is shortened to "Okt." with its full
// stop, while "März" is shown whole.
INSTANTIATE_TEST_SUITE_P(Locales, ReleaseRowDate,
    testing::Values(AbbreviatedDate { "en_US", "2026-03-02", "Mar 2, 2026" },
        AbbreviatedDate { "de_DE", "2026-10-26", "26. Okt. 2026" },
        AbbreviatedDate { "de_DE", "2026-03-02", "2. März 2026" },
        AbbreviatedDate { "it_IT", "2026-10-26", "26 ott 2026" },
        AbbreviatedDate { "fr_FR", "2026-10-26", "26 oct. 2026" },
        AbbreviatedDate { "ro_RO", "2026-10-26", "26 oct. 2026" },
        AbbreviatedDate { "en_GB", "2026-10-26", "26 Oct 2026" },
        AbbreviatedDate { "ja_JP", "2026-10-26", "2026年10月26日" }),
    [](const testing::TestParamInfo<AbbreviatedDate>& info) {
        // de_DE appears twice and parameter names have to be unique, so the index is added, as in
        // "de_DE_1" and "de_DE_2".
        return std::string(info.param.locale) + "_" + std::to_string(info.index);
    });

// Given oldest first, so a list that is shown newest first must have been sorted. 1.10.0 is newest
// only when its parts are compared as numbers; as text it would come before 1.2.0.
ReleaseNotes threeVersions()
{
    return ReleaseNotes { { entry("1.2.0"), entry("1.3.0"), entry("1.10.0") } };
}

// The section in an environment that holds the notes before it first shows.
std::unique_ptr<QWidget> hostSection(ReleaseHistorySection* section, const ReleaseNotes& notes)
{
    auto* frame = new EnvironmentFrame(section, [notes](ViewEnvironment& e) { e.releaseNotes = notes; });
    auto hosted = uitest::hostLive(frame, 620);
    hosted->show();
    return hosted;
}

TEST(ReleaseHistory, NewestFirstWithTheInstalledRowOpen)
{
    // The running version has two parts and the entry has three: "1.3" must still match "1.3.0".
    auto* section = new ReleaseHistorySection(QStringLiteral("1.3"));
    auto hosted = hostSection(section, threeVersions());
    EXPECT_EQ(section->shownVersions(),
        (QStringList { QStringLiteral("1.10.0"), QStringLiteral("1.3.0"), QStringLiteral("1.2.0") }));
    EXPECT_TRUE(section->isExpanded(QStringLiteral("1.3.0")));
    EXPECT_FALSE(section->isExpanded(QStringLiteral("1.10.0")));
    EXPECT_TRUE(ReleaseHistorySection::isInstalled(threeVersions(), QStringLiteral("1.3"), entry("1.3.0")));
    EXPECT_FALSE(ReleaseHistorySection::isInstalled(threeVersions(), QStringLiteral("1.3"), entry("1.2.0")));
}

TEST(ReleaseHistory, WithoutTheRunningVersionTheNewestOpensAndNoneIsInstalled)
{
    // 9.9 is not among the notes, so the newest entry opens instead, chosen by number. With no
    // notes at all there is nothing to open, and the result is nullopt.
    EXPECT_EQ(ReleaseHistorySection::initialExpandedVersion(threeVersions(), QStringLiteral("9.9")),
        QStringLiteral("1.10.0"));
    EXPECT_EQ(ReleaseHistorySection::initialExpandedVersion(ReleaseNotes {}, QStringLiteral("1.0")), std::nullopt);
}

TEST(ReleaseHistory, RowsStayAsLeftUntilTheSectionIsMadeAgain)
{
    auto* section = new ReleaseHistorySection(QStringLiteral("1.3"));
    auto hosted = hostSection(section, threeVersions());
    // A click on a header opens or closes its row.
    auto* header = section->row(QStringLiteral("1.3.0"))->findChild<QAbstractButton*>(QStringLiteral("releaseRowHeader"));
    ASSERT_NE(header, nullptr);
    // The click closes 1.3.0, which was open as the installed row, and the next line opens another
    // row by its version. The state then differs from the initial one in both rows, so a reset
    // could not go unnoticed.
    header->click();
    section->setExpanded(QStringLiteral("1.2.0"), true);
    EXPECT_FALSE(section->isExpanded(QStringLiteral("1.3.0")));
    EXPECT_TRUE(section->isExpanded(QStringLiteral("1.2.0")));
    // Shown again, nothing is reapplied.
    section->hide();
    section->show();
    EXPECT_FALSE(section->isExpanded(QStringLiteral("1.3.0")));
    // A new section starts from the installed row.
    auto* fresh = new ReleaseHistorySection(QStringLiteral("1.3"));
    auto hostedFresh = hostSection(fresh, threeVersions());
    EXPECT_TRUE(fresh->isExpanded(QStringLiteral("1.3.0")));
    EXPECT_FALSE(fresh->isExpanded(QStringLiteral("1.2.0")));
}

// One motion level, with the name that ends up in the test's name.
struct MotionCase {
    const char* name;
    MotionLevel motion;
};

class ReleaseHistoryMotion : public ::testing::TestWithParam<MotionCase> { };

// A row opens and closes with an ease-out of 0.18 s: its chevron turns a
// quarter and its notes fade in as the row grows (and out as it shrinks);
// with reduced motion both happen at once. Either way the open row shows its
// notes under the header.
TEST_P(ReleaseHistoryMotion, RowsOpenAndCloseWithTheirAnimation)
{
    const bool animated = GetParam().motion == MotionLevel::full;
    auto* section = new ReleaseHistorySection(QStringLiteral("1.3"));
    const MotionLevel motion = GetParam().motion;
    // The frame is built here and not by hostSection(), as the environment also has to carry the
    // motion level before the section first shows.
    auto* frame = new EnvironmentFrame(section, [motion](ViewEnvironment& e) {
        e.releaseNotes = threeVersions();
        e.displayPreferences.motion = motion;
    });
    auto hosted = uitest::hostLive(frame, 620);
    hosted->show();
    // The section settles in its environment before it is clicked.
    QCoreApplication::processEvents();
    // Deletes the widgets that were given to deleteLater() while the section settled, so the row
    // looked up next is one that stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A QPointer becomes null when its widget is deleted. If the section rebuilt the row during
    // the animation, the checks below would fail instead of touching a dead widget.
    QPointer<QWidget> row = section->row(QStringLiteral("1.10.0"));
    ASSERT_NE(row, nullptr);
    QPointer<QAbstractButton> header = row->findChild<QAbstractButton*>(QStringLiteral("releaseRowHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->property("chevronTurn").toDouble(), 0.0);
    // Taken while the row is closed, as the measure both for the opened row and for the height it
    // must return to at the end.
    const int closedHeight = row->sizeHint().height();

    header->click();
    EXPECT_TRUE(section->isExpanded(QStringLiteral("1.10.0")));
    EXPECT_EQ(section->row(QStringLiteral("1.10.0")), row) << "only the row changes";
    QPointer<QWidget> body = row->findChild<QWidget*>(QStringLiteral("releaseNotesBody"));
    ASSERT_NE(body, nullptr);
    // No event loop has run since the click, so an animated row must still be in its starting
    // state: chevron unturned, body at height 0 and fully transparent. With reduced motion there
    // is no such state to look at.
    if (animated) {
        // It starts closed and fades in.
        EXPECT_EQ(header->property("chevronTurn").toDouble(), 0.0);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(body->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->opacity(), 0.0);
        EXPECT_EQ(body->maximumHeight(), 0);
    }
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the animation advance.
    // The widgets could be deleted in that time, so the pointers are checked again afterwards.
    QTRY_COMPARE(header->property("chevronTurn").toDouble(), 1.0);
    ASSERT_TRUE(body && header && row) << "the row stays while it opens";
    // QWIDGETSIZE_MAX is Qt's value for no maximum. Once the row is open the body must be free of
    // the animated limit and, as the next line checks, of its opacity effect.
    QTRY_COMPARE(body->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(body->graphicsEffect(), nullptr);
    // The row's own height follows through the layout, possibly a little later than the body's
    // limit, so this waits too.
    QTRY_VERIFY(row->height() > closedHeight);
    // The notes are drawn under the header.
    const QImage image = row->grab().toImage();
    // The background colour is taken from a pixel just inside the bottom right corner, which
    // relies on no text reaching that spot.
    const QColor ground = image.pixelColor(image.width() - 2, image.height() - 2);
    int inked = 0;
    const double ratio = image.devicePixelRatio();
    // The image is in device pixels and the header's height in logical ones. At a ratio of 2, a
    // header 40 high means that counting starts at image row 80. Starting below the header keeps
    // its own text out of the count.
    for (int y = int(header->height() * ratio); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y) != ground;
    EXPECT_GT(inked, 10) << "the open row shows its notes";

    header->click();
    EXPECT_FALSE(section->isExpanded(QStringLiteral("1.10.0")));
    // Again read before the event loop runs, so an animated chevron is still fully turned although
    // isExpanded() already says closed.
    if (animated) {
        EXPECT_EQ(header->property("chevronTurn").toDouble(), 1.0) << "it turns back over time";
    }
    QTRY_COMPARE(header->property("chevronTurn").toDouble(), 0.0);
    // The body is kept while the row shrinks and goes away afterwards, so its absence marks the
    // end of closing. Only then is the row's height compared with the closed one.
    QTRY_VERIFY(row->findChild<QWidget*>(QStringLiteral("releaseNotesBody")) == nullptr);
    QTRY_COMPARE(row->height(), closedHeight);
}

INSTANTIATE_TEST_SUITE_P(Motion, ReleaseHistoryMotion,
    ::testing::Values(MotionCase { "full", MotionLevel::full }, MotionCase { "reduced", MotionLevel::reduced }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseHistory, LinksOpenOnlyThroughTheRouter)
{
    InlineMarkdown text = inlineMarkdown(QStringLiteral("[docs](https://example.com/docs)"));
    // The whole text is one link, so a point near the top left corner falls on it.
    auto* view = new MarkdownTextView(text, {});
    auto hosted = uitest::hostLive(view, 300);
    auto router = std::make_shared<RecordingRouter>();
    // The router is put in the environment of the hosting widget, above the view, and before the
    // first show, so the view finds it when the click comes.
    ViewEnvironment::modify(hosted.get(), [&](ViewEnvironment& e) { e.router = router; });
    hosted->show();
    // Confirms that the point is on the link before clicking the same point; without this, a
    // missed link would look like a routing failure.
    const std::optional<QUrl> url = view->linkAt(QPointF(5, 5));
    ASSERT_TRUE(url.has_value());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    // The recording router keeps the route instead of opening anything, so exactly one entry means
    // that the click was routed once.
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes().front(), Route::openURL(QUrl(QStringLiteral("https://example.com/docs"))));
}

TEST(WhatsNewView, NotesCardOnlyWithNotesAndReturnContinuesOnce)
{
    ReleaseNotes::Entry withNotes = entry("1.0.0");
    withNotes.features = { ReleaseNotes::Feature { QStringLiteral("flame"), QStringLiteral("Heat"), QStringLiteral("b") } };
    withNotes.notes = { QStringLiteral("A note") };
    int continued = 0;
    auto* view = new WhatsNewView(withNotes, [&] { ++continued; });
    auto hosted = uitest::hostLive(view, 560, 640);
    // The key below is sent to the hosting window and not to the view, so the window has to be
    // active first; without that the test stops here.
    ASSERT_TRUE(uitest::activate(hosted.get()));
    EXPECT_NE(view->notesCard(), nullptr);
    EXPECT_EQ(view->featureCount(), 1);
    QTest::keyClick(hosted.get(), Qt::Key_Return);
    // Exactly one: a Return handled in two places would call the callback twice.
    EXPECT_EQ(continued, 1);
    auto* bare = new WhatsNewView(entry("1.0.0"), [] { });
    // entry() sets no features or notes, so there must be no card. This view receives no keys and
    // needs neither activation nor a counting callback.
    auto hostedBare = uitest::host(bare, 560, 640);
    EXPECT_EQ(bare->notesCard(), nullptr);
}

} // namespace
