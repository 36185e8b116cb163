#pragma once
// The sidebar column of stage pages: one row per identifier, drawn by the
// caller, a selection that may be empty, and a view pinned beneath the
// rows. Live it is a list view under the module's fixed style with no
// background of its own (the surface behind shows through), the caller's
// rows in it and the bottom view below it, so the last row always scrolls
// clear of it. In still images a replica: the rows from the top, 2 apart
// inside 10 points of inset, each 30 high with its selection drawn behind
// it as a rounded rectangle in the stage palette's sidebar selection, and
// the bottom view at the bottom edge.
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QVBoxLayout;

namespace stridelog {

class StageSidebarListBase : public EnvironmentWidget {
public:
    static constexpr double rowHeight = 30;
    static constexpr double rowSpacing = 2;
    static constexpr double inset = 10;
    static constexpr double rowLeading = 6;
    static constexpr double rowTrailing = 8;
    static constexpr double selectionRadius = 9;

    // The selection behind a replica row filling `rect` (nothing when not
    // selected).
    static void paintRowBackground(QPainter& painter, const QRectF& rect, bool selected, const StridelogTheme& theme);

    virtual int rowCount() const = 0;
    virtual std::optional<int> selectedIndex() const = 0;
    // The caller's view of row `index` in the current face.
    QWidget* rowView(int index) const;
    // The widget holding row `index` (the replica row, or the live list's
    // row cell).
    QWidget* rowHost(int index) const;
    QWidget* bottomView() const { return bottom_; }
    // The live list (null in still images).
    QListWidget* listWidget() const { return list_; }
    // Shows the selection the binding holds now.
    void refresh();

protected:
    StageSidebarListBase(const QString& label, QWidget* bottom, QWidget* parent);
    virtual QWidget* makeRow(int index) = 0;
    virtual void write(std::optional<int> index) = 0;
    // Call at the end of the derived constructor.
    void build();

    void environmentChanged() override;
    // Tab from the list goes to what is pinned under it, and from the last
    // of those on to what follows the list: reading order, whatever order
    // the toolkit's focus chain holds them in (the list is made after the
    // pinned view, each time the face is built).
    bool focusNextPrevChild(bool next) override;
    // Tab from the page lands on the list first (the chain would give it
    // the first pinned entry), Shift-Tab on the last pinned entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString label_;
    QPointer<QListWidget> list_;
    QPointer<QWidget> replica_;
    std::vector<QPointer<QWidget>> rows_;
    std::vector<QPointer<QWidget>> hosts_;
    QWidget* bottom_;
    QVBoxLayout* column_;
    bool builtLive_ = false;
    bool built_ = false;
};

template <typename Id>
class StageSidebarList final : public StageSidebarListBase {
public:
    using Row = std::function<QWidget*(const Id&)>;

    // `bottom` is called once, now.
    StageSidebarList(const QString& label, Binding<std::optional<Id>> selection, std::vector<Id> ids, Row row,
        const std::function<QWidget*()>& bottom, QWidget* parent = nullptr)
        : StageSidebarListBase(label, bottom ? bottom() : nullptr, parent)
        , selection_(std::move(selection))
        , ids_(std::move(ids))
        , row_(std::move(row))
    {
        build();
    }

    int rowCount() const override { return int(ids_.size()); }
    std::optional<int> selectedIndex() const override
    {
        const std::optional<Id> current = selection_.get();
        if (!current)
            return std::nullopt;
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == *current)
                return int(i);
        }
        return std::nullopt;
    }

protected:
    QWidget* makeRow(int index) override { return row_(ids_[size_t(index)]); }
    void write(std::optional<int> index) override
    {
        selection_.set(index ? std::optional<Id>(ids_[size_t(*index)]) : std::nullopt);
    }

private:
    Binding<std::optional<Id>> selection_;
    std::vector<Id> ids_;
    Row row_;
};

} // namespace stridelog
