#pragma once
// The tile from which the user drags the application out of the guide panel:
// its mark in a dashed rounded frame, 52 × 52 points. A press that moves more
// than 3 points starts one drag of the application's file address (the
// program's file: this desktop has no application bundle); the same press
// starts no second one, and a drop inside the application itself is
// refused. There is no list on this desktop that takes the drop yet: the
// tile is a drag source only. Main thread.
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

namespace stridelog {

class AppDragTile final : public QWidget {
public:
    // Starts the drag with what the tile offers; the default runs a real
    // drag session from the tile.
    using StartDrag = std::function<void(AppDragTile*, QMimeData*)>;

    AppDragTile(QUrl fileURL, QString label, QString hint, QColor outline, QWidget* parent = nullptr);

    static constexpr double side = 52;
    static constexpr double dragDistance = 3;

    void setOutline(const QColor& outline);
    void setStartDrag(StartDrag start) { m_startDrag = std::move(start); }
    const QUrl& fileURL() const { return m_fileURL; }

    // What a drop target may do with the tile's data: nothing inside the
    // application, copy or link outside it.
    static Qt::DropActions operations(bool insideApplication);
    // Whether a drag between these points starts a session.
    static bool startsDrag(QPointF pressed, QPointF now);
    // Where in the tile the press that started the drag was: the drag image
    // (the tile's own look) is held there, so it starts where the tile is.
    QPoint dragHotSpot() const { return m_hotSpot; }
    // The drag image: the mark drawn over the whole 52 × 52 tile.
    static QPixmap dragImage(double devicePixelRatio);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_fileURL;
    QColor m_outline;
    std::optional<QPointF> m_pressedAt;
    QPoint m_hotSpot;
    StartDrag m_startDrag;
};

} // namespace stridelog
