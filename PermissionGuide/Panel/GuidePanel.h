#pragma once
// The window that holds the guide's view: a frameless tool window that stays
// on top, is shown without activating (the user's window keeps the focus),
// never moves by itself and starts hidden. It takes the keyboard focus only
// when the user clicks into it. Its corners are cut to the view's rounded
// shape, since a desktop without a compositor draws no see-through window.
// Main thread.
#include <QWidget>

namespace stridelog {

class GuidePanel final : public QWidget {
public:
    explicit GuidePanel(double cornerRadius);

    // Puts `view` in as the panel's whole content.
    void setView(QWidget* view);
    QWidget* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_cornerRadius;
    QWidget* m_view = nullptr;
};

} // namespace stridelog
