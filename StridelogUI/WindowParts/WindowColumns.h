#pragma once
// Cards of a window page side by side: columns whose widths share the width
// in proportion to their weights, a fixed spacing apart, all aligned to the
// top, the row as tall as its tallest column. A column without a weight of
// its own weighs 1; weights beyond the columns count for nothing; a weight
// sum below 1 counts as 1, so small weights leave part of the row empty.
// Weights are used as given (0 makes an empty column that keeps its gaps).
// Every column starts on a whole point.
#include <QLayout>

#include <optional>
#include <vector>

namespace stridelog {

class WindowColumns final : public QLayout {
public:
    // The width measured when none is offered.
    static constexpr double openWidth = 800;

    WindowColumns(std::vector<double> weights, double spacing, QWidget* parent = nullptr);
    ~WindowColumns() override;

    // The width of each of `count` columns sharing `width`.
    static std::vector<double> columnWidths(size_t count, const std::vector<double>& weights, double width,
        double spacing);
    struct Span {
        int left;
        int width;
        bool operator==(const Span&) const = default;
    };
    // Where each column lies, from the left edge of `width`: edges rounded
    // to whole points (halves away from zero).
    static std::vector<Span> spans(size_t count, const std::vector<double>& weights, double width, double spacing);

    const std::vector<double>& weights() const { return weights_; }
    double columnSpacing() const { return spacing_; }

    // The row's size for a width (open: 800): that width, and the tallest
    // column's height at its column width.
    QSize measure(std::optional<double> width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<double> weights_;
    double spacing_;
    QList<QLayoutItem*> items_;
};

} // namespace stridelog
