// The About pane at the window's minimum: every pill keeps its whole title
// (they wrap onto a second line rather than squeeze), and the maker's other
// applications are described by their one-line English description, with
// "Learn More" as a plain link in the accent colour.
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"

#include "UITestSupport.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace stridelog;

namespace {

struct AboutRow {
    const char* name;
    const char* locale;
    const char* tallybook;
};
void PrintTo(const AboutRow& row, std::ostream* os) { *os << row.name; }

class AboutAtTheMinimum : public testing::TestWithParam<AboutRow> { };

TEST_P(AboutAtTheMinimum, PillsWholeAndAppsByTheListsOwnLine)
{
    const Locale locale(QString::fromLatin1(GetParam().locale));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    std::optional<RenderScene> about;
    for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard()))
        if (scene.id() == QLatin1String("settings/about"))
            about = scene;
    ASSERT_TRUE(about.has_value());
    const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(*about, context);

    const QWidget* pills = nullptr;
    for (const QWidget* candidate : hosted->findChildren<QWidget*>(QStringLiteral("aboutPills")))
        if (candidate->isVisibleTo(hosted.get()))
            pills = candidate;
    ASSERT_NE(pills, nullptr);
    int shown = 0;
    int top = -1;
    int rows = 0;
    for (const char* name : { "pillHelp", "pillWebsite", "pillSupport", "pillPrivacy", "pillTerms", "pillFeedback" }) {
        const QWidget* pill = pills->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(pill, nullptr) << name;
        EXPECT_GE(pill->width(), pill->sizeHint().width()) << name;
        EXPECT_TRUE(pills->rect().contains(pill->geometry())) << name;
        if (pill->y() != top) {
            top = pill->y();
            ++rows;
        }
        ++shown;
    }
    EXPECT_EQ(shown, 6);
    EXPECT_LE(rows, 2);

    // The pane shown (one built before the environment arrived may still
    // wait for its deletion).
    QStringList texts;
    for (const QWidget* row : hosted->findChildren<QWidget*>(QStringLiteral("app:OrvoWorksApp-tallybook"))) {
        if (!row->isVisibleTo(hosted.get()))
            continue;
        for (const QWidget* child : row->findChildren<QWidget*>())
            if (const auto* text = dynamic_cast<const TextView*>(child)) {
                texts.append(text->text());
                // Read once, in the label that joins the name and the line.
                if (text->text() != QStringLiteral("Learn More") && text->parentWidget() != row) {
                    EXPECT_TRUE(Accessibility::isHidden(text)) << text->text().toStdString();
                }
            }
    }
    EXPECT_TRUE(texts.contains(QString::fromUtf8(GetParam().tallybook))) << texts.join(u'|').toStdString();
    const QWidget* learnMore = nullptr;
    for (const QWidget* candidate : hosted->findChildren<QWidget*>(QStringLiteral("learnMore")))
        if (candidate->isVisibleTo(hosted.get()))
            learnMore = candidate;
    ASSERT_NE(learnMore, nullptr);
    EXPECT_TRUE(dynamic_cast<const QAbstractButton*>(learnMore));
    EXPECT_LT(learnMore->height(), 24) << "a bordered button, not a plain one";
    // Reached by Tab, it rings as the pane's other controls do.
    EXPECT_NE(KeyboardNavigationFocus::of(learnMore), nullptr) << "no focus ring of the module's";
}

// Why the pills wrap rather than stand in one row: at the window's minimum
// the pane's row is narrower than the pills' whole titles in a long
// language, so one row would cut them. In one row from the leading edge,
// `firstCut` is the first pill that would not end inside the row (none: all
// six fit, and the layout keeps them on one row).
struct OneRowCase {
    const char* name;
    const char* locale;
    const char* firstCut;
};
void PrintTo(const OneRowCase& row, std::ostream* os) { *os << row.name; }

class AboutPillsInOneRow : public testing::TestWithParam<OneRowCase> { };

TEST_P(AboutPillsInOneRow, CutAPillWhereTheRowIsTooNarrow)
{
    const Locale locale(QString::fromLatin1(GetParam().locale));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    std::optional<RenderScene> about;
    for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard()))
        if (scene.id() == QLatin1String("settings/about"))
            about = scene;
    ASSERT_TRUE(about.has_value());
    const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(*about, context);
    const QWidget* pills = nullptr;
    for (const QWidget* candidate : hosted->findChildren<QWidget*>(QStringLiteral("aboutPills")))
        if (candidate->isVisibleTo(hosted.get()))
            pills = candidate;
    ASSERT_NE(pills, nullptr);

    const int spacing = 6;
    int right = 0;
    QString firstCut;
    QString widths;
    std::set<int> tops;
    for (const char* name : { "pillHelp", "pillWebsite", "pillSupport", "pillPrivacy", "pillTerms", "pillFeedback" }) {
        const QWidget* pill = pills->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(pill, nullptr) << name;
        tops.insert(pill->y());
        right += (right > 0 ? spacing : 0) + pill->sizeHint().width();
        widths += QStringLiteral(" %1=%2").arg(QString::fromLatin1(name)).arg(pill->sizeHint().width());
        if (firstCut.isEmpty() && right > pills->width())
            firstCut = QString::fromLatin1(name);
    }
    const std::string shown = QStringLiteral("row %1 of %2:%3").arg(right).arg(pills->width()).arg(widths).toStdString();
    EXPECT_EQ(firstCut, QString::fromLatin1(GetParam().firstCut ? GetParam().firstCut : "")) << shown;
    EXPECT_EQ(tops.size(), GetParam().firstCut ? 2u : 1u) << "wrapped only where one row would cut; " << shown;
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutPillsInOneRow,
    testing::Values(OneRowCase { "french", "fr_FR", "pillFeedback" }, OneRowCase { "german", "de_DE", "pillFeedback" },
        OneRowCase { "japanese", "ja_JP", "pillFeedback" }, OneRowCase { "spanish", "es_ES", "pillFeedback" },
        OneRowCase { "romanian", "ro_RO", "pillFeedback" }, OneRowCase { "italian", "it_IT", "pillFeedback" },
        OneRowCase { "english", "en_US", nullptr }),
    [](const testing::TestParamInfo<OneRowCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Languages, AboutAtTheMinimum,
    // The maker's list describes each application in English, in every
    // language of the pane.
    testing::Values(AboutRow { "german", "de_DE", "A calm ledger for the hours you work." },
        AboutRow { "english", "en_US", "A calm ledger for the hours you work." },
        AboutRow { "japanese", "ja_JP", "A calm ledger for the hours you work." }),
    [](const testing::TestParamInfo<AboutRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// How many pixels of `image` are within a small distance of `colour`.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                + std::abs(pixel.blue() - colour.blue());
            near += distance < 24;
        }
    return near;
}

// The maker's name in the made-by line is a link in the accent colour, the
// colour of Learn More, not the stage palette's brighter link ink (which in
// the dark scheme is far from it).
TEST(AboutMadeBy, TheMakersNameIsInTheAccentColourLikeLearnMore)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const Locale locale(QStringLiteral("en_US"));
        const RenderContext context = RenderCatalog::context(scheme, ContrastLevel::normal, locale, QStringLiteral("en"));
        std::optional<RenderScene> about;
        for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard()))
            if (scene.id() == QLatin1String("settings/about"))
                about = scene;
        ASSERT_TRUE(about.has_value());
        const std::unique_ptr<QWidget> hosted = about->hostView(context, 760, std::nullopt);
        QWidget* made = nullptr;
        for (QWidget* candidate : hosted->findChildren<QWidget*>(QStringLiteral("aboutMadeBy")))
            if (candidate->isVisibleTo(hosted.get()))
                made = candidate;
        ASSERT_NE(made, nullptr);
        const StridelogTheme theme = ViewEnvironment::of(made).theme();
        const QImage image = made->grab().toImage();
        EXPECT_GT(pixelsNear(image, theme.accent()), 20) << "the name in the accent colour";
        // The two are one colour in the light scheme.
        if (scheme == ColorScheme::dark) {
            ASSERT_NE(theme.accent(), theme.palette().accentInk);
            EXPECT_EQ(pixelsNear(image, theme.palette().accentInk), 0) << "not in the link ink";
        }
    }
}

} // namespace
