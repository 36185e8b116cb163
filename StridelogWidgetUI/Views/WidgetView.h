#pragma once
// One widget on screen: draws its face (WidgetFacePainter) at its family's
// size, speaks its summary as its accessible name, and tells where a click
// leads. Where the large widget's heat preview opens the heat map, a screen
// reader meets it as a link of its own, named after the display, that it can
// press. The host places it in a window; the application's previews put it
// in a page. Main thread.
#include "StridelogWidgetUI/Painting/WidgetFacePainter.h"

#include <QUrl>
#include <QWidget>

namespace stridelog {

class WidgetView : public QWidget {
    Q_OBJECT
public:
    explicit WidgetView(QWidget* parent = nullptr);

    void setModel(WidgetFaceModel model);
    void setEnvironment(WidgetEnvironment environment);
    const WidgetFaceModel& model() const { return m_model; }
    const WidgetEnvironment& environment() const { return m_environment; }

    QSize sizeHint() const override;
    // The heat preview's link for assistive technology; hidden unless the
    // preview is a link.
    QWidget* heatLink() const { return m_heatLink; }

Q_SIGNALS:
    // A click: the link of the place clicked.
    void linkActivated(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    WidgetFaceModel m_model;
    WidgetEnvironment m_environment;
    QWidget* m_heatLink = nullptr;
};

} // namespace stridelog
