#pragma once
// One widget on screen: draws its face (WidgetFacePainter) at its family's
// size, speaks its summary as its accessible name, and tells where a click
// leads. The host places it in a window; the application's previews put it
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
};

} // namespace stridelog
