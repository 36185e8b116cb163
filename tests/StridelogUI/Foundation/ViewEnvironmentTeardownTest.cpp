// A window's environment and the sheets over it at the window's end: the
// environment's holder is one child of the window among others and goes
// before a dialog made later, which hides (and its views ask for the
// environment) while the window is being destroyed. They must get an
// environment that exists, never the freed holder (the application's main
// window quit this way with a badge or share sheet open).
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Reads its environment whenever it is hidden.
class EnvironmentProbe final : public QWidget {
public:
    EnvironmentProbe(std::vector<ColorScheme>& seen, QWidget* parent)
        : QWidget(parent)
        , seen_(seen)
    {
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        seen_.push_back(ViewEnvironment::of(this).colorScheme);
        QWidget::hideEvent(event);
    }

private:
    std::vector<ColorScheme>& seen_;
};

TEST(ViewEnvironmentTeardown, ASheetClosingAtItsWindowsEndReadsAnEnvironmentThatExists)
{
    std::vector<ColorScheme> seen;
    auto* window = new QWidget();
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.colorScheme = ColorScheme::dark;
    ViewEnvironment::set(window, environment);

    // Made after the environment, as the application's sheets are.
    auto* sheet = new QDialog(window);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(new EnvironmentProbe(seen, sheet));
    window->show();
    sheet->show();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(ViewEnvironment::of(sheet).colorScheme, ColorScheme::dark) << "the sheet reads its window's environment";

    delete window;
    // The probe was asked while the sheet closed with its window: it read a
    // live environment (the fallback once the window's own had gone).
    ASSERT_FALSE(seen.empty());
    for (ColorScheme scheme : seen)
        EXPECT_TRUE(scheme == ColorScheme::dark || scheme == ViewEnvironment::standard().colorScheme);
}

TEST(ViewEnvironmentTeardown, SettingAgainAfterTheHolderWentMakesANewOne)
{
    QWidget window;
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.colorScheme = ColorScheme::dark;
    ViewEnvironment::set(&window, environment);
    ASSERT_TRUE(ViewEnvironment::isSetOn(&window));
    // The holder is a plain child: deleting the window's children takes it.
    qDeleteAll(window.findChildren<QObject*>(Qt::FindDirectChildrenOnly));
    EXPECT_FALSE(ViewEnvironment::isSetOn(&window));
    EXPECT_EQ(ViewEnvironment::of(&window).colorScheme, ViewEnvironment::standard().colorScheme);
    ViewEnvironment::set(&window, environment);
    EXPECT_TRUE(ViewEnvironment::isSetOn(&window));
    EXPECT_EQ(ViewEnvironment::of(&window).colorScheme, ColorScheme::dark);
}

} // namespace
