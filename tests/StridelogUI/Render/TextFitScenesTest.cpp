// Every window scene of the render harness drawn at the window's minimum
// size, in German and in English: no text reaches past the box it is drawn
// in (a pill's title cut at both ends, a tab pushed off its bar, a
// footnote's last line below its label, an axis label past its chart). The harness's own detector is
// checked first on a button too narrow for its title.
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "TestSupport/TextFitChecks.h"

#include "UITestSupport.h"

#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

TEST(TextFit, FindsATitleWiderThanItsButtonAndPassesOneThatFits)
{
    QWidget root;
    root.resize(400, 100);
    auto* narrow = new QPushButton(QStringLiteral("Datenschutzerklärung"), &root);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(10, 10, 60, 30);
    auto* wide = new QPushButton(QStringLiteral("OK"), &root);
    wide->setGeometry(100, 10, 120, 30);
    const std::vector<TextFit::Overflow> found = TextFit::overflows(root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().text, QStringLiteral("Datenschutzerklärung"));
    EXPECT_TRUE(found.front().widget.endsWith(QStringLiteral("#narrow"))) << found.front().widget.toStdString();
    EXPECT_GT(found.front().drawn.width(), found.front().box.width());
}

// One line drawn in two fonts (Japanese in its fallback face, the Latin name
// and the figures in the body type) is one text: a cut is seen with the whole
// line, not as its last run alone ("…", which any text ending so would pass).
class ElidedLine final : public QWidget {
public:
    using QWidget::QWidget;
    QString text = QStringLiteral("Stridelog は1日に1回、新しいバージョンを確認します。「設定 › アップデート」でオフにできます。");

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(QPointF(0, 20), QFontMetrics(font()).elidedText(text, Qt::ElideRight, width()));
    }
};

TEST(TextFit, ALineDrawnInSeveralFontsIsListedWhole)
{
    QWidget root;
    root.resize(400, 40);
    auto* line = new ElidedLine(&root);
    line->setObjectName(QStringLiteral("line:#one"));
    line->setGeometry(0, 0, 260, 30);
    const std::vector<TextFit::Overflow> found = TextFit::ellipsized(root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.front().text.startsWith(QStringLiteral("Stridelog は1日に1回"))) << found.front().text.toStdString();
    EXPECT_TRUE(found.front().text.endsWith(QChar(0x2026))) << found.front().text.toStdString();
    EXPECT_GT(found.front().text.size(), 8) << found.front().text.toStdString();
    EXPECT_TRUE(found.front().widget.endsWith(QStringLiteral("#line:#one"))) << found.front().widget.toStdString();
}

struct FitRow {
    const char* name;
    const char* group; // scene id prefix
    const char* locale;
    const char* localeName;
};
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class SceneTextsFit : public testing::TestWithParam<FitRow> { };

TEST_P(SceneTextsFit, AtTheMinimumWindowSize)
{
    const FitRow& row = GetParam();
    const RenderContext context = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal,
        Locale(QString::fromLatin1(row.locale)), QString::fromLatin1(row.localeName));
    int drawn = 0;
    for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard())) {
        if (!scene.id().startsWith(QString::fromLatin1(row.group)) || scene.id().contains(QStringLiteral("pseudo")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = stridelog::test::hostSmallestFailingOverflows(scene, context);
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTextsFit,
    testing::Values(FitRow { "windowGerman", "window/", "de_DE", "de" },
        FitRow { "settingsGerman", "settings/", "de_DE", "de" },
        FitRow { "welcomeGerman", "welcome/", "de_DE", "de" },
        FitRow { "windowEnglish", "window/", "en_US", "en" },
        FitRow { "settingsEnglish", "settings/", "en_US", "en" },
        FitRow { "welcomeEnglish", "welcome/", "en_US", "en" }),
    [](const testing::TestParamInfo<FitRow>& info) { return std::string(info.param.name); });

} // namespace
