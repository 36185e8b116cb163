#pragma once
// The History and Heat Map screens and the History header's controls, put
// into their slots of the main window. Controls that need the window's
// texts are built once they sit in the window (EnvironmentBuilt). Main
// thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <functional>

namespace stridelog {

struct MainWindowSlots;

// A view built from the environment it finds itself in, and built again
// whenever that changes.
class EnvironmentBuilt final : public EnvironmentWidget {
public:
    using Build = std::function<QWidget*(const ViewEnvironment&)>;
    explicit EnvironmentBuilt(Build build, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

protected:
    // A view is often put into a parent that is not in a window yet, and
    // hears of its environment only when it is polished or shown: it is
    // built again then if the environment it finds is another.
    bool event(QEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    const ViewEnvironment* builtWith_ = nullptr;
    Build build_;
    QWidget* content_ = nullptr;
};

namespace HistoryHeatMapSlots {
// Fills the History and Heat Map screens and the History header's leading
// and trailing controls; other slots stay as they are.
void fill(MainWindowSlots& slots);
} // namespace HistoryHeatMapSlots

} // namespace stridelog
