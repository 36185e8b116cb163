#pragma once
// The vertical scroll view of stage pages. Live: a scroll view with its
// indicator, optionally fading its content over its top and bottom edges
// (14 and 22 points unless given; an edge given 0 does not fade); a new identity starts again at the top, the same identity keeps
// the position. A control inside that takes the keyboard focus (by Tab or
// Backtab from inside or outside, by a click, given back after a rebuild)
// is scrolled into view with its focus ring, clear of the fades. Offscreen: the content alone, laid out from its top at the
// available width and cut at the bottom edge; no scrolling, no fades.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>
#include <QVariant>

#include <optional>

#include <QScrollArea>

namespace stridelog {

class StageScroll final : public EnvironmentWidget {
public:
    // How far the content fades out at the top and bottom edges.
    static constexpr double topFade = 14;
    static constexpr double bottomFade = 22;
    struct Fades {
        double top = topFade;
        double bottom = bottomFade;
    };

    // Takes ownership of `content`; `fades` on: the standard fades.
    StageScroll(QVariant identity, bool fades, QWidget* content, QWidget* parent = nullptr);
    StageScroll(QVariant identity, std::optional<Fades> fades, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    const QVariant& identity() const { return identity_; }
    // A different identity scrolls back to the top.
    void setIdentity(const QVariant& identity);
    bool fades() const { return fades_.has_value(); }
    const std::optional<Fades>& fadeLengths() const { return fades_; }

    // The live scroll view; null while offscreen.
    QScrollArea* scrollArea() const { return scrollArea_; }


    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void environmentChanged() override;

private:
    void build();
    void placeOffscreenContent();
    // Scrolls the least that shows `focused` (a widget of the content) whole
    // with its focus ring, out of the fades; a control taller than the view
    // shows its top.
    void reveal(QWidget* focused);

    QVariant identity_;
    std::optional<Fades> fades_;
    QPointer<QWidget> content_;
    QPointer<QScrollArea> scrollArea_;
};

} // namespace stridelog
