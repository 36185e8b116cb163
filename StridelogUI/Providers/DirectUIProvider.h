#pragma once
// What the directly distributed edition adds to the interface (the update
// rows of the settings window among it). The application puts one into the
// environment of its window roots; none in other editions and by default.
// Main thread only.
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace stridelog {

class DirectUIProvider {
public:
    virtual ~DirectUIProvider() = default;
    // The rows of the settings window about updates; null: none.
    virtual std::unique_ptr<QWidget> updateRows() = 0;
    // The line at the foot of the welcome tour's last page; null: none.
    virtual std::unique_ptr<QWidget> welcomeFootnote() { return nullptr; }
    // The edition's own acknowledgements document; none: the application's.
    virtual std::optional<QUrl> acknowledgementsURL() const { return std::nullopt; }
    // True hides the About pane's Website pill and the maker's other
    // applications.
    virtual bool hidesMakerLinks() const { return false; }
};

} // namespace stridelog
