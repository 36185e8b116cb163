// The ink hierarchy and the root environment: the secondary and tertiary
// styles are the theme's inks for the subtree's appearance and contrast, and
// follow a change of them; the root carries the values it is given.
#include "StridelogUI/Foundation/RootEnvironment.h"

#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Providers/DirectUIProvider.h"

#include "ControlTestSupport.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

struct InkRow {
    const char* name;
    ColorScheme scheme;
    ContrastLevel contrast;
    HierarchicalStyle style;
    int grey;
    double opacity;
};

class InkStyles : public testing::TestWithParam<InkRow> { };

TEST_P(InkStyles, AreTheThemeInks)
{
    const InkRow& row = GetParam();
    auto* view = new QWidget;
    auto hosted = host(view, 100, 20, row.scheme, row.contrast);
    const QColor color = InkHierarchy::color(view, row.style);
    EXPECT_EQ(color.red(), row.grey);
    EXPECT_NEAR(color.alphaF(), row.opacity, 0.003);
}

INSTANTIATE_TEST_SUITE_P(Levels, InkStyles,
    testing::Values(InkRow { "lightPrimary", ColorScheme::light, ContrastLevel::normal, HierarchicalStyle::primary, 0, 0.85 },
        InkRow { "darkPrimaryIncreased", ColorScheme::dark, ContrastLevel::increased, HierarchicalStyle::primary, 255, 0.86 },
        InkRow { "lightSecondary", ColorScheme::light, ContrastLevel::normal, HierarchicalStyle::secondary, 0, 0.56 },
        InkRow { "lightSecondaryIncreased", ColorScheme::light, ContrastLevel::increased, HierarchicalStyle::secondary, 0, 0.71 },
        InkRow { "lightTertiaryIncreased", ColorScheme::light, ContrastLevel::increased, HierarchicalStyle::tertiary, 0, 0.416 },
        InkRow { "darkTertiary", ColorScheme::dark, ContrastLevel::normal, HierarchicalStyle::tertiary, 255, 0.25 }),
    [](const testing::TestParamInfo<InkRow>& info) { return info.param.name; });

TEST(InkHierarchy, ToolkitWidgetsInsideFollowAChangeOfAppearance)
{
    auto* label = new QLabel(QStringLiteral("Text"));
    auto hosted = host(label, 100, 20);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), StridelogTheme(ColorScheme::light, ContrastLevel::normal).ink(InkLevel::label));
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& environment) { environment.colorScheme = ColorScheme::dark; });
    EXPECT_EQ(label->palette().color(QPalette::WindowText), StridelogTheme(ColorScheme::dark, ContrastLevel::normal).ink(InkLevel::label));
    EXPECT_EQ(label->palette().color(QPalette::PlaceholderText), StridelogTheme(ColorScheme::dark, ContrastLevel::normal).ink(InkLevel::label3));
}

class UpdateRows final : public DirectUIProvider {
public:
    std::unique_ptr<QWidget> updatesSection() override { return nullptr; }
    std::unique_ptr<QWidget> welcomeUpdatesFootnote() override { return nullptr; }
};

TEST(RootEnvironment, CarriesItsValuesAndInksFollowTheDisplayPreferences)
{
    QWidget root;
    auto router = std::make_shared<RecordingRouter>();
    auto direct = std::make_shared<UpdateRows>();
    const DisplayPreferences display { ContrastLevel::increased, MotionLevel::reduced, TransparencyLevel::full };
    rootEnvironment(&root, Localizer([](const CopyText&) { return QStringLiteral("x"); }), display, router, nullptr, direct);

    auto* child = new QWidget(&root);
    const ViewEnvironment& environment = ViewEnvironment::of(child);
    EXPECT_EQ(environment.displayPreferences, display);
    EXPECT_EQ(environment.router, router);
    EXPECT_EQ(environment.directUI, direct);
    EXPECT_EQ(environment.keyboardUI, nullptr);
    EXPECT_EQ(environment.localizer.resolve(CopyText {}), QStringLiteral("x"));
    EXPECT_TRUE(InkHierarchy::isApplied(child));
    EXPECT_EQ(InkHierarchy::color(child, HierarchicalStyle::secondary), environment.theme().ink(InkLevel::label2));
    EXPECT_NEAR(InkHierarchy::color(child, HierarchicalStyle::secondary).alphaF(),
        inkOpacity(InkLevel::label2, environment.colorScheme, ContrastLevel::increased), 0.003);
}

// The program's one type for the widgets that set no font of their own: a
// desktop theme (qt6ct gives every class its general font) that hands the
// menu bar, menus and pop-up lists a larger or another font gets them taken
// back, at once and again after the desktop changes its fonts.
TEST(ApplicationFont, TheDesktopsClassFontsGiveWayToTheProgramsType)
{
    const QFont before = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Serif"));
    desktop.setPointSize(15);
    for (const char* name : { "QMenuBar", "QMenu", "QComboMenuItem" })
        QApplication::setFont(desktop, name);

    ThemePalette::applyToApplication(StridelogTheme(ColorScheme::light, ContrastLevel::normal));
    const QFont& body = StridelogTypography::body();
    EXPECT_EQ(QApplication::font(), body);
    for (const char* name : { "QMenuBar", "QMenu", "QComboMenuItem", "QLabel" })
        EXPECT_EQ(QApplication::font(name), body) << name;

    // The desktop changes its fonts: they go back to the program's.
    QApplication::setFont(desktop, "QMenuBar");
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_TRUE(test::eventually([&] { return QApplication::font("QMenuBar") == body; }))
        << QApplication::font("QMenuBar").toString().toStdString();

    ThemePalette::releaseApplication();
    QApplication::setFont(before);
}

} // namespace
