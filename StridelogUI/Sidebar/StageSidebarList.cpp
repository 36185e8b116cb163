#include "StridelogUI/Sidebar/StageSidebarList.h"

#include "StridelogUI/Controls/KeyboardFocus.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include <QApplication>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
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

// A cell of the live list: assistive technologies read the list's cells,
// not the views drawn in them, so the cell speaks with its row's label
// (which follows the row's figure as it changes).
class LabelledItem final : public QListWidgetItem {
public:
    explicit LabelledItem(QListWidget* list)
        : QListWidgetItem(list)
    {
    }
    QVariant data(int role) const override
    {
        if (role == Qt::AccessibleTextRole) {
            if (const QWidget* row = listWidget() ? listWidget()->itemWidget(const_cast<LabelledItem*>(this)) : nullptr)
                return row->accessibleName();
        }
        return QListWidgetItem::data(role);
    }
};

// The live list. The toolkit reads its current row as focused whether or
// not the list has the keys, so a row is current only while it has them:
// a reader would otherwise find a second focused element beside the
// control that has them. The selected row is made current again as the
// keys come back, without a word: the list's own announcement follows,
// and a row heard before it would be two announcements for one Tab.
class SidebarListWidget final : public QListWidget {
protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const QModelIndexList chosen = selectionModel()->selectedIndexes();
        if (!currentIndex().isValid() && !chosen.isEmpty()) {
            quiet_ = true;
            selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
            quiet_ = false;
        }
        QListWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The list view's own handler is the one that announces the row.
        if (quiet_)
            QAbstractItemView::currentChanged(current, previous);
        else
            QListWidget::currentChanged(current, previous);
    }

private:
    bool quiet_ = false;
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
    , label_(label)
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
        auto* list = new SidebarListWidget;
        list->setStyle(menuStyle());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFrameShape(QFrame::NoFrame);
        list->setAccessibleName(label_);
        // The live list is the list readers read, named; the column around
        // it (the list and the entries pinned under it) is no list of its
        // own, nor named again.
        Accessibility::setRole(this, QAccessible::Client);
        setAccessibleName(QString());
        // No background of its own: the surface behind shows through.
        list->viewport()->setAutoFillBackground(false);
        list->setAttribute(Qt::WA_NoSystemBackground);
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        list->setPalette(palette);
        for (int i = 0; i < rowCount(); ++i) {
            QWidget* row = makeRow(i);
            // Read as its cell, which speaks with the row's label.
            Accessibility::setDrawnInCell(row);
            auto* item = new LabelledItem(list);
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
        // Above the bottom view, made before it: also first in the Tab
        // order, so the window's first focus is the list.
        TabOrder::placeAfter(this, list);
        list->show();
        qApp->installEventFilter(this);
    } else {
        // The replica's rows are the list's own elements.
        Accessibility::setRole(this, QAccessible::List);
        setAccessibleName(label_);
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
        // With nothing selected (a pinned page shows) no row is current
        // either: the list would frame its first row as focused, a second
        // row that looks chosen beside the selected pinned entry.
        // Away from the keys the row is selected but not current (see
        // SidebarListWidget).
        if (selected && list_->hasFocus()) {
            list_->setCurrentRow(*selected, QItemSelectionModel::ClearAndSelect);
        } else if (selected) {
            list_->selectionModel()->select(list_->model()->index(*selected, 0), QItemSelectionModel::ClearAndSelect);
            list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else {
            list_->setCurrentIndex(QModelIndex());
        }
        return;
    }
    for (int i = 0; i < int(hosts_.size()); ++i) {
        if (auto* host = dynamic_cast<ReplicaRow*>(hosts_[size_t(i)].data()))
            host->setSelected(selected == i);
    }
}

namespace {

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled()
        && !widget->focusProxy();
}

// The views of `inside` that take Tab, in the order they are drawn down
// the column.
std::vector<QWidget*> tabStops(QWidget* inside)
{
    std::vector<QWidget*> stops;
    for (QWidget* part : inside->findChildren<QWidget*>())
        if (takesTab(part))
            stops.push_back(part);
    std::stable_sort(stops.begin(), stops.end(), [inside](const QWidget* a, const QWidget* b) {
        return a->mapTo(inside, QPoint()).y() < b->mapTo(inside, QPoint()).y();
    });
    return stops;
}

} // namespace

bool StageSidebarListBase::eventFilter(QObject* watched, QEvent* event)
{
    // Tab from the page: the toolkit's chain would go on to the first pinned
    // entry; the list comes first. Shift-Tab the other way round. Taken
    // before the focus moves, so a reader hears only where it lands.
    if (event->type() != QEvent::KeyPress || !list_ || !bottom_ || !isVisible())
        return EnvironmentWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backward = key->key() == Qt::Key_Backtab
        || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    QWidget* focus = QApplication::focusWidget();
    if ((!forward && !backward) || !focus || focus->window() != window() || isAncestorOf(focus) || watched != focus)
        return EnvironmentWidget::eventFilter(watched, event);
    const std::vector<QWidget*> pinned = tabStops(bottom_);
    if (pinned.empty())
        return EnvironmentWidget::eventFilter(watched, event);
    QWidget* w = focus;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward && !(key->modifiers() & Qt::ShiftModifier) ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == focus)
            break;
        if (w->window() == window() && takesTab(w))
            break;
    }
    if (!w || w == focus)
        return EnvironmentWidget::eventFilter(watched, event);
    if (forward && !(key->modifiers() & Qt::ShiftModifier) && w == pinned.front()) {
        list_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (backward && (w == list_.data() || list_->isAncestorOf(w))) {
        pinned.back()->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return EnvironmentWidget::eventFilter(watched, event);
}

bool StageSidebarListBase::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    if (!list_ || !bottom_ || !focus || !isAncestorOf(focus))
        return EnvironmentWidget::focusNextPrevChild(next);
    const std::vector<QWidget*> pinned = tabStops(bottom_);
    const bool inList = focus == list_ || list_->isAncestorOf(focus);
    const auto at = std::find(pinned.begin(), pinned.end(), focus);
    // Out of the sidebar: the stop the toolkit's chain has beyond it.
    const auto leave = [this](bool forward) {
        QWidget* w = this;
        for (int guard = 0; guard < 10000; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == this)
                return false;
            if (!isAncestorOf(w) && takesTab(w) && w->window() == window()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    };
    if (next) {
        if (inList && !pinned.empty()) {
            pinned.front()->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (at != pinned.end() && std::next(at) != pinned.end()) {
            (*std::next(at))->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (inList || at != pinned.end())
            return leave(true) || EnvironmentWidget::focusNextPrevChild(next);
    } else {
        if (at != pinned.end() && at != pinned.begin()) {
            (*std::prev(at))->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (at == pinned.begin() && at != pinned.end()) {
            list_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (inList)
            return leave(false) || EnvironmentWidget::focusNextPrevChild(next);
    }
    return EnvironmentWidget::focusNextPrevChild(next);
}

void StageSidebarListBase::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
