#pragma once
// The History and Heat Map screens and the History header's controls, put
// into their slots of the main window. Controls that need the window's
// texts are built once they sit in the window (EnvironmentBuilt). Main
// thread.
#include "StridelogUI/Screens/RebuildingView.h"

#include <functional>

namespace stridelog {

struct MainWindowSlots;

// A view built from the environment it finds itself in, and built again
// whenever that changes.
class EnvironmentBuilt final : public RebuildingView {
public:
    using Build = std::function<QWidget*(const ViewEnvironment&)>;
    explicit EnvironmentBuilt(Build build, QWidget* parent = nullptr);
    QWidget* content() const { return body(); }

protected:
    QWidget* makeBody(const ViewEnvironment& env) override { return build_(env); }

private:
    Build build_;
};

namespace HistoryHeatMapSlots {
// Fills the History and Heat Map screens and the History header's leading
// and trailing controls; other slots stay as they are.
void fill(MainWindowSlots& slots);
} // namespace HistoryHeatMapSlots

} // namespace stridelog
