// Tests and assistive technologies address the interface's controls by
// object name (findChild, the accessible id): every control that any scene of
// the render catalogue shows carries one.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace stridelog;

namespace {

// Every scene the render program draws is hosted once here (light,
// English): its controls are named and it comes out at its size.
TEST(ObjectNames, EveryControlTheCatalogueShowsHasOne)
{
    const RenderContext context = RenderCatalog::context(
        ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    std::set<std::string> unnamed;
    std::set<std::string> missized;
    for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard())) {
        const std::unique_ptr<QWidget> hosted = scene.hostView(context, scene.size().widthValue(),
            scene.size().isFixed() ? std::optional<double>(scene.size().heightRange().first) : std::nullopt);
        const auto [low, high] = scene.size().heightRange();
        if (hosted->width() != qRound(scene.size().widthValue()) || hosted->height() < qFloor(low)
            || hosted->height() > qCeil(high))
            missized.insert(scene.id().toStdString() + ": " + std::to_string(hosted->width()) + "x"
                + std::to_string(hosted->height()));
        for (QWidget* widget : hosted->findChildren<QWidget*>()) {
            const bool control = dynamic_cast<EnvironmentWidget*>(widget) || qobject_cast<QAbstractButton*>(widget);
            const std::string type = typeid(*widget).name();
            // A scene's own scaffolding (frames, marks, the sheet) is no control.
            if (control && widget->objectName().isEmpty() && type.find("RenderScenes") == std::string::npos)
                unnamed.insert(scene.id().toStdString() + ": " + type);
        }
    }
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
    EXPECT_TRUE(missized.empty()) << testing::PrintToString(missized);
}

} // namespace
