#pragma once
// Settings-style forms: a rounded card of rows under an optional title and
// over an optional footer, rows with a title, an optional detail and a
// trailing control, and rows whose control is a switch. Rows are separated
// by one hairline (1 pixel on a 1× display, half a point from 2× on); the
// card pulls its rows up so that the first row's is clipped away. Texts are shown as plain text, unchanged.
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>
#include <vector>

namespace stridelog {

class StridelogToggle;
class TextView;

namespace Hairline {
// 1 for a scale of 1 or less, else the larger of 1 / scale and 0.5.
double width(double displayScale);
} // namespace Hairline

// Title (body) and detail (subheadline, secondary), read together.
class RowTitle final : public EnvironmentWidget {
public:
    RowTitle(const QString& title, std::optional<QString> detail, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

// The chrome of one row: 8 above and below, 12 at the sides, at least 40
// high, and a hairline separator along its top.
class GroupedRowFrame : public EnvironmentWidget {
public:
    static constexpr double minimumHeight = 40;

    bool showsSeparator() const { return showsSeparator_; }
    void setShowsSeparator(bool shows);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    explicit GroupedRowFrame(QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsSeparator_ = true;
};

class GroupedRow final : public GroupedRowFrame {
public:
    // `trailing` (owned, may be null) sits at the trailing edge.
    GroupedRow(const QString& title, std::optional<QString> detail, QWidget* trailing, QWidget* parent = nullptr);
};

class GroupedToggleRow final : public GroupedRowFrame {
public:
    GroupedToggleRow(const QString& title, std::optional<QString> detail, Binding<bool> isOn, QWidget* parent = nullptr);

    StridelogToggle* toggle() const { return toggle_; }

private:
    StridelogToggle* toggle_;
};

class GroupedSection final : public EnvironmentWidget {
public:
    // Takes the rows (grouped rows or any widgets).
    GroupedSection(std::optional<QString> title, std::optional<QString> footer, std::vector<QWidget*> rows,
        QWidget* parent = nullptr);

    QWidget* card() const { return card_; }
    // How far the rows are pulled up into the card's top edge, in points.
    static constexpr int firstRowPull = 1;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QWidget* card_;
};

} // namespace stridelog
