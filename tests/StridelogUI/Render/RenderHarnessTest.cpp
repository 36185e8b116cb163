// The render harness: scene values, hosting, canvases, the focus ring and
// render mode, and real PNG files of the page kit in four variants.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include "StridelogFeatures/Settings/SettingKeys.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace stridelog;
using stridelog::uitest::host;
using stridelog::uitest::near;
using stridelog::uitest::pixelAt;

namespace {

TEST(RenderSizes, HeightRangesAndEquality)
{
    EXPECT_EQ(RenderSize::fixed(640, 600).heightRange(), std::make_pair(600.0, 600.0));
    EXPECT_EQ(RenderSize::width(200, 30, 30).heightRange(), std::make_pair(30.0, 30.0));
    // When the upper limit is below the lower one, the lower one wins: 200 and 100 give a range
    // from 200 to 200, never an inverted one.
    EXPECT_EQ(RenderSize::width(460, 200, 100).heightRange(), std::make_pair(200.0, 200.0));
    EXPECT_EQ(RenderSize::fixed(1180, 800), RenderCatalog::Sizes::window);
    EXPECT_EQ(RenderSize::fixed(900, 620), RenderCatalog::Sizes::windowMinimum);
    // Both have width 900 and a height that can only be 620, yet a fixed size and a width with a
    // height range remain different values.
    EXPECT_FALSE(RenderSize::fixed(900, 620) == RenderSize::width(900, 620, 620));
}

TEST(RenderScenes, GroupsVariantsAndFileNames)
{
    // Just the id matters to the checks below; size, flags and the empty widget are fillers.
    const auto scene = [](const char* id) {
        return RenderScene(QString::fromLatin1(id), RenderCatalog::Sizes::sheet, {}, [](const RenderContext&) { return new QWidget; });
    };
    EXPECT_EQ(scene("popover/keys-off").group(), QStringLiteral("popover"));
    // An id without a slash is its own group, and an empty id gives an empty group.
    EXPECT_EQ(scene("standalone").group(), QStringLiteral("standalone"));
    EXPECT_EQ(scene("").group(), QString());

    RenderContext context;
    EXPECT_EQ(context.variantName(), QStringLiteral("light"));
    context.motion = MotionLevel::reduced;
    context.locale = Locale(QStringLiteral("de_DE"));
    EXPECT_EQ(context.variantName(), QStringLiteral("light")) << "motion and locale never change it";
    EXPECT_EQ(scene("window/today-typical").fileName(context, 2), QStringLiteral("window/today-typical-light-en@2x.png"));
    context.colorScheme = ColorScheme::dark;
    context.contrast = ContrastLevel::increased;
    EXPECT_EQ(context.variantName(), QStringLiteral("dark-hc"));
    // The optional size goes between the id and the variant, followed by language and scale. The
    // language is still "en" although the locale was set to German above.
    EXPECT_EQ(scene("window/today-typical").fileName(context, 2, QSizeF(1180, 800)),
        QStringLiteral("window/today-typical-1180x800-dark-hc-en@2x.png"));
    // Fractions of a size are cut, not rounded: 2360.9 becomes 2360.
    EXPECT_EQ(scene("a").fileName(context, 1, QSizeF(2360.9, 1600)), QStringLiteral("a-2360x1600-dark-hc-en@1x.png"));
    EXPECT_EQ(context.displayPreferences(),
        (DisplayPreferences { ContrastLevel::increased, MotionLevel::reduced, TransparencyLevel::full }));
}

// Only the height is fixed; the width stays free for the hosting to decide.
QWidget* fixedBlock(int height)
{
    auto* block = new QWidget;
    block->setFixedHeight(height);
    return block;
}

TEST(RenderHosting, HeightsAndEnvironment)
{
    const RenderScene scene(QStringLiteral("test/block"), RenderSize::width(300, 200, 620), {},
        [](const RenderContext&) { return fixedBlock(50); });
    RenderContext context;
    context.colorScheme = ColorScheme::dark;
    // A height passed by the caller is taken as it is, although the content asks for just 50. The
    // cases after this one pass none, so the content's height is brought into the range from 200
    // to 620.
    const auto withHeight = scene.hostView(context, 300, 333);
    EXPECT_EQ(withHeight->size(), QSize(300, 333));
    const auto own = scene.hostView(context, 300, std::nullopt);
    EXPECT_EQ(own->height(), 200) << "never below the range";
    const RenderScene tall(QStringLiteral("test/tall"), RenderSize::width(300, 200, 620), {},
        [](const RenderContext&) { return fixedBlock(800); });
    EXPECT_EQ(tall.hostView(context, 300, std::nullopt)->height(), 620) << "never above it";
    // 345 lies inside the range and passes through unchanged, which shows that the hosting does
    // not simply snap to one of the limits.
    const RenderScene middle(QStringLiteral("test/middle"), RenderSize::width(300, 200, 620), {},
        [](const RenderContext&) { return fixedBlock(345); });
    EXPECT_EQ(middle.hostView(context, 300, std::nullopt)->height(), 345);

    // Read from a widget inside the host, not from the host itself, so this checks what a scene's
    // views will see.
    const ViewEnvironment& env = ViewEnvironment::of(own->findChildren<QWidget*>().front());
    EXPECT_EQ(env.renderMode, RenderMode::offscreen);
    EXPECT_EQ(env.colorScheme, ColorScheme::dark);
    EXPECT_EQ(env.tint(), HexColor(0x188388).color());
    EXPECT_EQ(RenderScene::renderAccent(ColorScheme::light, ContrastLevel::increased), HexColor(0x075A5E).color());
}

// The keyboard provider given to the host is the one every view inside sees;
// without one, views draw without the feature. No render has the directly
// distributed edition's provider.
TEST(RenderHosting, TheKeyboardProviderGivenIsWhatTheViewsSee)
{
    // Captured by reference and set anew whenever the scene is built, so after the second hosting
    // it points to the second content. The hosts are kept in locals so that the widgets stay alive
    // while they are examined.
    QWidget* content = nullptr;
    const RenderScene scene(QStringLiteral("test/keys"), RenderCatalog::Sizes::sheet, {}, [&](const RenderContext&) {
        content = new QWidget;
        // A nested child, to check that the provider is found from deeper in the tree as well as
        // on the content itself.
        new QWidget(content);
        return content;
    });
    const RenderContext context;
    const auto keyboard = std::make_shared<uitest::TextOnlyKeyboard>();
    const auto with = scene.hostView(context, 460, std::nullopt, keyboard);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(ViewEnvironment::of(content).keyboardUI, keyboard);
    EXPECT_EQ(ViewEnvironment::of(content->findChild<QWidget*>()).keyboardUI, keyboard);
    EXPECT_EQ(ViewEnvironment::of(content).directUI, nullptr);
    const auto without = scene.hostView(context, 460, std::nullopt);
    EXPECT_EQ(ViewEnvironment::of(content).keyboardUI, nullptr);
}

TEST(RenderHosting, RoutesStayInTheHostsRecorder)
{
    // The shared recorder outlives single tests. Routes left by an earlier test would spoil the
    // check below that it stays empty.
    RecordingRouter::shared()->reset();
    QWidget* control = nullptr;
    const RenderScene scene(QStringLiteral("test/route"), RenderCatalog::Sizes::sheet, {}, [&](const RenderContext&) {
        control = new QWidget;
        return control;
    });
    const RenderContext context;
    const auto hosted = scene.hostView(context, 460, std::nullopt);
    ViewEnvironment::of(control).router->route(Route::openWidgets());
    const auto recorder = RenderScene::routerOf(control);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->routes(), std::vector<Route> { Route::openWidgets() });
    EXPECT_TRUE(RecordingRouter::shared()->routes().empty()) << "each hosting records on its own";
    // Builds the scene again and so replaces the control pointer; the recorder found through it
    // must be a new one, without the route recorded by the first hosting.
    const auto again = scene.hostView(context, 460, std::nullopt);
    EXPECT_TRUE(RenderScene::routerOf(control)->routes().empty());
}

TEST(ViewEnvironmentDefaults, LiveWithoutForcedRingsAndRecordingRouter)
{
    // No environment is set on this widget and it has no parent to inherit from, so the lookup has
    // to fall back to the defaults.
    QWidget lonely;
    const ViewEnvironment& env = ViewEnvironment::of(&lonely);
    EXPECT_EQ(env.renderMode, RenderMode::live);
    EXPECT_FALSE(env.showsFocusRing);
    EXPECT_EQ(env.displayPreferences, DisplayPreferences::standard());
    EXPECT_EQ(env.router, RecordingRouter::shared());
    EXPECT_EQ(env.theme(), StridelogTheme(env.colorScheme, ContrastLevel::normal));
}

TEST(ViewEnvironmentPropagation, ChangesReachTheSubtreeAndOnlyContrastChangesTheTheme)
{
    QWidget root;
    auto* child = new QWidget(&root);
    auto* grandchild = new QWidget(child);
    ViewEnvironment::modify(&root, [](ViewEnvironment& e) { e.colorScheme = ColorScheme::dark; });
    // A copy, not a reference: it must hold the theme as it was before the changes that follow.
    const StridelogTheme before = ViewEnvironment::of(grandchild).theme();
    // Changed on the child and read on the grandchild, so the values have to travel down. The root
    // is read afterwards to show that they do not travel up.
    ViewEnvironment::modify(child, [](ViewEnvironment& e) {
        e.displayPreferences.motion = MotionLevel::reduced;
        e.displayPreferences.transparency = TransparencyLevel::reduced;
    });
    EXPECT_EQ(ViewEnvironment::of(grandchild).theme(), before);
    EXPECT_EQ(ViewEnvironment::of(grandchild).displayPreferences.motion, MotionLevel::reduced);
    EXPECT_EQ(ViewEnvironment::of(&root).displayPreferences.motion, MotionLevel::full) << "only the subtree";
    ViewEnvironment::modify(child, [](ViewEnvironment& e) { e.displayPreferences.contrast = ContrastLevel::increased; });
    EXPECT_FALSE(ViewEnvironment::of(grandchild).theme() == before);
}

TEST(FocusRing, GeometryAndColour)
{
    // A circle ring on a 28-point control has its centre line on a 33-point circle.
    const QRectF ring = FocusRing::path(QRectF(0, 0, 28, 28), FocusShape::circle).boundingRect();
    EXPECT_NEAR(ring.width(), 33, 1e-6);
    EXPECT_NEAR(ring.left(), -2.5, 1e-6);
    EXPECT_TRUE(FocusRing::isVisible(false, true));
    EXPECT_FALSE(FocusRing::isVisible(false, false));
    // With reduced motion there is no animation object at all, so callers must be ready for null
    // and apply the end value themselves.
    EXPECT_EQ(EasedAnimation::make({ ContrastLevel::normal, MotionLevel::reduced, TransparencyLevel::full }, nullptr), nullptr);
    // Made without a parent, so the test has to own it.
    std::unique_ptr<QVariantAnimation> eased(EasedAnimation::make(DisplayPreferences::standard(), nullptr));
    ASSERT_NE(eased, nullptr);
    EXPECT_EQ(eased->duration(), 150);
}

TEST(DrawnFocusContainer, ForcedRingsOffscreenAndFocusLive)
{
    // Offscreen without the forced flag: no ring; with it: a ring around the switch.
    for (const bool forced : { false, true }) {
        auto* parent = new QWidget;
        auto* toggle = new StridelogSwitch(Binding<bool>::constant(true), parent);
        toggle->move(20, 20);
        auto hosted = host(parent, 100, 60);
        // The flag is set after hosting, so the ring must follow a change of the environment and
        // not just the state at construction.
        ViewEnvironment::modify(hosted.get(), [&](ViewEnvironment& e) { e.showsFocusRing = forced; });
        DrawnFocusContainer* container = DrawnFocusContainer::of(toggle);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->showsRing(), forced);
        EXPECT_EQ(toggle->focusPolicy(), Qt::NoFocus) << "no focus handling offscreen";
        const QImage image = rasterize(*hosted, 2);
        // The switch sits at (20, 20). The sample is 19 points along its top edge and 2.5 above
        // it, on the centre line of the ring.
        const QColor ring = pixelAt(image, QPointF(20 + 19, 20 - 2.5));
        const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
        if (forced) {
            // The accent at 0.55 over the transparent host.
            QColor expected = theme.accent();
            // Nothing opaque lies behind the ring, so the pixel keeps the ring's own alpha instead
            // of a blended colour. That is also why a missing ring reads as alpha 0.
            expected.setAlphaF(0.55f);
            EXPECT_TRUE(near(ring, expected, 3)) << ring.name(QColor::HexArgb).toStdString();
        } else {
            EXPECT_EQ(ring.alpha(), 0);
        }
    }

    // Live: focusable while enabled; a disabled control takes no focus.
    QWidget parent;
    auto* live = new StridelogSwitch(Binding<bool>::constant(false), &parent);
    EXPECT_EQ(live->focusPolicy(), Qt::StrongFocus);
    // The focus policy has to follow the enabled state after construction; the control does not
    // start out disabled here.
    live->setEnabled(false);
    EXPECT_EQ(live->focusPolicy(), Qt::NoFocus);
    ViewEnvironment::modify(&parent, [](ViewEnvironment& e) { e.showsFocusRing = true; });
    EXPECT_TRUE(DrawnFocusContainer::of(live)->showsRing()) << "forced also live";
}

TEST(Canvases, BackgroundsFollowTheAppearance)
{
    // The expected background of both canvases for one colour scheme, as RGB hex values.
    struct Row {
        ColorScheme scheme;
        std::uint32_t sheet;
        std::uint32_t popover;
    };
    for (const Row row : { Row { ColorScheme::light, 0xF6F6F6, 0xECECEC }, Row { ColorScheme::dark, 0x262626, 0x323232 } }) {
        auto* narrow = new QWidget;
        narrow->setFixedSize(100, 40);
        auto sheet = host(new SheetCanvas(300, std::nullopt, narrow), 300, std::nullopt, row.scheme);
        EXPECT_EQ(sheet->height(), 40) << "as tall as its content";
        EXPECT_EQ(narrow->geometry(), QRect(0, 0, 100, 40)) << "a narrower content sits top-leading";
        const QImage sheetImage = rasterize(*sheet, 2);
        // Sampled at x 250, beyond the 100 points of the content, where just the canvas itself can
        // be seen.
        EXPECT_EQ(pixelAt(sheetImage, QPointF(250, 20)), HexColor(row.sheet).color());

        auto* inner = new QWidget;
        inner->setFixedSize(200, 50);
        auto popover = host(new PopoverCanvas(inner), 340, std::nullopt, row.scheme);
        // The content's 50 plus a padding of 16 above and 16 below, which is also why the content
        // starts at (16, 16).
        EXPECT_EQ(popover->height(), 50 + 32);
        EXPECT_EQ(inner->pos(), QPoint(16, 16));
        EXPECT_EQ(pixelAt(rasterize(*popover, 2), QPointF(2, 2)), HexColor(row.popover).color());
    }
}

TEST(Canvases, WindowChromeKeepsItsTitleCentred)
{
    auto* toolbar = new QWidget;
    toolbar->setFixedSize(400, 20);
    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* chrome = new WindowChrome(QStringLiteral("Stridelog"), toolbar, content);
    auto hosted = host(chrome, 900, 600);
    // Centred on the whole window, 900 / 2, and not on the space that the window buttons and the
    // 400 points of toolbar leave over.
    EXPECT_NEAR(chrome->titleRect().center().x(), 450, 0.5);
    EXPECT_EQ(chrome->titleBar()->height(), 28);
    EXPECT_TRUE(Accessibility::isHidden(chrome->titleBar()));
    // The content starts one point below the bar's 28, and its height is the window's less those
    // 29.
    EXPECT_EQ(chrome->content()->y(), 29);
    EXPECT_EQ(chrome->content()->size(), QSize(900, 600 - 29));
    // The third circle: a margin of 10, a radius of 6, then two steps of 20. Its centre is at half
    // the bar's height, 14.
    EXPECT_EQ(chrome->windowButtonCentres()[2], QPointF(10 + 6 + 40, 14));
    const QImage image = rasterize(*hosted, 2);
    EXPECT_EQ(pixelAt(image, QPointF(450, 300)), HexColor(0xF6F6F6).color());
    EXPECT_LT(pixelAt(image, chrome->windowButtonCentres()[0]).lightness(), 230) << "the inert window buttons";
}

// The title bar's row has 8 between its items, its spacer among them: a
// toolbar too wide for the bar stops 8 + 8 short of the last circle instead
// of running into it.
TEST(Canvases, WindowChromeKeepsTheRowsGapsAroundItsSpacer)
{
    // Asks for more than the bar has and gives way when squeezed.
    class WideToolbar final : public QWidget {
    public:
        // Only a hint, with no minimum or fixed size, so that the layout may squeeze the toolbar.
        // A fixed width of 400 could not give way in a window of 300.
        QSize sizeHint() const override { return { 400, 20 }; }
    };
    auto* toolbar = new WideToolbar;
    auto* chrome = new WindowChrome(QStringLiteral("Stridelog"), toolbar, new QWidget);
    auto hosted = host(chrome, 300, 200);
    const double lastCircleEdge = chrome->windowButtonCentres()[2].x() + 6;
    // The last circle is centred at 56 and ends at 62, so the toolbar has to start at 78.
    EXPECT_EQ(toolbar->x() - lastCircleEdge, 16);
}

TEST(FixedSettingsStore, ReadsFixedValuesAndIgnoresWrites)
{
    FixedSettingsStore empty;
    // Two different answers for a missing entry: the raw lookup reports that nothing is stored,
    // while the typed one falls back to the key's default.
    EXPECT_EQ(empty.storedValue(QStringLiteral("units")), std::nullopt);
    EXPECT_EQ(empty.value(SettingKeys::menuBarShortNumbers), SettingKeys::menuBarShortNumbers.defaultValue);
    FixedSettingsStore fixed({ { SettingKeys::menuBarShortNumbers.name, SettingsValue::boolean(false) } });
    fixed.set(true, SettingKeys::menuBarShortNumbers);
    EXPECT_FALSE(fixed.value(SettingKeys::menuBarShortNumbers));
    // A reset is ignored like a write, so the fixed value stays instead of giving way to the
    // default.
    fixed.reset(SettingKeys::menuBarShortNumbers);
    EXPECT_FALSE(fixed.value(SettingKeys::menuBarShortNumbers));
}

// The page kit drawn in four variants, written as real PNG files under the
// build folder, read back and checked at a few points against the theme
// tables.
class PageRender : public testing::TestWithParam<std::pair<ColorScheme, ContrastLevel>> {
protected:
    // Hosts the catalogue's scene at its width, writes it as a PNG file under
    // the build folder and reads the file back.
    QImage writeAndRead(const QString& id, std::unique_ptr<QWidget>& hosted)
    {
        const auto [scheme, contrast] = GetParam();
        const std::vector<RenderScene> scenes = RenderCatalog::everything(UIFixtures::standard());
        const auto scene = std::ranges::find_if(scenes, [&](const RenderScene& s) { return s.id() == id; });
        if (scene == scenes.end()) {
            // A method that returns a value cannot use the ASSERT macros, so a missing scene is
            // recorded as a failure and a null image is returned. Callers must check for null
            // before they touch the host, which is still unset in that case.
            ADD_FAILURE() << "no scene " << id.toStdString();
            return {};
        }
        const RenderContext context
            = RenderCatalog::context(scheme, contrast, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
        // Handed out through the parameter because the tests need the live widgets to work out
        // which points of the image to sample.
        hosted = scene->hostView(context, scene->size().widthValue(), std::nullopt);
        const QImage image = rasterize(*hosted, 2);
        // In the test's own temporary folder, kept when the test fails.
        const QString folder = QDir::tempPath() + QStringLiteral("/render-test");
        const QString path = QDir(folder).filePath(scene->fileName(context, 2));
        // The file name contains the scene's group as a folder, as in "stage/page", and the image
        // writer does not create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QImageWriter(path, "png").write(image)) << path.toStdString();
        // Read back from disk, so the colour checks cover the written file and not just the image
        // in memory.
        const QImage read = QImageReader(path).read();
        EXPECT_FALSE(read.isNull()) << path.toStdString();
        // The host is measured in points and the file in pixels, two to a point in both
        // directions.
        EXPECT_EQ(read.size(), QSize(int(scene->size().widthValue()) * 2, hosted->height() * 2));
        const auto [low, high] = scene->size().heightRange();
        EXPECT_GE(hosted->height(), low);
        EXPECT_LE(hosted->height(), high);
        return read;
    }

    // The first hairline between rows: black (light) or white (dark) at 0.08,
    // 0.20 with increased contrast, over the card.
    void expectHairline(const QImage& read, QWidget* hosted)
    {
        const auto [scheme, contrast] = GetParam();
        const QColor card = StagePalette::stageCardHex(scheme).color();
        const auto dividers = uitest::descendants<StageDivider>(hosted);
        // Leaves only this helper when it fails; the calling test carries on, so the call is best
        // kept as a test's last step.
        ASSERT_FALSE(dividers.empty());
        const StageDivider* divider = dividers.front();
        const QPoint at = divider->mapTo(hosted, QPoint(divider->width() / 2, 0));
        const double a = contrast == ContrastLevel::increased ? 0.20 : 0.08;
        const double base = scheme == ColorScheme::dark ? 1.0 : 0.0;
        // Mixes one channel of the card with the line's black or white and rounds to 8 bits. For a
        // channel at 1.0 under a black line, 0.08 gives 234.6, so 235, and 0.20 gives 204.
        const auto over = [&](double c) { return int(std::lround(255 * (c * (1 - a) + base * a))); };
        const QColor expected(over(card.redF()), over(card.greenF()), over(card.blueF()));
        EXPECT_TRUE(near(pixelAt(read, at), expected, 2))
            << pixelAt(read, at).name().toStdString() << " " << expected.name().toStdString();
        // Twelve points in from the card's edge there is no line.
        const QPoint outside = divider->mapTo(hosted, QPoint(6, 0));
        EXPECT_EQ(pixelAt(read, outside), card);
    }
};

TEST_P(PageRender, WritesPngWithTheThemesColours)
{
    const auto [scheme, contrast] = GetParam();
    std::unique_ptr<QWidget> hosted;
    const QImage read = writeAndRead(QStringLiteral("stage/page"), hosted);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.width(), 760 * 2);

    const StridelogTheme theme(scheme, contrast);
    const StagePalette palette = theme.palette();
    // The backdrop between the dots: the stage colour under the shade, which
    // rises from nothing 260 points from its centre to 35 % at 900.
    const QPointF between(36, 108);
    const QPointF centre(760 * 0.5, hosted->height() * 0.4);
    const double distance = std::hypot(between.x() - centre.x(), between.y() - centre.y());
    // Rebuilds the gradient at one point: 0 up to a distance of 260, half way at 580, which gives
    // 0.175, and 0.35 from 900 on, each times the alpha of the shade colour. The clamp keeps
    // points outside that span from going negative or beyond the end value.
    const double shade = std::clamp((distance - 260) / 640, 0.0, 1.0) * 0.35 * palette.stageShade.alphaF();
    const auto blend = [&](double stage, double dark) { return int(std::lround(255 * (stage * (1 - shade) + dark * shade))); };
    const QColor expected(blend(palette.stage.redF(), palette.stageShade.redF()),
        blend(palette.stage.greenF(), palette.stageShade.greenF()), blend(palette.stage.blueF(), palette.stageShade.blueF()));
    const QColor backdrop = pixelAt(read, between);
    // A tolerance of 2 per channel leaves room for rounding in the painted gradient; the card's
    // flat colour is compared exactly further down.
    EXPECT_TRUE(near(backdrop, expected, 2)) << backdrop.name().toStdString() << " " << expected.name().toStdString();

    const auto* group = uitest::descendants<StageGroup>(hosted.get()).front();
    const QPoint cardTopLeft = group->mapTo(hosted.get(), QPoint(0, 0));
    EXPECT_EQ(group->width(), 620) << "the column keeps its width on a wide page";
    const QColor card = pixelAt(read, QPointF(cardTopLeft.x() + 5, cardTopLeft.y() + group->height() / 2));
    EXPECT_EQ(card, palette.stageCard);
    // Shadow under the card's bottom edge: darker than the backdrop.
    const QColor shadow = pixelAt(read, QPointF(cardTopLeft.x() + group->width() / 2, cardTopLeft.y() + group->height() + 3));
    EXPECT_LT(shadow.lightness(), palette.stage.lightness());

    const auto* toggle = uitest::descendants<StageSwitch>(hosted.get()).front();
    // The samples that follow hold for a switch that is on: accent on the left of the track, knob
    // on the right. Should the fixture change, the test stops here instead of reporting odd
    // colours.
    ASSERT_TRUE(toggle->isOn());
    const QPoint switchAt = toggle->mapTo(hosted.get(), QPoint(0, 0));
    EXPECT_TRUE(near(pixelAt(read, QPointF(switchAt.x() + 6, switchAt.y() + 11)), theme.accent(), 2));
    // The knob of the switch that is on: white, right of the track's middle.
    EXPECT_EQ(pixelAt(read, QPointF(switchAt.x() + 26, switchAt.y() + 11)), QColor(Qt::white));

    expectHairline(read, hosted.get());
}

// The sections alone on a sheet: the sheet's grey around the column, the
// cards and their hairlines in the stage colours.
TEST_P(PageRender, SectionsOnTheSheet)
{
    const auto [scheme, contrast] = GetParam();
    std::unique_ptr<QWidget> hosted;
    const QImage read = writeAndRead(QStringLiteral("stage/sections"), hosted);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.width(), 460 * 2);
    EXPECT_EQ(pixelAt(read, QPointF(4, 4)), SheetCanvas::background(scheme));
    // Near the bottom edge too, so the background has to fill the full height of the host and not
    // end with the content.
    EXPECT_EQ(pixelAt(read, QPointF(4, hosted->height() - 2)), SheetCanvas::background(scheme));
    const auto* group = uitest::descendants<StageGroup>(hosted.get()).front();
    // The column is inset by 22 on both sides, which leaves 416 of the sheet's 460. On the wide
    // page above it has a width of its own instead.
    EXPECT_EQ(group->width(), 460 - 2 * 22);
    expectHairline(read, hosted.get());
}

INSTANTIATE_TEST_SUITE_P(Variants, PageRender,
    testing::Values(std::make_pair(ColorScheme::light, ContrastLevel::normal),
        std::make_pair(ColorScheme::dark, ContrastLevel::normal),
        std::make_pair(ColorScheme::light, ContrastLevel::increased),
        std::make_pair(ColorScheme::dark, ContrastLevel::increased)),
    [](const auto& info) {
        // Scheme names alone would occur twice, once per contrast level, and GoogleTest needs
        // unique names; the suffix tells the pairs apart.
        return rawValue(info.param.first).toStdString() + (info.param.second == ContrastLevel::increased ? "HighContrast" : "");
    });

} // namespace
