#pragma once
// The two text columns of a record card: the name-and-value column on the
// leading side, the date column on the trailing side. While both fit, the
// date keeps its natural width and the leading column takes the rest; when
// space runs short the date may wrap to about two lines (its height stays
// within 2.2 times its one-line height) before the leading column loses more
// width; neither column goes below its own minimum (its widest word) while
// the row has room for both. Both columns are centred vertically; the row is
// as tall as the taller one, and as narrow as the two minimums and the
// spacing. Keeps no cache. Main thread.
#include <QLayout>

#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace stridelog {

class RecordCardRow final : public QLayout {
public:
    // How the row sees one column: its width when nothing is proposed, and
    // its height at a proposed width.
    struct Subview {
        std::function<double()> idealWidth;
        std::function<double(double)> heightAt;
        // The narrowest it shows whole at.
        std::function<double()> minimumWidth = [] { return 0.0; };
    };

    static constexpr double defaultSpacing = 8;
    // How much taller than one line the date may grow before the leading
    // column gives up more width.
    static constexpr double wrapAllowance = 2.2;

    explicit RecordCardRow(double spacing = defaultSpacing, QWidget* parent = nullptr);
    ~RecordCardRow() override;

    double columnSpacing() const { return spacing_; }

    // The narrowest width, searched to half a point and rounded up, at which
    // the subview's height stays within 2.2 times its height at `width`.
    // `width` itself when that height is not above 0; `width` rounded up when
    // it is at most half a point.
    static double narrowestWrappedWidth(const Subview& subview, double width);
    // The widths of the first and the second column at row width `width`:
    // (width, 0) unless there are exactly two subviews.
    static std::pair<double, double> columnWidths(std::span<const Subview> subviews, double width, double spacing);
    // The row's size: the proposed width (none: the spacing plus the ideal
    // widths) by the taller of the first two columns at their widths.
    static QSizeF sizeThatFits(std::span<const Subview> subviews, std::optional<double> width, double spacing);
    // Where the first two subviews go in `bounds`: the first against the
    // leading edge, the second against the trailing edge, both centred
    // vertically; none beyond the second.
    static std::vector<QRectF> placements(std::span<const Subview> subviews, const QRectF& bounds, double spacing);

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
    std::vector<Subview> subviews() const;

    double spacing_;
    QList<QLayoutItem*> items_;
};

} // namespace stridelog
