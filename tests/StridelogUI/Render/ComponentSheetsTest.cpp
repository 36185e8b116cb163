// The components sheets: the sidebar sample writes its shortcuts as this
// desktop does, and the pickers sheet gives every control its natural size
// in every language.
#include "StridelogUI/Controls/SegmentedControl.h"
#include "StridelogUI/DayPicker/DayPicker.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/Render/ComponentsRenderScenes.h"
#include "StridelogUI/Render/PickerRenderScenes.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Sidebar/SidebarSelectionList.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Hosts the first scene of two component sheets off the catalogue's list and inspects the live
// widgets inside. One test reads the sidebar's row data, the other measures laid-out controls
// against their size hints and their parents, once per language. Both depend on the sheet being
// first in its scene list.
TEST(ComponentsSheet, SidebarShortcutsReadAsThisDesktopWritesThem)
{
    const RenderScene scene = ComponentsRenderScenes::all().front();
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    const auto hosted = scene.hostView(context, 640, 600.0);
    const auto lists = descendants<SidebarSelectionListBase>(hosted.get());
    ASSERT_EQ(lists.size(), 1u);
    std::vector<QString> shortcuts;
    // A row without a shortcut adds an empty string instead of being skipped, so the comparison
    // also fixes the number and order of rows.
    for (const SidebarRowFace& row : lists[0]->rows())
        shortcuts.push_back(row.shortcut.value_or(QString()));
    EXPECT_EQ(shortcuts, (std::vector<QString> { QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"),
                             QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+4"), QStringLiteral("Ctrl+5") }));
}

TEST(PickersSheet, EveryControlKeepsItsNaturalSizeInEveryLanguage)
{
    const RenderScene scene = PickerRenderScenes::all().front();
    for (const char* name : { "en_US", "de_DE" }) {
        const RenderContext context = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal,
            Locale(QString::fromLatin1(name)), QString::fromLatin1(name));
        const auto hosted = scene.hostView(context, 640, 600.0);
        std::vector<QWidget*> controls;
        for (QWidget* pill : descendants<StagePillMenuBase>(hosted.get()))
            controls.push_back(pill);
        for (QWidget* popup : descendants<StagePopupBase>(hosted.get()))
            controls.push_back(popup);
        for (QWidget* sheet : descendants<DayPickerSheet>(hosted.get()))
            controls.push_back(sheet);
        for (QWidget* segmented : descendants<SegmentedControlBase>(hosted.get()))
            controls.push_back(segmented);
        // Without this count the loop below would pass on an empty list, for instance after a
        // control changed its base class.
        ASSERT_EQ(controls.size(), 7u) << name;
        for (QWidget* control : controls) {
            EXPECT_GE(control->width(), control->sizeHint().width()) << name << " " << control->accessibleName().toStdString();
            EXPECT_LE(control->geometry().right(), hosted->width()) << name;
            // Both edges are in the parent's coordinates, and QRect::right() is left + width - 1:
            // in a row 200 wide the limit is 199, which a control 200 wide at 0 just meets.
            EXPECT_LE(control->geometry().right(), control->parentWidget()->rect().right())
                << name << " " << control->accessibleName().toStdString() << ": wider than its row";
        }
    }
}

} // namespace
