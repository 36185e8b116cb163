// The What's New scene draws the fixtures' one entry; its shipped-notes
// companion draws the notes the program ships for the scene's language, as
// a user of that language reads them, and English where a language ships
// none (British English).
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/SettingsFixtures.h"
#include "StridelogUI/Render/SettingsRenderScenes.h"
#include "StridelogUI/Render/TextFit.h"
#include "StridelogUI/Render/UIFixtures.h"

#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace stridelog;

namespace {

struct WhatsNewRow {
    const char* locale;
    const char* notes; // the shipped resource the scene draws
};
void PrintTo(const WhatsNewRow& row, std::ostream* os) { *os << row.locale; }

class WhatsNewScene : public testing::TestWithParam<WhatsNewRow> { };

// Every feature title of the drawn entry is read out by the view.
TEST_P(WhatsNewScene, DrawsTheShippedNotesOfItsLanguage)
{
    const Locale locale(QString::fromLatin1(GetParam().locale));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    const ReleaseNotes shipped = ReleaseNotes::load(QString::fromLatin1(GetParam().notes));
    ASSERT_FALSE(shipped.entries.isEmpty());
    const ReleaseNotes::Entry newest = shipped.newestFirst().first();
    ASSERT_FALSE(newest.features.isEmpty());

    int found = 0;
    for (const RenderScene& scene : SettingsRenderScenes::extras(UIFixtures::localized(locale, Units::metric))) {
        if (scene.id() != QLatin1String("settings/whats-new-shipped"))
            continue;
        const std::unique_ptr<QWidget> view = TextFit::hostSmallest(scene, context);
        QStringList names;
        for (const QWidget* child : view->findChildren<QWidget*>())
            names << child->accessibleName();
        for (const ReleaseNotes::Feature& feature : newest.features)
            EXPECT_TRUE(names.join(u'\n').contains(feature.title)) << feature.title.toStdString();
        ++found;
    }
    EXPECT_EQ(found, 1);
}

// The settings scene draws the fixtures' entry in every language, not the
// notes the program happens to ship.
TEST(WhatsNewFixtureScene, DrawsTheFixturesEntry)
{
    const ReleaseNotes::Entry fixture = SettingsFixtures::releaseNotes().entries.first();
    ASSERT_FALSE(fixture.features.isEmpty());
    for (const char* name : { "en_US", "de_DE", "ja_JP" }) {
        SCOPED_TRACE(name);
        const Locale locale(QString::fromLatin1(name));
        const RenderContext context
            = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
        int found = 0;
        for (const RenderScene& scene : SettingsRenderScenes::all(UIFixtures::localized(locale, Units::metric))) {
            if (scene.id() != QLatin1String("settings/whats-new"))
                continue;
            const std::unique_ptr<QWidget> view = TextFit::hostSmallest(scene, context);
            QStringList names;
            for (const QWidget* child : view->findChildren<QWidget*>())
                names << child->accessibleName();
            for (const ReleaseNotes::Feature& feature : fixture.features)
                EXPECT_TRUE(names.join(u'\n').contains(feature.title)) << feature.title.toStdString();
            ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WhatsNewScene,
    testing::Values(WhatsNewRow { "en_US", ":/stridelog/whats-new.json" },
        WhatsNewRow { "en_GB", ":/stridelog/whats-new.json" }, WhatsNewRow { "de_DE", ":/stridelog/whats-new.de.json" },
        WhatsNewRow { "fr_FR", ":/stridelog/whats-new.fr.json" }, WhatsNewRow { "es_ES", ":/stridelog/whats-new.es.json" },
        WhatsNewRow { "it_IT", ":/stridelog/whats-new.it.json" }, WhatsNewRow { "ja_JP", ":/stridelog/whats-new.ja.json" },
        WhatsNewRow { "ro_RO", ":/stridelog/whats-new.ro.json" }),
    [](const testing::TestParamInfo<WhatsNewRow>& info) { return std::string(info.param.locale); });

} // namespace
