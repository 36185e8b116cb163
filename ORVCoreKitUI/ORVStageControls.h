#pragma once
// Two pieces for stage pages beside the backdrop, heading and card
// (ORVStage.h): a mini switch tinted with the theme's accent and drawn
// without its label, and a layout that places its items side by side at
// their ideal sizes and wraps them onto further rows when the width runs
// out, every row leading or centred (trailing counts as centred). The
// feedback views' stage placement lives in the kit environment
// (ORVKitEnvironment::feedbackStagePlacement). Main thread.
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QSize>

namespace orv {

class ORVStageSwitch : public QAbstractButton {
public:
    explicit ORVStageSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(26, 15); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ORVFlowLayout : public QLayout {
public:
    enum class Alignment { leading, centre, trailing };
    struct Row {
        QList<int> indices;
        double width = 0;
        double height = 0;
        bool operator==(const Row&) const = default;
    };

    ORVFlowLayout(double spacing, Alignment alignment, QWidget* parent = nullptr);
    ~ORVFlowLayout() override;

    // The rows for items of these ideal sizes within `maxWidth`: an item that
    // makes a row exactly as wide still fits; a row's first item is never
    // tested, so an item wider than the maximum stands alone.
    static QList<Row> rows(const QList<QSizeF>& sizes, double spacing, double maxWidth);
    // The size asked for: the proposed width when given (else the widest
    // row), and the rows' heights with spacing between them.
    static QSizeF sizeThatFits(const QList<QSizeF>& sizes, double spacing, std::optional<double> width);
    // Each item's rectangle within `bounds`.
    static QList<QRectF> placements(const QList<QSizeF>& sizes, double spacing, Alignment alignment, const QRectF& bounds);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    QList<QSizeF> idealSizes() const;
    double spacing_;
    Alignment alignment_;
    QList<QLayoutItem*> items_;
};

} // namespace orv
