// Challenge and badge cards reach the sheet as widgets from the challenges
// provider: offered only when the provider lists them, drawn by the preview
// and rendered at exactly the format's size like the activity cards, and
// saved under the provider's card title.
#include "StridelogUI/Share/ShareSheetContent.h"
#include "StridelogUI/Share/SharePreview.h"
#include "StridelogUI/Share/WidgetCardRender.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Render/ShareFixtures.h"
#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace shareprovider {

// A card of one colour that would rather be small.
class ColourCard final : public QWidget {
public:
    explicit ColourCard(QColor colour)
        : colour_(colour)
    {
    }
    // Far smaller than the exported 1080 x 1920, so the size check passes only if the sheet forces
    // its own size on the widget.
    QSize sizeHint() const override { return QSize(300, 200); }

protected:
    // Fills whatever size the widget was given, so the colour of the last pixel tells whether the
    // card covers the whole image.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

// Listing and drawing are separate here: months and badges decide what the sheet may offer, while
// badgeCard() draws for "marathon" alone. A test can therefore list a badge that has no card.
class FakeChallenges final : public ChallengesUIProvider {
public:
    // The newest month stands first, and the sheet is expected to offer that one. The literals
    // must parse, as the optionals are dereferenced unchecked.
    std::vector<MonthKey> months { *MonthKey::fromString(u"2026-10"), *MonthKey::fromString(u"2026-09") };
    std::vector<QString> badges { QStringLiteral("marathon") };
    int badgeCards = 0;

    std::unique_ptr<QWidget> popoverStrip() override { return nullptr; }
    std::unique_ptr<QWidget> page() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> settingsRows() override { return nullptr; }
    std::unique_ptr<QWidget> shareOptions(ChallengeSharePart, QObject*) override { return nullptr; }
    std::unique_ptr<QWidget> stampCard(const MonthKey&, const ShareCardContext&, CardAppearance, ShareCardFormat,
        const ChallengeShareModel::Options&) override
    {
        // Blue, so that a challenge card can't be mistaken for the red badge card.
        return std::make_unique<ColourCard>(Qt::blue);
    }
    std::vector<MonthKey> shareMonths() const override { return months; }
    std::vector<QString> shareableBadgeIDs() const override { return badges; }
    std::unique_ptr<QWidget> badgeCard(const QString& id, const ShareCardContext&, CardAppearance, ShareCardFormat) override
    {
        ++badgeCards;
        // Null for another id, even one that badges lists; the test of a badge without a card
        // relies on it.
        return id == QLatin1String("marathon") ? std::make_unique<ColourCard>(Qt::red) : nullptr;
    }
    std::optional<ShareCardType> currentShareCard() const override { return std::nullopt; }
    bool isEnabled() const override { return true; }
    std::unique_ptr<QWidget> segmentPicker() override { return nullptr; }
    std::optional<SidebarValue> sidebarValue() const override { return std::nullopt; }
    std::optional<QString> toolbarSubtitle() const override { return std::nullopt; }
    std::vector<RenderScene> renderScenes() const override { return {}; }
};

// The raw pointers are borrowed: state is a child of content and goes with it, so a test deletes
// neither. Keep host alive for as long as they are used.
struct Hosted {
    ShareSheetState* state;
    ShareSheetContent* content;
    std::unique_ptr<QWidget> host;
    std::shared_ptr<RecordingRouter> router;
};

// Builds a sheet on the today card and puts the provider into its view environment. Without
// withData the figures stay empty, which leaves the provider's widgets as the only thing that can
// be drawn.
Hosted hosted(std::shared_ptr<FakeChallenges> provider, bool withData)
{
    auto* state = ShareSheetState::fresh(ShareCardType::today());
    ShareSheetContent::Inputs inputs;
    if (withData)
        inputs.data = ShareFixtures::standard().data;
    // A fixed zone and locale keep the results the same on every machine.
    inputs.calendar = Calendar(TimeZone::utc());
    inputs.locale = Locale(QStringLiteral("en_US"));
    auto* content = new ShareSheetContent(state, inputs);
    state->setParent(content);
    Hosted h { state, content, uitest::host(content, ShareSheetContent::sheetWidth), nullptr };
    // Set once the content is hosted, so the content has to take up a provider that arrives late.
    // The lambda holds its own reference to it.
    ViewEnvironment::modify(content, [provider](ViewEnvironment& e) { e.challengesUI = provider; });
    h.router = RenderScene::routerOf(h.host.get());
    return h;
}

QImage readPNG(const QByteArray& png)
{
    // The buffer isn't opened here because QImageReader opens a closed device itself. Bytes that
    // don't decode give a null image, whose size then fails the caller's comparison.
    QBuffer buffer;
    buffer.setData(png);
    return QImageReader(&buffer, "png").read();
}

TEST(ShareProviderCards, OfferedWhenListedRefusedOtherwise)
{
    auto provider = std::make_shared<FakeChallenges>();
    Hosted h = hosted(provider, true);
    // Two months are listed but only the first, 2026-10, is offered, after the three activity
    // cards and before the badge.
    EXPECT_EQ(h.content->cardChoices(),
        (std::vector<ShareCardType> { ShareCardType::today(), ShareCardType::week(), ShareCardType::lifetime(),
            ShareCardType::challenge(*MonthKey::fromString(u"2026-10")), ShareCardType::badge(QStringLiteral("marathon")) }));
    EXPECT_FALSE(h.content->chooseCard(ShareCardType::badge(QStringLiteral("unknown"))));
    EXPECT_FALSE(h.content->chooseCard(ShareCardType::challenge(*MonthKey::fromString(u"2025-01"))));
    // An older month the provider lists is accepted and stays the segment.
    EXPECT_TRUE(h.content->chooseCard(ShareCardType::challenge(*MonthKey::fromString(u"2026-09"))));
    // Lets updates queued by the choice run before the choices are read again.
    QCoreApplication::processEvents();
    // Index 3 is the challenge slot after today, week and lifetime: 2026-09 has taken the place of
    // 2026-10 there.
    EXPECT_EQ(h.content->cardChoices()[3], ShareCardType::challenge(*MonthKey::fromString(u"2026-09")));
}

TEST(ShareProviderCards, ABadgeCardNeedsNoFiguresAndSavesUnderItsTitle)
{
    auto provider = std::make_shared<FakeChallenges>();
    Hosted h = hosted(provider, false);
    ASSERT_TRUE(h.content->chooseCard(ShareCardType::badge(QStringLiteral("marathon"))));
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.content->canExport());
    EXPECT_FALSE(h.content->preview()->showsPlaceholder());
    // The card draws the badge alone: no include row claims a distance or
    // offers switches that would change nothing in it.
    for (const QWidget* include : h.content->findChildren<QWidget*>(QStringLiteral("shareInclude")))
        EXPECT_FALSE(include->isVisibleTo(h.content)) << "an include row on the badge card";
    // The tall format differs from the card's 300 x 200 in both size and shape, so an image left
    // at the widget's own size would show.
    h.state->selectFormat(ShareCardFormat::story);
    QTest::mouseClick(h.content->saveButton(), Qt::LeftButton);
    ASSERT_EQ(h.router->routes().size(), 1u);
    const Route& route = h.router->routes().front();
    EXPECT_EQ(route.suggestedName(), QStringLiteral("Stridelog Badge"));
    const QImage image = readPNG(route.imageData());
    ASSERT_EQ(image.size(), QSize(1080, 1920)) << "forced to the format whatever the widget's own size";
    // The bottom right pixel: red here means the card was laid out at full size, not painted 300 x
    // 200 into a corner.
    EXPECT_EQ(image.pixelColor(1079, 1919), QColor(Qt::red));
}

TEST(ShareProviderCards, ABadgeWithoutACardCannotBeExported)
{
    auto provider = std::make_shared<FakeChallenges>();
    // "gone" is listed, so chooseCard() accepts it, yet badgeCard() returns null for it.
    provider->badges = { QStringLiteral("gone") };
    Hosted h = hosted(provider, true);
    ASSERT_TRUE(h.content->chooseCard(ShareCardType::badge(QStringLiteral("gone"))));
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.content->canExport());
    EXPECT_FALSE(h.content->saveButton()->isEnabled());
    EXPECT_FALSE(h.content->preview()->showsPlaceholder()) << "the card model of the figures stands in";
    // Called directly, as a click on the disabled button would never reach it. The method itself
    // must send no route and report no failure.
    h.content->saveImage();
    EXPECT_TRUE(h.router->routes().empty());
    EXPECT_FALSE(h.state->failure());
}

TEST(ShareProviderCards, WithoutTheProviderAChallengeTypeDrawsFromTheFigures)
{
    // The type is given to the state at construction because chooseCard() accepts a challenge only
    // when a provider lists it.
    auto* state = new ShareSheetState(ShareCardType::challenge(*MonthKey::fromString(u"2026-10")),
        ShareCardFormat::square, CardAppearance::light, {}, ShareSheetState::defaultChallengeOptions());
    ShareSheetContent::Inputs inputs;
    inputs.data = ShareFixtures::standard().data;
    inputs.calendar = Calendar(TimeZone::utc());
    auto* content = new ShareSheetContent(state, inputs);
    state->setParent(content);
    // Kept in a variable: a discarded result would destroy the host at once.
    auto host = uitest::host(content, ShareSheetContent::sheetWidth);
    EXPECT_TRUE(content->canExport());
    EXPECT_TRUE(content->model().has_value());
}

} // namespace shareprovider
