/*
 * Supplies the main window's Today, Scroll and Lifetime screens and its Widgets page. fill()
 * registers a factory per tab that makes a new widget from a ScreenSlotInput. Each such widget is
 * both the screen and an InPlaceScreen, so later models reach the existing widget through
 * takeModels(), which hands them to the screen's setModel().
 */
#include "StridelogUI/Screens/DataPages.h"

#include "StridelogUI/Screens/Lifetime/LifetimeScreen.h"
#include "StridelogUI/Screens/Scroll/ScrollScreen.h"
#include "StridelogUI/Screens/Today/TodayScreen.h"
#include "StridelogUI/WidgetsPage/WidgetsPage.h"

namespace stridelog::DataPages {

namespace {

// The Today model carries its own day, which may differ from todayKey; the screen is told which
// case it shows.
bool showsToday(const MainWindowModels& models)
{
    return models.today.day == models.todayKey;
}

class TodaySlot final : public TodayScreen, public InPlaceScreen {
public:
    explicit TodaySlot(const MainWindowModels& models)
        : TodayScreen(models.today, showsToday(models))
    {
    }
    bool takeModels(const ScreenSlotInput& input) override
    {
        setModel(input.models.today, showsToday(input.models));
        return true;
    }
};

class ScrollSlot final : public ScrollScreen, public InPlaceScreen {
public:
    explicit ScrollSlot(const MainWindowModels& models)
        : ScrollScreen(models.scroll)
    {
    }
    bool takeModels(const ScreenSlotInput& input) override
    {
        setModel(input.models.scroll);
        return true;
    }
};

class LifetimeSlot final : public LifetimeScreen, public InPlaceScreen {
public:
    explicit LifetimeSlot(const MainWindowModels& models)
        : LifetimeScreen(models.lifetime, models.lifetimeMonths)
    {
    }
    bool takeModels(const ScreenSlotInput& input) override
    {
        // The screen skips the update when model and months both equal what it holds.
        setModel(input.models.lifetime, input.models.lifetimeMonths);
        return true;
    }
};

} // namespace

void fill(MainWindowSlots& slots)
{
    slots.setScreen(DeepLink::Tab::today, [](const ScreenSlotInput& input) -> QWidget* {
        return new TodaySlot(input.models);
    });
    slots.setScreen(DeepLink::Tab::scroll, [](const ScreenSlotInput& input) -> QWidget* {
        return new ScrollSlot(input.models);
    });
    slots.setScreen(DeepLink::Tab::lifetime, [](const ScreenSlotInput& input) -> QWidget* {
        return new LifetimeSlot(input.models);
    });
    // The previous page function is moved into the new one before the slot is overwritten, so
    // other destinations still reach it; without one they get null.
    slots.page = [other = std::move(slots.page)](const Destination& destination) -> QWidget* {
        if (destination.pageValue() == Destination::Page::widgets)
            return new WidgetsPage;
        return other ? other(destination) : nullptr;
    };
}

} // namespace stridelog::DataPages
