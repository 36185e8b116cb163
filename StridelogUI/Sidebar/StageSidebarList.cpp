#include "StridelogUI/Sidebar/StageSidebarList.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>

namespace stridelog {

namespace {

// One row of the replica: the caller's view padded, the selection behind.
class ReplicaRow final : public EnvironmentWidget {
public:
    ReplicaRow(QWidget* content, bool selected)
        : selected_(selected)
    {
        setObjectName(QStringLiteral("replicaRow"));
        Accessibility::setRole(this, QAccessible::Button);
        Accessibility::setSelected(this, selected);
        setAccessibleName(content->accessibleName());
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(int(StageSidebarListBase::rowLeading), 0, int(StageSidebarListBase::rowTrailing), 0);
        layout->addWidget(content, 1, Qt::AlignVCenter);
        setFixedHeight(int(StageSidebarListBase::rowHeight));
    }

    void setSelected(bool selected)
    {
        selected_ = selected;
        Accessibility::setSelected(this, selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        StageSidebarListBase::paintRowBackground(painter, QRectF(rect()), selected_, environment().theme());
    }

private:
    bool selected_;
};

} // namespace

void StageSidebarListBase::paintRowBackground(QPainter& painter, const QRectF& rect, bool selected,
    const StridelogTheme& theme)
{
    if (!selected)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, selectionRadius), theme.palette().sidebarSelection);
    painter.restore();
}

StageSidebarListBase::StageSidebarListBase(const QString& label, QWidget* bottom, QWidget* parent)
    : EnvironmentWidget(parent)
    , bottom_(bottom)
{
    Accessibility::setRole(this, QAccessible::List);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (bottom_) {
        bottom_->setParent(this);
        column_->addWidget(bottom_, 0);
    }
}

QWidget* StageSidebarListBase::rowView(int index) const
{
    return index >= 0 && size_t(index) < rows_.size() ? rows_[size_t(index)].data() : nullptr;
}

QWidget* StageSidebarListBase::rowHost(int index) const
{
    return index >= 0 && size_t(index) < hosts_.size() ? hosts_[size_t(index)].data() : nullptr;
}

void StageSidebarListBase::build()
{
    const bool live = environment().renderMode == RenderMode::live;
    if (built_ && live == builtLive_)
        return;
    built_ = true;
    builtLive_ = live;
    delete list_.data();
    delete replica_.data();
    rows_.clear();
    hosts_.clear();

    if (live) {
        auto* list = new QListWidget;
        list->setStyle(menuStyle());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFrameShape(QFrame::NoFrame);
        list->setAccessibleName(accessibleName());
        // No background of its own: the surface behind shows through.
        list->viewport()->setAutoFillBackground(false);
        list->setAttribute(Qt::WA_NoSystemBackground);
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        list->setPalette(palette);
        for (int i = 0; i < rowCount(); ++i) {
            QWidget* row = makeRow(i);
            auto* item = new QListWidgetItem(list);
            item->setSizeHint(QSize(0, std::max(row->sizeHint().height(), int(rowHeight))));
            list->setItemWidget(item, row);
            rows_.push_back(row);
            hosts_.push_back(row);
        }
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            const QList<QListWidgetItem*> chosen = list_->selectedItems();
            const std::optional<int> index
                = chosen.isEmpty() ? std::nullopt : std::optional<int>(list_->row(chosen.first()));
            if (index != selectedIndex())
                write(index);
        });
        list_ = list;
        column_->insertWidget(0, list, 1);
        list->show();
    } else {
        auto* block = new QWidget;
        auto* rows = new QVBoxLayout(block);
        rows->setContentsMargins(int(inset), int(inset), int(inset), 0);
        rows->setSpacing(int(rowSpacing));
        const std::optional<int> selected = selectedIndex();
        for (int i = 0; i < rowCount(); ++i) {
            QWidget* row = makeRow(i);
            auto* host = new ReplicaRow(row, selected == i);
            rows->addWidget(host);
            rows_.push_back(row);
            hosts_.push_back(host);
        }
        // The rows start at the top and the bottom view sits at the bottom.
        rows->addStretch(1);
        replica_ = block;
        column_->insertWidget(0, block, 1);
        block->show();
    }
    refresh();
}

void StageSidebarListBase::refresh()
{
    const std::optional<int> selected = selectedIndex();
    if (list_) {
        const QSignalBlocker quiet(list_);
        list_->clearSelection();
        if (selected)
            list_->setCurrentRow(*selected, QItemSelectionModel::ClearAndSelect);
        return;
    }
    for (int i = 0; i < int(hosts_.size()); ++i) {
        if (auto* host = dynamic_cast<ReplicaRow*>(hosts_[size_t(i)].data()))
            host->setSelected(selected == i);
    }
}

void StageSidebarListBase::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
