/*
 * Drives the welcome tour's widgets in hosted windows and checks what a user sees, hears from a
 * screen reader and can press. A case builds a settings store, actions over it and a WelcomeFlow,
 * then gives them to a WelcomeView; clicks on the view move the flow, and the checks read back the
 * flow, the store, the accessibility data or drawn pixels. Store, actions and flow are declared
 * before the hosted widget, so they outlive it. Where time matters, the ticker and the fade's
 * clock are held and set by hand, so results don't depend on how fast the machine runs.
 */
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Welcome/WelcomeChoicesPage.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeRenderScenes.h"
#include "StridelogUI/Welcome/WelcomeSoundGate.h"
#include "StridelogUI/Welcome/WelcomeView.h"
#include "StridelogUI/Welcome/WelcomeViewParts.h"

#include "Settings/StoringSettingsActions.h"
#include "ControlTestSupport.h"
#include "StridelogUI/Render/RenderMode.h"
#include "UITestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>

using namespace stridelog;
using P = WelcomePage;

namespace {

// Texts for the keyboard pages in fixed English, so expectations can quote them word for word.
// Passing this beat to a WelcomeView is what gives its keys and consent pages their texts; without
// it their titles and announcements are empty. The asterisks are emphasis marks.
WelcomeKeyboardBeat testBeat()
{
    WelcomeKeyboardBeat beat;
    beat.title = CopyText { QStringLiteral("t"), {}, std::nullopt, QStringLiteral("Keys *title*") };
    beat.lede = CopyText { QStringLiteral("l"), {}, std::nullopt, QStringLiteral("Keys lede") };
    beat.unit = CopyText { QStringLiteral("u"), {}, 9420, QStringLiteral("keys") };
    beat.typedPages = CopyText { QStringLiteral("p"), {}, 5, QStringLiteral("≈ 5 typed pages") };
    // The summary is a function of the localizer, unlike the other texts. It becomes the spoken
    // description of the keys page.
    beat.summary = [](const Localizer&) { return QStringLiteral("keys summary"); };
    beat.turnOn = CopyText { QStringLiteral("on"), {}, std::nullopt, QStringLiteral("Turn On Keyboard Counting") };
    beat.turnOnHelp = CopyText { QStringLiteral("h"), {}, std::nullopt, QStringLiteral("help") };
    beat.notNowHelp = CopyText { QStringLiteral("n"), {}, std::nullopt, QStringLiteral("help") };
    beat.footnote = CopyText { QStringLiteral("f"), {}, std::nullopt, QStringLiteral("Not Now keeps it off.") };
    beat.consentTitle = CopyText { QStringLiteral("c"), {}, std::nullopt, QStringLiteral("Count your key presses?") };
    return beat;
}

// A hosted tour opened straight on one page, by default at progress 1, the end of the page's
// animation. Members are built in declaration order: the actions need the store and the view takes
// the flow's address. Destruction runs backwards, so the hosted widget goes first, while
// everything it was given still exists. `view` is a plain pointer that the rig doesn't delete.
struct ViewRig {
    ViewRig(WelcomePage page, bool keyboard, double progress = 1)
        : store(std::make_shared<InMemorySettingsStore>())
        , actions(store)
        , flow(page, keyboard, true, progress)
    {
        // Units and locale are fixed rather than read from the system, because other cases compare
        // whole spoken sentences such as "2,310.4 meters".
        auto* view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))),
            keyboard ? std::optional(testBeat()) : std::nullopt);
        hosted = uitest::host(view, 640, 560);
        this->view = view;
    }
    std::shared_ptr<InMemorySettingsStore> store;
    test::StoringSettingsActions actions;
    WelcomeFlow flow;
    std::unique_ptr<QWidget> hosted;
    WelcomeView* view = nullptr;
};

TEST(WelcomeRenderScenes, FifteenPageScenesAtTheWindowSize)
{
    const std::vector<RenderScene> scenes = WelcomeRenderScenes::scenes(UIFixtures::standard());
    // Must end the case on a mismatch, since the lines below index into the list.
    ASSERT_EQ(scenes.size(), 15u);
    EXPECT_EQ(scenes.front().id(), QStringLiteral("welcome/step1-p0"));
    EXPECT_EQ(scenes[1].id(), QStringLiteral("welcome/step1-p50"));
    EXPECT_EQ(scenes.back().id(), QStringLiteral("welcome/choices-p100"));
    for (const RenderScene& scene : scenes) {
        EXPECT_EQ(scene.size(), RenderSize::fixed(640, 560));
        EXPECT_TRUE(scene.flags().empty());
    }
    // Counts by id prefix across the whole catalogue: a welcome scene left out, or one registered
    // twice, changes the 15.
    int inCatalogue = 0;
    for (const RenderScene& scene : RenderCatalog::all(UIFixtures::standard()))
        inCatalogue += scene.id().startsWith(QStringLiteral("welcome/")) ? 1 : 0;
    EXPECT_EQ(inCatalogue, 15);
}

TEST(WelcomeRenderScenes, ImagesShowTheWindowsOwnCloseAndSoundOn)
{
    // Copied out of the list on purpose: the list is a temporary, and a reference to its element
    // would dangle after this statement.
    const RenderScene scene = WelcomeRenderScenes::scenes(UIFixtures::standard())[2];
    const QImage image = scene.render(RenderContext(), 1);
    EXPECT_EQ(image.size(), QSize(640, 560));
    // No red, yellow and green buttons of another desktop: the tour's own
    // close control at the top-leading corner, as the running tour has it.
    for (const QPoint at : { QPoint(26, 24), QPoint(46, 24), QPoint(66, 24) })
        EXPECT_FALSE(uitest::near(image.pixelColor(at), QColor(0xFF, 0x5F, 0x57), 40)
            || uitest::near(image.pixelColor(at), QColor(0x28, 0xC8, 0x40), 40)) << at.x();
    std::unique_ptr<QWidget> shown = scene.hostView(RenderContext(), 640, 560);
    const QWidget* close = shown->findChild<QWidget*>(QStringLiteral("welcomeCanvasClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->x(), 10);
    // A keys scene without keyboard texts shows the first page.
    const RenderScene keys = WelcomeRenderScenes::scene(QStringLiteral("k"), P::keys, 0.5, std::nullopt, UIFixtures::standard());
    std::unique_ptr<QWidget> hosted = keys.hostView(RenderContext(), 640, 560);
    WelcomeView* view = uitest::findWidget<WelcomeView>(hosted.get());
    ASSERT_NE(view, nullptr);
    // The scene asked for the keys page but got no texts for it, so the flow has to have fallen
    // back to the first page.
    EXPECT_EQ(view->flow()->currentPage(), P::hero);
    EXPECT_EQ(Accessibility::value(view->soundButton()), QStringLiteral("Sound On"));
}

TEST(WelcomeView, FirstPageKeepsAnInvisibleBack)
{
    ViewRig rig(P::hero, false);
    // Back is disabled and hidden from assistive tools here, yet it still takes up its place in
    // the bar, which the geometry comparison further down relies on.
    EXPECT_FALSE(rig.view->backButton()->isEnabled());
    EXPECT_TRUE(Accessibility::isHidden(rig.view->backButton()));
    ASSERT_NE(rig.view->primaryButton(), nullptr);
    EXPECT_EQ(rig.view->primaryButton()->title(), QStringLiteral("Continue"));
    EXPECT_EQ(rig.view->bottomBarHeight(), 66);
    EXPECT_EQ(rig.view->escapeKey(), nullptr);
    ViewRig second(P::trail, false);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. If Back's last
    // column is 299, its edge is at 300 and the next button starts at 310, ten points on.
    EXPECT_EQ(second.view->backButton()->geometry().right() + 10 + 1, second.view->primaryButton()->geometry().left());
    // The primary button sits at the same spot with and without a visible Back, so it doesn't jump
    // under the pointer when the tour moves on.
    EXPECT_EQ(rig.view->primaryButton()->geometry(), second.view->primaryButton()->geometry());
}

// The bottom bar's hairline along its top edge is seen over the page's
// backdrop, on either bar height and in either appearance.
struct BarLineCase {
    const char* name;
    WelcomePage page;
    bool keyboard;
    ColorScheme scheme;
};

class WelcomeBarLine : public testing::TestWithParam<BarLineCase> { };

TEST_P(WelcomeBarLine, LiesOverTheBackdrop)
{
    const BarLineCase& c = GetParam();
    auto store = std::make_shared<InMemorySettingsStore>();
    test::StoringSettingsActions actions(store);
    // A local flow at a fixed progress of 1. It has to be declared before `hosted`, because the
    // view holds its address until the window is gone.
    WelcomeFlow flow(c.page, c.keyboard, true, 1);
    auto* view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))),
        c.keyboard ? std::optional(testBeat()) : std::nullopt);
    auto hosted = uitest::host(view, 640, 560, c.scheme);
    // The bar's top edge in points. With a bar of 66 that is 494, and since the image is drawn at
    // scale 2 the hairline is looked for in pixel row 988; with a bar of 92 it is 468 and row 936.
    const int top = 560 - view->bottomBarHeight();
    const QImage image = uitest::draw(*view, 2);
    const QColor line = ViewEnvironment::of(view).theme().control(ControlToken::separator);
    // Across the bar's width, the line's row is the row under it with the
    // separator laid over it.
    int seen = 0;
    // Forty samples in pixels, x = 200 to 1058, which is 100 to 529 in points.
    for (int x = 200; x < 1080; x += 22) {
        // Three pixel rows further down, clear of the hairline, to learn the colour the line was
        // laid over.
        const QColor under = image.pixelColor(x, top * 2 + 3);
        const QColor drawn = image.pixelColor(x, top * 2);
        // Ordinary source-over mixing by the separator's alpha. A black line at alpha 0.1 over a
        // channel value of 200 should come out at 180.
        const double a = line.alphaF();
        const QColor expected = QColor::fromRgbF(float(line.redF() * a + under.redF() * (1 - a)),
            float(line.greenF() * a + under.greenF() * (1 - a)), float(line.blueF() * a + under.blueF() * (1 - a)));
        // Both conditions are needed. With a faint separator the expected colour is close to the
        // bare backdrop, so a line that wasn't drawn could pass the first check alone; the second
        // demands a visible difference.
        seen += uitest::near(drawn, expected, 3) && !uitest::near(drawn, under, 2) ? 1 : 0;
    }
    // Four misses are allowed, as the backdrop may differ slightly between the line's row and the
    // row sampled below it.
    EXPECT_GE(seen, 36) << "of 40 points along the bar's top edge";
}

INSTANTIATE_TEST_SUITE_P(Bars, WelcomeBarLine,
    testing::Values(BarLineCase { "heroLight", P::hero, false, ColorScheme::light },
        BarLineCase { "heroDark", P::hero, false, ColorScheme::dark },
        BarLineCase { "consentLight", P::consent, true, ColorScheme::light },
        BarLineCase { "consentDark", P::consent, true, ColorScheme::dark }),
    [](const testing::TestParamInfo<BarLineCase>& info) { return std::string(info.param.name); });

struct StepLabelCase {
    const char* name;
    WelcomePage page;
    bool keyboard;
    // Counted from zero, while the label counts from one: dot 5 is spoken as "Step 6 of 6".
    int current;
    const char* label;
};

class WelcomeStepLabels : public ::testing::TestWithParam<StepLabelCase> { };

TEST_P(WelcomeStepLabels, DotsAndTheirSpokenStep)
{
    ViewRig rig(GetParam().page, GetParam().keyboard);
    EXPECT_EQ(rig.view->stepDots()->current(), GetParam().current);
    EXPECT_EQ(rig.view->stepDots()->accessibleName(), QString::fromLatin1(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Pages, WelcomeStepLabels,
    ::testing::Values(StepLabelCase { "choicesOfSix", P::choices, true, 5, "Step 6 of 6" },
        StepLabelCase { "choicesOfFive", P::choices, false, 4, "Step 5 of 5" },
        StepLabelCase { "keys", P::keys, true, 4, "Step 5 of 6" },
        StepLabelCase { "consentSharesTheDot", P::consent, true, 4, "Step 5 of 6" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeView, ConsentPageDeclinesWithReturnAndEscape)
{
    ViewRig rig(P::consent, true);
    EXPECT_EQ(rig.view->bottomBarHeight(), 92);
    ASSERT_NE(rig.view->turnOnButton(), nullptr);
    // On the consent page the primary button is the one that declines. Anything that pages through
    // the tour by clicking the primary button must stop here, or it answers the question.
    EXPECT_EQ(rig.view->primaryButton()->title(), QStringLiteral("Not Now"));
    EXPECT_LT(rig.view->turnOnButton()->geometry().left(), rig.view->primaryButton()->geometry().left());
    ASSERT_NE(rig.view->escapeKey(), nullptr);
    EXPECT_EQ(rig.view->escapeKey()->key(), QKeySequence(Qt::Key_Escape));
    // Without the keyboard texts: only Back.
    ViewRig bare(P::consent, false);
    EXPECT_EQ(bare.view->flow()->currentPage(), P::hero) << "a five-page run has no consent page";
}

TEST(WelcomeView, TextsAndSpokenDescriptions)
{
    ViewRig rig(P::hero, true);
    EXPECT_EQ(rig.view->title(P::trail), QStringLiteral("Every move adds up"));
    // The example figures are spoken with the unit in words, the digits as
    // the odometer shows them.
    EXPECT_EQ(rig.view->spokenDescription(P::hero), QStringLiteral("Example odometer: 2,310.4 meters."));
    EXPECT_TRUE(rig.view->spokenDescription(P::scroll).startsWith(QStringLiteral("Example: 38.6 meters of scrolling, ")))
        << rig.view->spokenDescription(P::scroll).toStdString();
    EXPECT_EQ(rig.view->spokenDescription(P::clicks), QStringLiteral("Example: 1284 clicks. Most clicks: upper left."));
    // Taken from the beat's summary function, not from the built-in example texts.
    EXPECT_EQ(rig.view->spokenDescription(P::keys), QStringLiteral("keys summary"));
    EXPECT_EQ(rig.view->announcement(P::choices), QStringLiteral("Your choices"));
    // The consent page announces the beat's consentTitle, which is separate from the title of the
    // keys page.
    EXPECT_EQ(rig.view->announcement(P::consent), QStringLiteral("Count your key presses?"));
    ViewRig bare(P::hero, false);
    // Asking about a keyboard page without the keyboard texts has to give an empty string, since
    // the page has nothing to say in such a run.
    EXPECT_TRUE(bare.view->title(P::keys).isEmpty());
    EXPECT_TRUE(bare.view->announcement(P::consent).isEmpty());
    // The headline's emphasis marks are not read out.
    EXPECT_EQ(WelcomeHeadline(QStringLiteral("Your *choices*")).accessibleName(), QStringLiteral("Your choices"));
}

// The columns (in points) where a drawn headline has ink.
struct InkSpan {
    // Edges in points, with `right` just past the last inked column, so that `width` is a plain
    // difference.
    double left = 0;
    double right = 0;
    double width() const { return right - left; }
};

// Rasterizes at two pixels per point and keeps the outermost columns holding a pixel with alpha
// above 40, so faint antialiased fringes don't count. Ink in pixel columns 40 to 99 gives 20 to
// 50, a width of 30. A blank widget keeps the starting values and yields a negative width: 640
// points wide, it would give left 640, right 0 and width -640.
InkSpan inkSpan(QWidget& widget)
{
    const QImage image = rasterize(widget, 2);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return { left / 2.0, (right + 1) / 2.0 };
}

// Every headline of the tour, in every offered language, stands whole on
// its line in the window.
TEST(WelcomeHeadline, EveryLanguagesHeadlinesFitTheWindowUncut)
{
    namespace O = UIStrings::Onboarding;
    // The locales to walk through. A new language has to be added here by hand before its
    // headlines are checked.
    for (const char* name : { "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "ja_JP", "ro_RO" }) {
        const Localizer localizer = Localizer::application(Locale(QString::fromLatin1(name)));
        for (const UIString& title :
            { O::onboarding1Title, O::welcome2Title, O::welcome3Title, O::welcome4Title, O::welcome5Title, O::onboarding4Title }) {
            auto* headline = new WelcomeHeadline(localizer(title));
            auto hosted = uitest::host(headline, 640, 38);
            // Shrinking is allowed here; the case fails only if the text had to be cut.
            EXPECT_FALSE(headline->fitted().truncated) << name << ": " << headline->text().toStdString();
        }
    }
}

// Too long for the line: the headline first shrinks, as little as it must,
// down to four fifths of its size; only past that is it cut with an
// ellipsis. Its ink never leaves the line.
TEST(WelcomeHeadline, ALongHeadlineShrinksToFourFifthsThenIsCut)
{
    // Split into words so the same sentence can be tried at growing lengths. The second one has
    // emphasis spanning two words: its first eight words end in "*chaque", so that prefix has an
    // opening mark without its closing one and must still be laid out within the line.
    const std::vector<QStringList> sentences {
        QStringLiteral("Jede Bewegung deines Zeigers zählt auf jedem Bildschirm an jedem Tag in jeder Stunde und bei "
                       "jeder Arbeit, die du erledigst")
            .split(u' '),
        QStringLiteral("Chaque geste de votre pointeur compte, sur *chaque écran*, chaque jour, à chaque heure et pour "
                       "chaque tâche que vous menez")
            .split(u' '),
    };
    // The room for text: the window's width less the inset on both sides.
    const double line = 640 - 2 * WelcomeHeadline::inset;
    for (const QStringList& words : sentences) {
        int shrunk = 0;
        int cut = 0;
        // Starts at the full size, so the first comparison also checks that a headline isn't
        // enlarged beyond it. After that it holds the size of the previous, shorter prefix.
        double previous = WelcomeHeadline::fullSize;
        // Each round adds one word, passing through the three states in order: full size, shrunk,
        // cut.
        for (qsizetype count = 2; count <= words.size(); ++count) {
            auto* headline = new WelcomeHeadline(words.mid(0, count).join(u' '));
            auto hosted = uitest::host(headline, 640, 38);
            const WelcomeHeadline::Fit fit = headline->fitted();
            const std::string what = headline->text().toStdString() + " at " + std::to_string(fit.size);
            EXPECT_LE(fit.size, previous) << "a longer line never grows: " << what;
            EXPECT_GE(fit.size, WelcomeHeadline::smallestSize) << what;
            previous = fit.size;
            const InkSpan ink = inkSpan(*headline);
            // One point of slack at either edge, for antialiasing and for glyphs that reach
            // slightly outside their advance.
            EXPECT_GE(ink.left, WelcomeHeadline::inset - 1) << what;
            EXPECT_LE(ink.right, 640 - WelcomeHeadline::inset + 1) << what;
            if (fit.truncated) {
                ++cut;
                EXPECT_EQ(fit.size, WelcomeHeadline::smallestSize) << "cut only at the smallest size: " << what;
                // A cut removes whole characters to make room for the ellipsis, so the line can
                // end somewhat short of its full width; up to 30 points are accepted.
                EXPECT_GT(ink.width(), line - 30) << "the cut line fills its width: " << what;
            } else if (fit.size < WelcomeHeadline::fullSize) {
                // If size s fits but s + 1 doesn't, the ink fills more than 1 - 1/(s + 1) of the
                // line, as width grows in step with size. Using the smallest size in that bound
                // makes it hold for every larger size too; the 4 points cover side bearings and
                // rounding.
                ++shrunk;
                // Shrunk just enough: the line is full but for what a step
                // of one pixel in the font's size leaves.
                EXPECT_GT(ink.width(), line * (1 - 1 / WelcomeHeadline::smallestSize) - 4) << what;
            } else {
                EXPECT_LT(ink.width(), line) << what;
            }
        }
        EXPECT_GT(shrunk, 0) << "some lengths are shrunk to fit";
        EXPECT_GT(cut, 0) << "the longest are cut";
        // The sizes didn't rise along the way, so this shows that the whole sentence ended at the
        // floor.
        EXPECT_EQ(previous, WelcomeHeadline::smallestSize);
    }
}

TEST(WelcomeView, ALiveTourMovesAnnouncesAndCountsClicks)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    test::StoringSettingsActions actions(store);
    // Records interactions and ignores playback, so the case runs without sound.
    struct Player final : WelcomeSoundPlaying {
        void noteInteraction() override { ++interactions; }
        void play(WelcomePage, bool) override { }
        void stop() override { }
        void setSoundOn(bool) override { }
        int interactions = 0;
    };
    // Shared with the flow, which leaves the case a handle for reading the counter afterwards.
    auto player = std::make_shared<Player>();
    WelcomeFlow flow(false, store, nullptr, player, WelcomeActions::none());
    auto* view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))), std::nullopt);
    std::unique_ptr<QWidget> hosted = uitest::host(view, 640, 560);
    // Has to be connected before the click, or the announcement of the new page would be missed.
    QSignalSpy announced(view, &WelcomeView::announced);
    view->primaryButton()->click();
    EXPECT_EQ(flow.currentPage(), P::trail);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_TRUE(announced.first().first().toString().startsWith(QStringLiteral("Example: the pointer traveled")));
    // A click on an empty part of the window is an interaction.
    const int before = player->interactions;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 200));
    EXPECT_EQ(player->interactions, before + 1);
    view->soundButton()->click();
    EXPECT_EQ(Accessibility::value(view->soundButton()), QStringLiteral("Sound Off"));
    EXPECT_EQ(view->soundButton()->symbol(), QStringLiteral("speaker.slash"));
}

// A ticker that ticks only when a case says so.
class HeldTicker final : public WelcomeTicking {
public:
    // Keeps the callback and reports time 0 at once, so a page begins at its first frame; later
    // frames come when a case calls `tick`.
    void start(std::function<void(double)> onTick) override
    {
        tick = std::move(onTick);
        tick(0);
    }
    // Leaves the callback in place, so a case can still call it after the flow has stopped the
    // ticker.
    void stop() override { }
    // Empty until `start` has run. Calling an empty std::function throws, so check it wherever the
    // ticker may not have been started.
    std::function<void(double)> tick;
};

// A live tour whose page animation and fade both stand still unless a case moves them. As in
// ViewRig, the hosted widget is declared after the store, actions, ticker and flow, so it is
// destroyed before them.
struct FadeRig {
    explicit FadeRig(MotionLevel motion)
        : store(std::make_shared<InMemorySettingsStore>())
        , actions(store)
        , ticker(std::make_shared<HeldTicker>())
        , flow(false, store, ticker, {}, WelcomeActions::none())
    {
        view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))),
            std::nullopt);
        hosted = uitest::host(view, 640, 560, ColorScheme::light, ContrastLevel::normal, motion);
        // The check is for a flow that hasn't started its ticker. The late tick puts the first
        // page well into its animation, and no further tick arrives unless a case sends one, so
        // page content holds still while frames are compared.
        if (ticker->tick)
            ticker->tick(60);
    }
    // The page change's clock, held so the case sets its time itself.
    QVariantAnimation* heldFade() const
    {
        auto* clock = view->findChild<QVariantAnimation*>(QStringLiteral("welcomePageFade"));
        if (clock && clock->state() == QAbstractAnimation::Running)
            clock->pause();
        return clock;
    }
    // Draws the view with its children into a fixed pixel format, so frames can be compared pixel
    // by pixel.
    QImage frame() const { return view->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    std::shared_ptr<InMemorySettingsStore> store;
    test::StoringSettingsActions actions;
    std::shared_ptr<HeldTicker> ticker;
    WelcomeFlow flow;
    std::unique_ptr<QWidget> hosted;
    WelcomeView* view = nullptr;
};

// The largest difference over the three colour channels, ignoring alpha: (10, 20, 30) against (12,
// 90, 25) gives 70.
int channelGap(const QColor& a, const QColor& b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

// How far `seen` has come from `from` toward `to` (0 to 1), on the channel
// where the two differ most.
double share(const QColor& seen, const QColor& from, const QColor& to)
{
    // One row per channel, in the order start, end, seen; the two steps below index by that order.
    const int channels[3][3] = { { from.red(), to.red(), seen.red() }, { from.green(), to.green(), seen.green() },
        { from.blue(), to.blue(), seen.blue() } };
    // Picks the channel with the longest way from start to end, where rounding to whole levels
    // distorts the result least.
    const auto* widest = std::max_element(std::begin(channels), std::end(channels),
        [](const int* x, const int* y) { return std::abs(x[1] - x[0]) < std::abs(y[1] - y[0]); });
    // From 200 toward 100, a seen value of 150 gives (150 - 200) / (100 - 200) = 0.5. The signs
    // cancel, so it works for darkening and brightening alike. `from` and `to` must differ, or
    // this divides by zero; the caller passes only pairs at least 80 levels apart. The result
    // isn't clamped.
    return double((*widest)[2] - (*widest)[0]) / double((*widest)[1] - (*widest)[0]);
}

// The change of page: over the stage background the old page runs out from
// whole to nothing while the new one comes in from nothing to whole, both
// linear on one 0.2-second clock. Read at the midpoint, where only one of
// the two pages draws, a pixel stands halfway between that page and the
// background.
TEST(WelcomeView, APageChangeFadesTheOldPageOutWhileTheNewOneFadesIn)
{
    FadeRig rig(MotionLevel::full);
    QWidget* background = rig.view->findChild<QWidget*>(QStringLiteral("welcomeBackground"));
    ASSERT_NE(background, nullptr);
    // The stage without any page on it, the ground that both pages are measured against.
    const QImage bare = background->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    rig.view->primaryButton()->click();
    ASSERT_EQ(rig.flow.currentPage(), P::trail);
    // The click started the new page at time 0. Without this tick its content could still be
    // partly revealed, and its own animation would be mistaken for the fade.
    rig.ticker->tick(60);
    QVariantAnimation* clock = rig.heldFade();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->duration(), 200);
    EXPECT_EQ(clock->easingCurve().type(), QEasingCurve::Linear);
    auto* picture = rig.view->findChild<QWidget*>(QStringLiteral("welcomeFadingPage"));
    ASSERT_NE(picture, nullptr);
    // The picture of the old page lies over the new one, so it must let clicks through and stay
    // out of the focus order; otherwise the controls would be blocked for as long as the fade
    // lasts.
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);

    // The order of the three frames matters. Time 0 shows the old page alone and 100 the mixture,
    // while 200 ends the animation and removes the picture, so there is no going back afterwards.
    clock->setCurrentTime(0);
    const QImage before = rig.frame();
    clock->setCurrentTime(100);
    const QImage middle = rig.frame();
    clock->setCurrentTime(200);
    const QImage after = rig.frame();
    // At its end nothing of the change is left over the page.
    EXPECT_EQ(rig.view->findChild<QWidget*>(QStringLiteral("welcomeFadingPage")), nullptr);
    // An opacity effect left behind would keep the page drawing through an extra offscreen buffer.
    EXPECT_EQ(rig.view->pageContent()->graphicsEffect(), nullptr);

    // The frames are compared by coordinate, which makes sense only if they have the same size.
    ASSERT_EQ(bare.size(), before.size());
    // Each page's own pixels, where the other page draws nothing, seen at
    // the midpoint: their share of the way from the background to the page.
    std::vector<double> incomingShares;
    std::vector<double> outgoingShares;
    const double scale = before.devicePixelRatio();
    // Stops at 480 points, above the bottom bar, whose buttons change with the page too. Steps of
    // two read a quarter of the pixels.
    for (int y = 0; y < int(480 * scale); y += 2) {
        for (int x = 0; x < bare.width(); x += 2) {
            const QColor ground = bare.pixelColor(x, y);
            const QColor old = before.pixelColor(x, y);
            const QColor incoming = after.pixelColor(x, y);
            const QColor seen = middle.pixelColor(x, y);
            // A pixel counts for one page if the other leaves the background as it is, within one
            // level. Pixels drawn by both are skipped, because their mixture wouldn't tell the two
            // fades apart. The gap of 80 keeps rounding small: one level is then at most 1/80, or
            // 0.0125, of the way.
            if (channelGap(old, ground) <= 1 && channelGap(incoming, ground) >= 80)
                incomingShares.push_back(share(seen, ground, incoming));
            else if (channelGap(incoming, ground) <= 1 && channelGap(old, ground) >= 80)
                outgoingShares.push_back(share(seen, ground, old));
        }
    }
    // An empty list gives 0 instead of dividing zero by zero; the size checks below report it more
    // clearly.
    const auto mean = [](const std::vector<double>& shares) {
        double sum = 0;
        for (double value : shares)
            sum += value;
        return shares.empty() ? 0 : sum / double(shares.size());
    };
    // Guards against a result resting on a handful of pixels, or on none if the layout moved.
    EXPECT_GT(incomingShares.size(), 50u);
    EXPECT_GT(outgoingShares.size(), 50u);
    // Half there, not whole (the new page drawn at full strength under the
    // old one's picture reads 1) and not gone.
    EXPECT_NEAR(mean(incomingShares), 0.5, 0.05);
    EXPECT_NEAR(mean(outgoingShares), 0.5, 0.05);
    // A mean of 0.5 could also come from half the pixels at 0 and half at 1, as in a wipe across
    // the page, so every sample has to be near the middle as well.
    for (const std::vector<double>* shares : { &incomingShares, &outgoingShares })
        for (double value : *shares)
            ASSERT_TRUE(value > 0.3 && value < 0.7) << value;
}

// A change while the last one runs starts over from the page as it stands;
// the buttons take clicks all through it. With reduced motion the page just
// changes.
TEST(WelcomeView, AChangeDuringAFadeStartsOverAndReducedMotionDoesNotFade)
{
    FadeRig rig(MotionLevel::full);
    rig.view->primaryButton()->click();
    QVariantAnimation* first = rig.heldFade();
    ASSERT_NE(first, nullptr);
    // Leaves the first fade halfway, so the next click meets a change still in progress.
    first->setCurrentTime(100);
    rig.view->primaryButton()->click();
    EXPECT_EQ(rig.flow.currentPage(), P::clicks);
    QVariantAnimation* second = rig.heldFade();
    ASSERT_NE(second, nullptr);
    // The new clock starts from the beginning and doesn't inherit the 100 ms already reached.
    EXPECT_EQ(second->currentTime(), 0);
    // The earlier picture has to be gone; two stacked ones would show a page that is already two
    // steps back.
    EXPECT_EQ(rig.view->findChildren<QWidget*>(QStringLiteral("welcomeFadingPage")).size(), 1);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(rig.view->pageContent()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0);
    second->setCurrentTime(50);
    // 50 of 200 milliseconds on a linear clock is a quarter of the way.
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.25);

    FadeRig reduced(MotionLevel::reduced);
    reduced.view->primaryButton()->click();
    EXPECT_EQ(reduced.flow.currentPage(), P::trail);
    // With reduced motion there is no clock, no picture and no effect: the page change is complete
    // when click() returns.
    EXPECT_EQ(reduced.view->findChild<QVariantAnimation*>(QStringLiteral("welcomePageFade")), nullptr);
    EXPECT_EQ(reduced.view->findChild<QWidget*>(QStringLiteral("welcomeFadingPage")), nullptr);
    EXPECT_EQ(reduced.view->pageContent()->graphicsEffect(), nullptr);
}

// What a screen reader is told of the top bar's sound toggle and of the
// first page's Back, which keeps its place but is not there for anyone.
TEST(WelcomeView, TheSoundToggleIsAToggleAndTheFirstBackIsNotAnnounced)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    test::StoringSettingsActions actions(store);
    WelcomeFlow flow(false, store, nullptr, {}, WelcomeActions::none());
    auto* view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))), std::nullopt);
    std::unique_ptr<QWidget> hosted = uitest::host(view, 640, 560);

    // Goes through Qt's accessibility interface, the way a screen reader does, rather than through
    // the view's own helpers.
    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(view->backButton());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->state().invisible);

    QAccessibleInterface* sound = QAccessible::queryAccessibleInterface(view->soundButton());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->role(), QAccessible::CheckBox);
    EXPECT_EQ(sound->text(QAccessible::Name), QStringLiteral("Sound"));
    EXPECT_TRUE(sound->state().checkable);
    EXPECT_TRUE(sound->state().checked);
    EXPECT_EQ(sound->text(QAccessible::Value), QStringLiteral("Sound On"));
    // Toggled as a screen reader does it.
    ASSERT_NE(sound->actionInterface(), nullptr);
    // Runs the same action a screen reader would trigger. The flow, the control's state, its
    // spoken value and the stored setting must then all agree.
    sound->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(flow.soundOn());
    EXPECT_FALSE(sound->state().checked);
    EXPECT_EQ(sound->text(QAccessible::Value), QStringLiteral("Sound Off"));
    EXPECT_FALSE(store->value(WelcomeSettings::soundOn()));

    // On the next page Back is an ordinary button again.
    view->primaryButton()->click();
    QAccessibleInterface* laterBack = QAccessible::queryAccessibleInterface(view->backButton());
    EXPECT_FALSE(laterBack->state().invisible);
    EXPECT_EQ(laterBack->role(), QAccessible::Button);
    EXPECT_EQ(laterBack->text(QAccessible::Name), QStringLiteral("Back"));
}

TEST(WelcomeChoicesPage, ChangesApplyAtOnceAndTheLoginSwitchReadsBack)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    test::StoringSettingsActions storing(store);
    // The third argument is the fallback for a store that holds no units yet; a stored choice
    // takes its place once the user picks one.
    WelcomeChoicesPage page(*store, storing, Units::imperial, 1);
    EXPECT_EQ(page.units(), Units::imperial) << "no stored units: the locale's";
    page.changeOpenAtLogin(true);
    EXPECT_TRUE(page.openAtLogin());
    page.changeUnits(Units::metric);
    EXPECT_EQ(store->value(SettingKeys::units), Units::metric);
    page.changeShowInDock(true);
    EXPECT_TRUE(store->value(SettingKeys::showInDock));

    // A login item that could not be enabled leaves the switch off; the
    // task-bar choice shows what the user picked whatever the action did.
    RecordingSettingsActions refusing(LoginItemStatus::requiresApproval, DiagnosticsConsent::shippedDefaults(), true, {},
        {}, std::nullopt, std::nullopt);
    auto other = std::make_shared<InMemorySettingsStore>();
    WelcomeChoicesPage refused(*other, refusing, Units::metric, 1);
    refused.changeOpenAtLogin(true);
    EXPECT_FALSE(refused.openAtLogin());
    refused.changeShowInDock(true);
    EXPECT_TRUE(refused.showInDock());
    // Pins the order as well: one request per change, with the refused login item not tried a
    // second time.
    EXPECT_EQ(refusing.calls, (QStringList { QStringLiteral("setLoginItem(true)"), QStringLiteral("setShowInDock(true)") }));
}

TEST(WelcomeChoicesPage, WithASettingsModelChangesGoThroughIt)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    auto storing = std::make_shared<test::StoringSettingsActions>(store);
    SettingsModel model(store, storing);
    WelcomeChoicesPage page(*store, *storing, Units::metric, 1, nullptr, &model);
    // Read after the page is built, so that the difference covers the two changes alone.
    const int64_t before = model.revision();
    page.changeUnits(Units::imperial);
    page.changeOpenAtLogin(true);
    EXPECT_EQ(model.revision(), before + 2) << "an open settings page shows the tour's changes";
    EXPECT_EQ(store->value(SettingKeys::units), Units::imperial);
    EXPECT_TRUE(page.openAtLogin());
}

TEST(WelcomeChoicesPage, RevealsWithTheProgress)
{
    EXPECT_EQ(WelcomeChoicesPage::headReveal(0), 0);
    EXPECT_EQ(WelcomeChoicesPage::headReveal(0.4), 1);
    // The rows wait for the heading: at 0.15 they are still hidden, and they finish at 0.6, after
    // the heading's 0.4.
    EXPECT_EQ(WelcomeChoicesPage::rowsReveal(0.15), 0);
    EXPECT_EQ(WelcomeChoicesPage::rowsReveal(0.6), 1);
}

} // namespace

namespace {

// A live tour with the keyboard pages, on its consent page, counting the
// answers the page gives.
struct ConsentRig {
    // The callbacks capture `this` and write to the counters, so the rig must stay where it was
    // built. Both counters are declared before the flow, so they are ready before it is
    // constructed and still there while it is destroyed.
    ConsentRig()
        : store(std::make_shared<InMemorySettingsStore>())
        , actions(store)
        , flow(true, store, nullptr, {},
              WelcomeActions { {}, {}, [this] { ++confirmed; }, [this] { ++declined; } })
    {
        view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))),
            testBeat());
        hosted = uitest::host(view, 640, 560);
        // Walks there with the primary button, from hero through trail, clicks, scroll and keys:
        // five clicks. The page is tested before each click, because on the consent page the same
        // button would decline. The walk relies on a click moving the tour on; a missing primary
        // button ends it.
        while (flow.currentPage() != P::consent && view->primaryButton())
            view->primaryButton()->click();
    }
    // Finds the view's shortcut bound to Return, or null if there is none. Qt treats the keypad's
    // Enter as a different key, so it wouldn't match here.
    QShortcut* returnKey() const
    {
        for (QShortcut* shortcut : view->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::Key_Return))
                return shortcut;
        return nullptr;
    }
    std::shared_ptr<InMemorySettingsStore> store;
    test::StoringSettingsActions actions;
    int confirmed = 0;
    int declined = 0;
    WelcomeFlow flow;
    std::unique_ptr<QWidget> hosted;
    WelcomeView* view = nullptr;
};

} // namespace

// Return declines on the consent page wherever the keys are, Turn On
// included: only a press of Turn On itself (a click, Space) turns counting on.
TEST(WelcomeView, ReturnOnTurnOnDeclinesTheConsent)
{
    ConsentRig rig;
    ASSERT_EQ(rig.flow.currentPage(), P::consent);
    ASSERT_NE(rig.view->turnOnButton(), nullptr);
    QShortcut* key = rig.returnKey();
    ASSERT_NE(key, nullptr);
    rig.view->turnOnButton()->setFocus(Qt::TabFocusReason);
    // Asks the window for its focus widget, which works even if the window isn't active, unlike
    // the application-wide query.
    ASSERT_EQ(rig.view->window()->focusWidget(), rig.view->turnOnButton());
    // Fires the shortcut's signal directly, as real key delivery needs an active window. This
    // checks what Return is connected to, not how the key press gets there.
    Q_EMIT key->activated();
    EXPECT_EQ(rig.confirmed, 0) << "Return turned keyboard counting on";
    EXPECT_EQ(rig.declined, 1);

    // A second rig, so the counters start at zero and the first answer can't affect this one.
    ConsentRig pressed;
    pressed.view->turnOnButton()->click();
    EXPECT_EQ(pressed.confirmed, 1);
    EXPECT_EQ(pressed.declined, 0);
}

// The sound toggle and Skip take Tab: focused by the keyboard, each shows
// the module's ring round its capsule.
TEST(WelcomeView, TopBarButtonsRingWhenTabbedTo)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    test::StoringSettingsActions actions(store);
    WelcomeFlow flow(false, store, nullptr, {}, WelcomeActions::none());
    auto* view = new WelcomeView(&flow, *store, actions, WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))),
        std::nullopt);
    std::unique_ptr<QWidget> hosted = uitest::hostLive(view, 640, 560);
    // Focus in an inactive window may not be shown, so the rest of the case makes sense only once
    // activation has worked.
    ASSERT_TRUE(uitest::activate(hosted.get()));
    for (WelcomeTopBarButton* button : { view->soundButton(), view->skipButton() }) {
        const DrawnFocusContainer* ring = DrawnFocusContainer::of(button);
        ASSERT_NE(ring, nullptr) << button->objectName().toStdString() << " draws no focus ring";
        EXPECT_EQ(ring->shape(), FocusShape::capsule);
        // The reason matters: this is focus as the Tab key gives it, the kind the ring is for.
        button->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ring->showsRing()) << button->objectName().toStdString();
    }
}
