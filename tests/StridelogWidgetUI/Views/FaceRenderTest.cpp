// Every face of the four widgets, drawn at its size in both colour schemes
// and written as PNG (to $STRIDELOG_WIDGET_RENDER_OUT when set, to look at).
#include "WidgetFixtures.h"

#include "StridelogWidgetUI/Layout/WidgetLayout.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace stridelog {
namespace {

using namespace WidgetFixtures;

// Renders each scene in the light and dark schemes and checks the image's size, its ground colour,
// that enough is drawn on it and that it has a spoken summary. A scene pairs a name with a
// function that builds the face model; the entry helpers below alter fixture data for states such
// as stale, paused or challenge off. The test body builds the model, paints it at twice its size
// and saves the picture under the scene's name. No golden image is compared, so a change of look
// passes as long as these checks hold.
struct Scene {
    const char* name;
    // A function rather than a finished model, so listing the scenes builds no model; that happens
    // inside the test that draws it.
    std::function<WidgetFaceModel()> model;
};

// Takes the entry by value and returns the changed copy, so it can wrap other helpers, as in
// stale(paused(...)).
WidgetEntry stale(WidgetEntry entry)
{
    entry.staleness = Staleness::hours(2);
    return entry;
}

// Applies the change to the challenge inside a fresh entry. The fixture must have filled in the
// challenge, as it is dereferenced without a check.
WidgetEntry withChallenge(WidgetFamilyKind family, std::function<void(WidgetChallenge&)> change)
{
    WidgetEntry entry = challengeData(family);
    change(*entry.challenge);
    return entry;
}

// A function-local static is built on the first call, so the list is ready whenever gtest asks for
// the parameters, whatever the order in which globals are initialised. A name must be unique here,
// since it ends up in both the test name and the file name.
const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> list {
        { "smallData", [] { return activity(data(WidgetFamilyKind::small)); } },
        { "smallEmpty", [] { return activity(empty(WidgetFamilyKind::small)); } },
        { "smallStalePaused", [] { return activity(stale(paused(data(WidgetFamilyKind::small)))); } },
        { "smallVibrant", [] { return activity(data(WidgetFamilyKind::small), WidgetStyle::vibrant); } },
        { "smallUnderHalfAMetre", [] { return activity(movedToday(WidgetFamilyKind::small, 0.3)); } },
        { "largeUnderHalfAMetre", [] { return activity(movedToday(WidgetFamilyKind::large, 0.3)); } },
        { "mediumData", [] { return activity(data(WidgetFamilyKind::medium)); } },
        { "mediumEmpty", [] { return activity(empty(WidgetFamilyKind::medium)); } },
        { "mediumStale", [] { return activity(stale(data(WidgetFamilyKind::medium))); } },
        { "mediumUnreadableFile",
            [] {
                WidgetFaceModel m = activity(empty(WidgetFamilyKind::medium));
                // The notice belongs to the face model, not to the entry, so it is set after the
                // model has been built.
                m.notice = WidgetStrings::noticeUnreadable;
                return m;
            } },
        { "largeData", [] { return activity(data(WidgetFamilyKind::large)); } },
        { "largeEmpty", [] { return activity(empty(WidgetFamilyKind::large)); } },
        { "largeStalePaused", [] { return activity(stale(paused(data(WidgetFamilyKind::large)))); } },
        { "largeAccented", [] { return activity(data(WidgetFamilyKind::large), WidgetStyle::accented); } },
        { "challengeSmall", [] { return challenge(challengeData(WidgetFamilyKind::small)); } },
        { "challengeMedium", [] { return challenge(challengeData(WidgetFamilyKind::medium)); } },
        { "challengeMediumDone",
            [] {
                return challenge(withChallenge(WidgetFamilyKind::medium, [](WidgetChallenge& c) {
                    // The level and the fraction are set together so that the face shows a
                    // consistent state: the stretch level reached at 2.1 times the base.
                    c.level = ChallengeLevel::stretch;
                    c.fractionOfBase = 2.1;
                }));
            } },
        { "challengeSmallPausedStale", [] { return challenge(stale(paused(challengeData(WidgetFamilyKind::small)))); } },
        { "challengePlaceholderSmall", [] { return challenge(empty(WidgetFamilyKind::small)); } },
        { "challengePlaceholderMedium", [] { return challenge(empty(WidgetFamilyKind::medium)); } },
        { "challengeOffMedium",
            [] { return challenge(withChallenge(WidgetFamilyKind::medium, [](WidgetChallenge& c) { c.isOff = true; })); } },
        { "challengeFirstStartsSmall",
            [] {
                WidgetEntry entry = challengeData(WidgetFamilyKind::small);
                // Replaces the whole challenge instead of editing the fixture's, so none of the
                // running challenge's figures remain. December 2026 is the month, and the first
                // challenge starts on 1 January 2027.
                entry.challenge = WidgetChallenge::upcoming(*MonthKey::fromString(u"2026-12"), *DayKey::fromString(u"2027-01-01"));
                return challenge(entry);
            } },
        { "challengeFirstStartsMedium",
            [] {
                WidgetEntry entry = challengeData(WidgetFamilyKind::medium);
                entry.challenge = WidgetChallenge::upcoming(*MonthKey::fromString(u"2026-12"), *DayKey::fromString(u"2027-01-01"));
                return challenge(entry);
            } },
        { "challengeVibrantMedium", [] { return challenge(challengeData(WidgetFamilyKind::medium), WidgetStyle::vibrant); } },
    };
    return list;
}

class FaceRenderTest : public testing::TestWithParam<std::tuple<Scene, WidgetScheme>> { };

TEST_P(FaceRenderTest, DrawsAtItsSizeOnItsBackground)
{
    const auto& [scene, scheme] = GetParam();
    const WidgetFaceModel model = scene.model();
    const WidgetEnvironment env = environment(scheme);
    // The scale of 2 must match the factor in the size check below.
    const QImage image = WidgetFacePainter::render(model, env, 2);
    const QSizeF size = WidgetFacePainter::size(model);
    EXPECT_EQ(image.size(), (size * 2).toSize());
    // The corners are the scheme's background; something is drawn inside.
    EXPECT_EQ(QColor(image.pixel(1, 1)), WidgetTheme::background(scheme).color(scheme));
    int drawn = 0;
    // The count compares raw pixels with this corner, so it does not depend on the colour check
    // above having passed.
    const QRgb ground = image.pixel(1, 1);
    // Sampling every third pixel both ways looks at about one pixel in nine, which keeps the loop
    // short. The threshold is therefore in samples: more than 200 of them stand for roughly 1800
    // pixels that differ from the ground.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            drawn += image.pixel(x, y) != ground;
    EXPECT_GT(drawn, 200);
    EXPECT_FALSE(WidgetFacePainter::summary(model, env).isEmpty());

    QString folder = qEnvironmentVariable("STRIDELOG_WIDGET_RENDER_OUT");
    // Declared at function level because its destructor deletes the folder: in a narrower scope
    // the folder would be gone before the image is saved. Without the environment variable the
    // pictures vanish when the test ends.
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    // Creates missing parent folders too and accepts a folder that already exists. Its result is
    // not looked at, but a folder that could not be made shows up as a failed save below.
    QDir().mkpath(folder);
    // The scheme is part of the name so that the two pictures of a scene do not overwrite each
    // other, as in smallData-dark.png and smallData-light.png.
    const QString file = folder + QLatin1Char('/') + QString::fromLatin1(scene.name)
        + (scheme == WidgetScheme::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
    EXPECT_TRUE(image.save(file));
}

// Combine pairs every scene with both schemes, so a scene added to the list is drawn twice with no
// further change.
INSTANTIATE_TEST_SUITE_P(Faces, FaceRenderTest,
    testing::Combine(testing::ValuesIn(scenes()), testing::Values(WidgetScheme::light, WidgetScheme::dark)),
    [](const auto& info) {
        // Joined without a separator, since gtest allows no hyphen in a parameter name:
        // smallDataDark.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == WidgetScheme::dark ? "Dark" : "Light");
    });

} // namespace
} // namespace stridelog
