// The Widgets page: the gallery's scale rule and layouts, the tiles with and
// without live previews, the stage cards under the tiles and the size list,
// the step markup, and texts that name this desktop.
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/WidgetsPage/WidgetsPage.h"

#include "MainWindow/FakeWindowProviders.h"
#include "ControlTestSupport.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "UITestSupport.h"

#include <QBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

// An empty scale stands for a gallery too narrow for one row, which stacks instead. That is a
// different result from a scale of 1.
struct ScaleRow {
    const char* name;
    double width;
    std::optional<double> scale;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScaleRow. With it a failed case is reported by name and not as raw bytes.
void PrintTo(const ScaleRow& row, std::ostream* os) { *os << row.name; }

class GalleryScale : public testing::TestWithParam<ScaleRow> { };

TEST_P(GalleryScale, OneRowDownToEightyPercentThenStacked)
{
    const ScaleRow& row = GetParam();
    const std::optional<double> scale = WidgetsPageMetrics::scale(row.width);
    // The two must agree on having a value before either is read: the dereferences below rely on
    // it, and a row that should stack but gets a scale stops here.
    ASSERT_EQ(scale.has_value(), row.scale.has_value());
    if (scale) {
        EXPECT_DOUBLE_EQ(*scale, *row.scale);
    }
}

// The full row is 892 wide and may shrink to 0.8 of that: 892 * 0.8 = 713.6 still gives a scale,
// while 713.5 / 892 is about 0.7999 and gives none. Above 892 the scale stays at 1. Zero and
// negative widths also give 1, so a gallery that has no width yet starts as a full-size row and
// not as a stack.
INSTANTIATE_TEST_SUITE_P(Widths, GalleryScale,
    testing::Values(ScaleRow { "unmeasured", 0, 1.0 }, ScaleRow { "negative", -4, 1.0 },
        ScaleRow { "wider", 1200, 1.0 }, ScaleRow { "exact", 892, 1.0 }, ScaleRow { "eightyPercent", 713.6, 0.8 },
        ScaleRow { "justNarrower", 713.5, std::nullopt }, ScaleRow { "narrow", 400, std::nullopt }),
    [](const testing::TestParamInfo<ScaleRow>& info) { return info.param.name; });

TEST(WidgetsGallery, ScalesTheRowAndStacksWhenNarrow)
{
    auto* gallery = new WidgetsGallery;
    {
        // The inner block ends this host's life before the narrow gallery is set up, so the two
        // layouts are measured one after the other.
        const auto hosted = uitest::host(gallery, 800);
        const WidgetPreviewTile* large = gallery->tile(WidgetPreviewSize::large);
        // At 800 the scale is about 0.897, above the limit of 0.8, so the row holds and the large
        // tile comes to about 308.5 points. Widget sizes are whole numbers, hence the tolerance of
        // 1 below.
        const double scale = 800.0 / 892;
        EXPECT_NEAR(large->width(), 344 * scale, 1);
        EXPECT_EQ(large->y(), 0);
        EXPECT_NEAR(gallery->height(), 344 * scale, 1);
    }
    auto* stacked = new WidgetsGallery;
    // 600 / 892 is about 0.67, below the limit, so the gallery stacks. Stacked tiles go back to
    // their full size and are not scaled.
    const auto hosted = uitest::host(stacked, 600);
    const WidgetPreviewTile* large = stacked->tile(WidgetPreviewSize::large);
    EXPECT_EQ(large->width(), 344);
    // The large tile starts after 344 points of content and a gap of 20, at 364. Its own 344 then
    // end at 708, which is the whole height checked next.
    EXPECT_EQ(large->y(), 344 + 20);
    EXPECT_EQ(stacked->height(), 708);
    // The list keeps a width of its own and does not stretch to the 600 offered.
    EXPECT_EQ(stacked->sizeList()->width(), 528);
}

// The tiles and the size list stand on stage cards: the surface behind them
// paints the cards' shadows below each, at the gallery's scale too.
TEST(WidgetsGallery, TilesAndListCastTheStageCardsShadows)
{
    // 892 is the row at full size; 760 / 892 is about 0.85, so that row is scaled but not yet
    // stacked. The shadows have to follow the cards in both.
    for (const double width : { 892.0, 760.0 }) {
        SCOPED_TRACE(width);
        auto* surface = new StageSurface;
        auto* layout = new QVBoxLayout(surface);
        // The bottom margin keeps 40 points of surface under the gallery. Without it the shadows
        // of the lowest cards, and the clear points sampled further down, would fall outside the
        // image.
        layout->setContentsMargins(0, 0, 0, 40);
        auto* gallery = new WidgetsGallery;
        layout->addWidget(gallery);
        const auto hosted = uitest::host(surface, width, 344 + 40);
        const QImage image = rasterize(*surface, 2);
        // The list type is spelled out because the elements are pointers to different classes,
        // from which the loop could not deduce one type.
        for (QWidget* card : std::initializer_list<QWidget*> { gallery->tile(WidgetPreviewSize::small),
                 gallery->tile(WidgetPreviewSize::large), gallery->sizeList() }) {
            // The image is of the surface, so the card's place is mapped into the surface's
            // coordinates; its own geometry is relative to its parent.
            const QRect at(card->mapTo(surface, QPoint(0, 0)), card->size());
            // Just below the bottom edge, in the middle; well clear of it
            // (under the small tile, the size list).
            const QColor below = uitest::pixelAt(image, QPointF(at.center().x(), at.bottom() + 4));
            // The surface leaves its ground transparent, so alpha alone tells shadow from no
            // shadow. The colour does not matter here.
            EXPECT_GT(below.alpha(), 8) << card->objectName().toStdString();
            if (card != gallery->tile(WidgetPreviewSize::small)) {
                // QRect::bottom() is the last row inside the card. For the large tile at full size
                // that is 343, so the sample lies at 379, still within the 384 points of the
                // surface.
                const QColor clear = uitest::pixelAt(image, QPointF(at.center().x(), at.bottom() + 36));
                EXPECT_EQ(clear.alpha(), 0) << card->objectName().toStdString();
            }
        }
    }
}

TEST(WidgetPreviewTile, ShowsTheLiveWidgetWhenGivenElseASkeleton)
{
    auto* tile = new WidgetPreviewTile(WidgetPreviewSize::medium);
    const auto hosted = uitest::host(tile, 344, 164);
    // Nothing has put previews in the environment yet, so there is no live widget to return.
    EXPECT_EQ(tile->preview(), nullptr);
    std::vector<WidgetPreviewSize> asked;
    auto previews = std::make_shared<WidgetPreviews>();
    // The factory notes the sizes it is asked for, which lets the end of the test check how often
    // it was called as well as what it returned.
    previews->view = [&asked](WidgetPreviewSize size) {
        asked.push_back(size);
        auto widget = std::make_unique<QWidget>();
        widget->setObjectName(QStringLiteral("livePreview"));
        return widget;
    };
    // The change is made on the host, after the tile was built. The tile must therefore inherit
    // the environment and answer a later change to it, not just read it once when constructed.
    ViewEnvironment::modify(hosted.get(), [previews](ViewEnvironment& env) { env.widgetPreviews = previews; });
    ASSERT_NE(tile->preview(), nullptr);
    EXPECT_EQ(tile->preview()->objectName(), QStringLiteral("livePreview"));
    // The new widget sets no size itself, so these numbers can only come from the tile, which
    // stretches the preview over its whole area.
    EXPECT_EQ(tile->preview()->size(), QSize(344, 164));
    // One entry means one call: the tile asks for its own size and builds the preview once for
    // this change of environment.
    EXPECT_EQ(asked, std::vector<WidgetPreviewSize> { WidgetPreviewSize::medium });
    // The tile takes no clicks.
    EXPECT_TRUE(tile->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(WidgetPreviewSizes, MediumDetailFollowsTheKeyboardProvider)
{
    const Localizer localizer = Localizer::defaults();
    // A null provider is a valid argument and selects the general sentence, which speaks of clicks
    // and scroll and not of keys.
    EXPECT_EQ(WidgetPreviewSizes::detail(WidgetPreviewSize::medium, localizer, nullptr),
        QStringLiteral("Adds the last 7 days, clicks and scroll."));
    const uitest::FakeKeyboardUI keyboard;
    // The provider hands over an unresolved text. The expected value is sent through the same
    // localizer, so the test does not depend on the wording the fake uses.
    EXPECT_EQ(WidgetPreviewSizes::detail(WidgetPreviewSize::medium, localizer, &keyboard),
        localizer.resolve(keyboard.text(KeyboardString::of(KeyboardString::Case::widgetsMediumDetail))));
    EXPECT_EQ(rawValue(WidgetPreviewSize::large), QStringLiteral("large"));
    // An unknown name gives no value; it does not fall back to one of the sizes.
    EXPECT_FALSE(fromRawValue<WidgetPreviewSize>(u"huge").has_value());
}

TEST(WidgetSizeList, UnselectedShapesFollowTheScheme)
{
    // Dark puts white at 10 percent over the card, light puts black at 8 percent. The two
    // strengths differ, so one cannot be had from the other by swapping the colour alone.
    EXPECT_EQ(WidgetSizeList::otherSizeFill(StridelogTheme(ColorScheme::dark, ContrastLevel::normal)),
        QColor::fromRgbF(1, 1, 1, 0.1f));
    EXPECT_EQ(WidgetSizeList::otherSizeFill(StridelogTheme(ColorScheme::light, ContrastLevel::normal)),
        QColor::fromRgbF(0, 0, 0, 0.08f));
}

// The step holds the asterisks, shown is the text without them, and marked lists the words that
// stood between them, in reading order.
struct StepRow {
    const char* name;
    QString step;
    QString shown;
    std::vector<QString> marked;
};
void PrintTo(const StepRow& row, std::ostream* os) { *os << row.name; }

class StepMarkup : public testing::TestWithParam<StepRow> { };

TEST_P(StepMarkup, SetsTheWordsBetweenAsterisksSemibold)
{
    const StepRow& row = GetParam();
    const StyledText text = WidgetsStepsCard::stepText(row.step);
    EXPECT_EQ(text.text, row.shown);
    std::vector<QString> marked;
    for (const StyledText::Run& run : text.runs) {
        EXPECT_EQ(run.weight, QFont::DemiBold);
        // A run counts its start in the text already freed of asterisks. In "Choose *Edit
        // Widgets*." the run starts at 7 and is 12 long, measured in "Choose Edit Widgets.";
        // offsets into the raw step would cut the wrong words.
        marked.push_back(text.text.mid(run.start, run.length));
    }
    EXPECT_EQ(marked, row.marked);
}

// An asterisk is never shown, even without a partner: an opening one marks the text up to its end.
// Two in a row enclose nothing and must leave no run of length zero, so "a **b" gives "a b" with
// no runs. An empty step gives an empty text, also without runs.
INSTANTIATE_TEST_SUITE_P(Steps, StepMarkup,
    testing::Values(StepRow { "oneWord", "Click *Done*.", "Click Done.", { "Done" } },
        StepRow { "twoWords", "Choose *Edit Widgets*.", "Choose Edit Widgets.", { "Edit Widgets" } },
        StepRow { "plain", "Drag it.", "Drag it.", {} },
        StepRow { "unmatched", "Type *Stridelog here", "Type Stridelog here", { "Stridelog here" } },
        StepRow { "leadingMark", "*Done* now", "Done now", { "Done" } },
        StepRow { "doubleAsterisk", "a **b", "a b", {} }, StepRow { "empty", "", "", {} }),
    [](const testing::TestParamInfo<StepRow>& info) { return info.param.name; });

// The size step in every language: only the three size names are set
// semibold (never the closing full stop), and English says where the sizes
// are chosen.
TEST(WidgetsPageTexts, SizeStepMarksOnlyTheSizeNames)
{
    // The languages are listed by hand, so a new translation is covered only once its locale is
    // added here.
    for (const char* name : { "en_US", "de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ro_RO" }) {
        const Localizer localizer = Localizer::application(Locale(QString::fromLatin1(name)));
        const StyledText text = WidgetsStepsCard::stepText(localizer(UIStrings::Widgets::widgetsAddDesktopStep2));
        // Asserted and not just expected, because runs.back() below needs at least one run. A
        // translation that loses an asterisk changes the count or lets a run reach the end of the
        // text.
        ASSERT_EQ(text.runs.size(), 3u) << name;
        for (const StyledText::Run& run : text.runs) {
            const QString marked = text.text.mid(run.start, run.length);
            // An empty run would pass the punctuation loop without a single check, so it is ruled
            // out first.
            EXPECT_FALSE(marked.isEmpty()) << name;
            for (const QChar c : marked)
                EXPECT_FALSE(c.isPunct()) << name << ": " << marked.toStdString();
        }
        // The last run has to stop before the text does, which leaves at least one unmarked
        // character, such as the full stop, after the last size name.
        EXPECT_LT(text.runs.back().start + text.runs.back().length, text.text.size()) << name;
    }
    const StyledText english = WidgetsStepsCard::stepText(Localizer::defaults()(UIStrings::Widgets::widgetsAddDesktopStep2));
    EXPECT_TRUE(english.text.contains(QStringLiteral("right-click menu"))) << english.text.toStdString();
}

TEST(WidgetsPageTexts, NameNoOtherPlatformsFacilities)
{
    using namespace UIStrings::Widgets;
    // A hand-kept list: a text added to the page is checked only when it is added here too.
    const UIString texts[] = { widgetsStageHeadline, widgetsStageSubline, widgetsSizeSmallDetail,
        widgetsSizeMediumDetail, widgetsSizeLargeDetail, widgetsAddDesktopTitle, widgetsAddDesktopStep1,
        widgetsAddDesktopStep2, widgetsAddDesktopStep3, widgetsAddDesktopStep4, widgetsAddNcTitle, widgetsAddNcStep1,
        widgetsAddNcStep2, widgetsAddNcStep3, widgetsAddNcStep4, widgetsRefreshNote };
    for (const UIString& text : texts) {
        // The phrases are looked for in the format itself, without a localizer, so the
        // translations are not part of this check. A failure prints the key of the text and not
        // its wording.
        for (const char* foreign : { "System Settings", "Notification Center", "Edit Widgets", "Desktop & Dock",
                 "Control-click", "macOS", "menu bar" })
            EXPECT_FALSE(text.format().contains(QString::fromUtf8(foreign))) << text.key().toStdString();
    }
}

// The refresh note is at most 720 wide, then 2 in from the leading edge:
// on a wide page its clock stands at 2 and the note takes 722.
TEST(WidgetsRefreshNote, AtMost720WidePastItsLeadingTwo)
{
    auto* page = new WidgetsPage;
    // 1180 is far more than the note can use, so its limit and not the page decides the width
    // measured below.
    const auto hosted = uitest::host(page, 1180, 1400);
    const QWidget* note = page->findChild<QWidget*>(QStringLiteral("widgetsRefreshNote"));
    ASSERT_NE(note, nullptr);
    const QWidget* clock = note->findChild<QWidget*>(QStringLiteral("widgetsRefreshClock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->geometry().left(), 2);
    // The 2 points of inset come on top of the 720 and are not taken out of them.
    EXPECT_EQ(note->width(), 2 + 720);
}

TEST(WidgetsPage, StepsCountFromOneInEachCard)
{
    auto* page = new WidgetsPage;
    const auto hosted = uitest::host(page, 1000, 1400);
    QList<WidgetsStepsCard*> cards;
    // The cards are picked out by their C++ type. dynamic_cast does that for any polymorphic
    // class, while findChildren with the card's type would need its Q_OBJECT macro.
    for (QWidget* child : page->findChildren<QWidget*>())
        if (auto* card = dynamic_cast<WidgetsStepsCard*>(child))
            cards.append(card);
    ASSERT_EQ(cards.size(), 2);
    // Side by side, sharing the width evenly and the height of the taller.
    EXPECT_NEAR(cards[0]->width(), cards[1]->width(), 1);
    // The two cards have texts of different length, so equal heights show that the shorter one is
    // stretched. The widths above may differ by 1, as an odd width cannot be halved in whole
    // points.
    EXPECT_EQ(cards[0]->height(), cards[1]->height());
    EXPECT_EQ(cards[0]->geometry().top(), cards[1]->geometry().top());
    for (const WidgetsStepsCard* card : cards) {
        const QList<QWidget*> rows = card->findChildren<QWidget*>(QStringLiteral("widgetsStep"));
        ASSERT_EQ(rows.size(), 4);
        // The number belongs to the row's spoken name, so a screen reader gives the order of the
        // steps as well. Both cards start again at 1.
        EXPECT_TRUE(rows[0]->accessibleName().startsWith(QStringLiteral("1 ")));
        // The spoken name is checked for asterisks separately, since the markup has to be removed
        // from it just as from the drawn text.
        EXPECT_FALSE(rows[1]->accessibleName().contains(QLatin1Char('*')));
        // The text starts a point below its number's top, and the row makes
        // room for all of it.
        for (const QWidget* row : rows) {
            const auto* number = row->findChild<QWidget*>(QStringLiteral("widgetsStepNumber"));
            const auto* text = row->findChild<QWidget*>(QStringLiteral("widgetsStepText"));
            ASSERT_NE(number, nullptr);
            ASSERT_NE(text, nullptr);
            // Both positions are relative to the row. As the text sits one point lower, a row only
            // as tall as its text would cut off the last point.
            EXPECT_EQ(text->geometry().top() - number->geometry().top(), 1);
            EXPECT_LE(text->geometry().bottom(), row->rect().bottom());
        }
    }
}

} // namespace

namespace {

TEST(WidgetsRenderScenes, DrawTheWindowWideNarrowAndPseudoLocalised)
{
    // The order is part of what is checked: wide, narrow, pseudo-localised. The lines below
    // address the scenes by index, so the count is asserted first.
    const std::vector<RenderScene> scenes = WidgetsRenderScenes::all(UIFixtures::standard());
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].id(), QStringLiteral("window/widgets"));
    EXPECT_EQ(scenes[1].id(), QStringLiteral("window/widgets-narrow"));
    EXPECT_EQ(scenes[2].id(), QStringLiteral("window/widgets-pseudo"));
    EXPECT_EQ(scenes[1].size(), RenderSize::fixed(900, 620));
    RenderContext context;
    // The context carries the ordinary localizer. The pseudo text found below must therefore come
    // from the third scene itself, which replaces what it is given.
    context.localizer = Localizer::defaults();
    // The returned pointer owns the whole widget tree. The page and the heading found in it are
    // borrowed and last only as long as it does.
    const std::unique_ptr<QWidget> pseudo = scenes[2].hostView(context, 1180, 800);
    // Every text of the page goes through the pseudo-localizer.
    auto* page = uitest::findWidget<WidgetsPage>(pseudo.get());
    ASSERT_NE(page, nullptr);
    auto* headline = uitest::findWidget<StageHeading>(page);
    ASSERT_NE(headline, nullptr);
    // The opening bracket is the mark of a pseudo-localised text. Finding it on the headline shows
    // that the localizer reached a widget deep in the page.
    EXPECT_TRUE(headline->headline().startsWith(QLatin1Char('['))) << headline->headline().toStdString();
    // These scenes provide no live previews, so the tile falls back to its skeleton.
    EXPECT_EQ(page->gallery()->tile(WidgetPreviewSize::small)->preview(), nullptr);
}

} // namespace

namespace {

using namespace stridelog;

// A step card reached by Tab is ringed all round, its sides too: the ring
// stands 2 points out from the card, beyond the row the cards share.
TEST(WidgetsAddSteps, ACardTabbedToIsRingedAllRound)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // The margin leaves room between the cards and the window's edge. Without it the outer sides
    // of the ring would lie outside the window and could not be sampled.
    layout->setContentsMargins(20, 20, 20, 20);
    auto* steps = new WidgetsAddSteps(Localizer::defaults());
    layout->addWidget(steps);
    std::unique_ptr<QWidget> window = uitest::hostLive(column, 700);
    // Keyboard focus goes to widgets of the active window, so nothing below can work until
    // activation has succeeded.
    ASSERT_TRUE(uitest::activate(window.get()));
    const QList<QWidget*> cards = steps->findChildren<QWidget*>(QStringLiteral("widgetsStepsCard"));
    ASSERT_EQ(cards.size(), 2);
    for (QWidget* card : cards) {
        KeyboardNavigationFocus* focus = KeyboardNavigationFocus::of(card);
        ASSERT_NE(focus, nullptr);
        // Focus handling may settle only after some turns of the event loop. The wait returns as
        // soon as that is done; ten seconds is merely the limit.
        ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->isSettled(); }, 10000));
        // The window may have placed its first focus there: that one is quiet.
        card->clearFocus();
        // Setting focus on a widget that already has it sends no focus event, so the card gives it
        // up first. The reason matters too: the ring is expected for focus that arrives by Tab.
        card->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focus->isRingVisible());
        // The window as drawn: the ring's widget is cut by its ancestors.
        const QImage drawn = window->grab().toImage();
        // The grab is in device pixels and the geometry in points. At a ratio of 2 the point 18 is
        // found at pixel 36.
        const double scale = drawn.width() / double(window->width());
        const QRect inWindow(card->mapTo(window.get(), QPoint(0, 0)), card->size());
        const QColor accent = ViewEnvironment::of(card).theme().palette().accentInk;
        const auto at = [&](QPointF point) {
            return drawn.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
        };
        const double o = KeyboardNavigationFocus::ringOutset;
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to reach the true
        // edge. A card from 20 that is 300 wide has right() at 319; with an outset of 2 its sides
        // are sampled at 18 and 322. One point on each of the four sides is enough to notice a
        // side cut away by a parent.
        for (const QPointF side : { QPointF(inWindow.left() - o, inWindow.center().y()),
                 QPointF(inWindow.right() + 1 + o, inWindow.center().y()),
                 QPointF(inWindow.center().x(), inWindow.top() - o),
                 QPointF(inWindow.center().x(), inWindow.bottom() + 1 + o) })
            EXPECT_TRUE(uitest::near(at(side), accent, 40))
                << card->objectName().toStdString() << " at " << side.x() << "," << side.y();
        // Focus is given up so that no ring of this card remains while the next one is checked.
        card->clearFocus();
    }
}

} // namespace
