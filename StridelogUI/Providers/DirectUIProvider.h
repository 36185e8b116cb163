#pragma once
// What the directly distributed edition adds to the interface: the Updates
// section of the settings window and the welcome page's footnote about
// updates. The application puts one into the environment of its window
// roots; none in other editions, in renders and by default.
// Main thread only.
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace stridelog {

class DirectUIProvider {
public:
    virtual ~DirectUIProvider() = default;
    // The settings window's Updates section.
    virtual std::unique_ptr<QWidget> updatesSection() = 0;
    // The welcome choices page's note about updates; null: none.
    virtual std::unique_ptr<QWidget> welcomeUpdatesFootnote() = 0;
    // The edition's own acknowledgements document; none: the application's.
    virtual std::optional<QUrl> acknowledgementsURL() const { return std::nullopt; }
    // True hides the About pane's Website pill and the maker's other
    // applications.
    virtual bool hidesMakerLinks() const { return false; }
};

} // namespace stridelog
