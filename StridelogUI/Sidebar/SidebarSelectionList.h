#pragma once
// A sidebar of destinations: a single-selection list of rows with a symbol
// (in the accent colour), a title and, in the replica, an optional shortcut
// text. Live it is a list view under the module's fixed style that always
// keeps a selection (clearing it is ignored); offscreen a drawn replica
// with the selected row highlighted. Titles are plain text.
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>
#include <vector>

#include <QListWidget>

namespace stridelog {

struct SidebarRowFace {
    QString title;
    QString symbol;
    std::optional<QString> shortcut;
};

template <typename Id>
struct SidebarItem {
    Id id;
    QString title;
    QString symbol;
    std::optional<QString> shortcut = std::nullopt;
};

class SidebarSelectionListBase : public EnvironmentWidget {
public:
    static constexpr double rowHeight = 28;
    static constexpr double rowSpacing = 1;
    static constexpr double inset = 10;

    // The replica, `width` wide, rows from the top.
    static void paintReplica(QPainter& painter, double width, const std::vector<SidebarRowFace>& rows,
        std::optional<int> selected, const StridelogTheme& theme);
    // The replica row's rectangle.
    static QRectF rowRect(int index, double width);

    const std::vector<SidebarRowFace>& rows() const { return rows_; }
    virtual std::optional<int> selectedIndex() const = 0;
    // The live list (null offscreen).
    QListWidget* listWidget() const { return list_; }
    // Offscreen, what a screen reader finds of each replica row: a button
    // named by its title, selected where the row is (empty live).
    std::vector<QWidget*> spokenRows() const;

protected:
    SidebarSelectionListBase(std::vector<SidebarRowFace> rows, const QString& label, QWidget* parent);
    virtual void write(int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    // Places the replica's spoken rows over their rows and marks the
    // selected one.
    void followSpokenRows();
    std::vector<SidebarRowFace> rows_;
    QPointer<QListWidget> list_;
    std::vector<QPointer<QWidget>> spokenRows_;
};

template <typename Id>
class SidebarSelectionList final : public SidebarSelectionListBase {
public:
    SidebarSelectionList(const QString& label, Binding<Id> selection, std::vector<SidebarItem<Id>> items,
        QWidget* parent = nullptr)
        : SidebarSelectionListBase(facesOf(items), label, parent)
        , selection_(std::move(selection))
        , items_(std::move(items))
    {
        environmentChanged();
    }

    std::optional<int> selectedIndex() const override
    {
        const Id current = selection_.get();
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].id == current)
                return int(i);
        }
        return std::nullopt;
    }

protected:
    void write(int index) override { selection_.set(items_[size_t(index)].id); }

private:
    static std::vector<SidebarRowFace> facesOf(const std::vector<SidebarItem<Id>>& items)
    {
        std::vector<SidebarRowFace> faces;
        for (const SidebarItem<Id>& item : items)
            faces.push_back({ item.title, item.symbol, item.shortcut });
        return faces;
    }

    Binding<Id> selection_;
    std::vector<SidebarItem<Id>> items_;
};

} // namespace stridelog
