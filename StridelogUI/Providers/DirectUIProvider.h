#pragma once
// What the directly distributed edition adds to the interface (the update
// rows of the settings window among it). The application puts one into the
// environment of its window roots; none in other editions and by default.
// Main thread only.
#include <QWidget>

#include <memory>

namespace stridelog {

class DirectUIProvider {
public:
    virtual ~DirectUIProvider() = default;
    // The rows of the settings window about updates; null: none.
    virtual std::unique_ptr<QWidget> updateRows() = 0;
    // The line at the foot of the welcome tour's last page; null: none.
    virtual std::unique_ptr<QWidget> welcomeFootnote() { return nullptr; }
};

} // namespace stridelog
