/*
 * Shows the rows in one of two forms, which rebuild picks from the environment's render mode: a
 * child list widget when live, otherwise rows painted here with spoken parts laid over them. A
 * non-null list_ marks the live form, and painting and resizing go by it. The selection isn't
 * stored in this class but read through selectedIndex and changed through write. Both are pure
 * virtual here, so the base constructor builds nothing and the derived constructor calls
 * environmentChanged once its own members exist.
 */
#include "StridelogUI/Sidebar/SidebarSelectionList.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>

namespace stridelog {

namespace {

QIcon tintedIcon(const QString& symbol, const QColor& tint)
{
    // Twice the logical size, with the ratio set before painting, so the drawing below uses 17 by
    // 17 coordinates on 34 by 34 pixels.
    QPixmap pixmap(QSize(17, 17) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's content is undefined, so it has to be cleared before the symbol is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, QRectF(1.5, 1.5, 14, 14), symbol, tint);
    return QIcon(pixmap);
}

} // namespace

QRectF SidebarSelectionListBase::rowRect(int index, double width)
{
    // Row 2 at width 200 gives x 10, y 10 + 2 * 29 = 68, width 180 and height 28. The drawing and
    // the spoken parts both use this, which keeps them aligned.
    return QRectF(inset, inset + index * (rowHeight + rowSpacing), width - 2 * inset, rowHeight);
}

void SidebarSelectionListBase::paintReplica(QPainter& painter, double width, const std::vector<SidebarRowFace>& rows,
    std::optional<int> selected, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont shortcutFont = StridelogTypography::subheadline();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRectF row = rowRect(int(i), width);
        // An empty selection equals no index, so no row is highlighted then.
        const bool isSelected = selected == int(i);
        if (isSelected) {
            painter.fillPath(orv::ORVDrawing::continuousRoundedRect(row, ControlMetrics::sidebarSelectionRadius),
                theme.control(ControlToken::selected));
        }
        const double left = row.left() + 8;
        const QRectF symbolBox(left, row.center().y() - 8.5, 17, 17);
        Symbols::paint(painter, symbolBox.adjusted(1.5, 1.5, -1.5, -1.5), rows[i].symbol, theme.accent());
        // The right limit of the title, which the shortcut moves left. At width 200 it starts at
        // 182; a shortcut 20 wide brings it to 146, and a title starting at 43 keeps 103.
        double right = row.right() - 8;
        if (rows[i].shortcut) {
            const double w = QFontMetricsF(shortcutFont).horizontalAdvance(*rows[i].shortcut);
            painter.setFont(shortcutFont);
            painter.setPen(theme.ink(InkLevel::label2));
            painter.drawText(QRectF(right - w, row.top(), w + 1, row.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *rows[i].shortcut);
            // The row's spacing falls on both sides of the free space
            // before the shortcut: a cut title stops 16 short of it.
            right -= w + 8 + 8;
        }
        const QFont title = StridelogTypography::system(13, isSelected ? QFont::Medium : QFont::Normal);
        const double titleLeft = left + 17 + 8;
        // Measured in the font it is drawn with, since the selected row's heavier weight can cut a
        // title sooner. The lower bound of 0 covers rows too narrow for any title.
        const QString shown = QFontMetricsF(title).elidedText(rows[i].title, Qt::ElideRight, std::max(0.0, right - titleLeft));
        painter.setFont(title);
        painter.setPen(theme.ink(InkLevel::label));
        painter.drawText(QRectF(titleLeft, row.top(), std::max(0.0, right - titleLeft), row.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

SidebarSelectionListBase::SidebarSelectionListBase(std::vector<SidebarRowFace> rows, const QString& label,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , rows_(std::move(rows))
{
    setObjectName(QStringLiteral("sidebarSelectionList"));
    Accessibility::setRole(this, QAccessible::List);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Runs again at each environment change. The spoken parts are always made anew, while a live list
// is kept and only its items are replaced, so its connections are made once per list.
void SidebarSelectionListBase::rebuild()
{
    const ViewEnvironment& env = environment();
    const bool live = env.renderMode == RenderMode::live;
    for (const QPointer<QWidget>& part : spokenRows_)
        delete part.data();
    spokenRows_.clear();
    if (!live) {
        // Deleting the list also clears the QPointer, which lets paintEvent draw the replica.
        delete list_.data();
        // The replica's rows stay separate elements: each a button, selected
        // where selected.
        for (const SidebarRowFace& face : rows_)
            spokenRows_.emplace_back(Accessibility::addSpokenPart(this, QAccessible::Button, face.title));
        followSpokenRows();
        return;
    }
    if (!list_) {
        list_ = new QListWidget(this);
        list_->setStyle(menuStyle());
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setAccessibleName(accessibleName());
        list_->setFrameShape(QFrame::NoFrame);
        connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
            // The list clearing its selection leaves the binding as it is.
            if (row >= 0 && row < int(rows_.size())) {
                // Writes only a real change, so a current row that merely matches the selection
                // doesn't set it again.
                if (selectedIndex() != row)
                    write(row);
                return;
            }
            if (const std::optional<int> kept = selectedIndex()) {
                // Keeps putting the row back from calling this handler again.
                const QSignalBlocker quiet(list_);
                list_->setCurrentRow(*kept);
            }
        });
        // Control-click or Control-Space on the selected row clears the
        // highlight without moving the current row: the row stays selected.
        connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
            if (!list_->selectedItems().isEmpty())
                return;
            if (const std::optional<int> kept = selectedIndex()) {
                if (QListWidgetItem* item = list_->item(*kept)) {
                    // Selecting the item again would otherwise re-enter this handler.
                    const QSignalBlocker quiet(list_);
                    item->setSelected(true);
                }
            }
        });
        list_->setGeometry(rect());
        list_->show();
    }
    // Emptying and refilling moves the list's current row; blocking its signals keeps those moves
    // from the handlers above, so a rebuild can't write to the selection.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const SidebarRowFace& face : rows_) {
        // The accent colour is painted into the icon, so a new theme needs new items.
        auto* item = new QListWidgetItem(tintedIcon(face.symbol, env.theme().accent()), face.title);
        item->setSizeHint(QSize(0, int(rowHeight)));
        list_->addItem(item);
    }
    if (const std::optional<int> selected = selectedIndex())
        list_->setCurrentRow(*selected);
}

// Skips parts that have been deleted, so a position in the result matches a row index only while
// all of them exist.
std::vector<QWidget*> SidebarSelectionListBase::spokenRows() const
{
    std::vector<QWidget*> parts;
    for (const QPointer<QWidget>& part : spokenRows_)
        if (part)
            parts.push_back(part);
    return parts;
}

void SidebarSelectionListBase::followSpokenRows()
{
    const std::optional<int> selected = selectedIndex();
    // Index i names the same row in both lists, because rebuild adds one part per row in order.
    // When live there are no parts and the loop does nothing.
    for (size_t i = 0; i < spokenRows_.size(); ++i) {
        QWidget* part = spokenRows_[i];
        if (!part)
            continue;
        part->setGeometry(rowRect(int(i), width()).toAlignedRect());
        // This runs at each replica paint, so the selected state is set only where it differs.
        if (Accessibility::isSelected(part) != (selected == int(i)))
            Accessibility::setSelected(part, selected == int(i));
        part->show();
    }
}

void SidebarSelectionListBase::environmentChanged()
{
    rebuild();
    EnvironmentWidget::environmentChanged();
}

void SidebarSelectionListBase::resizeEvent(QResizeEvent* event)
{
    // The list isn't in a layout, so it is fitted to the widget by hand.
    if (list_)
        list_->setGeometry(rect());
    followSpokenRows();
    EnvironmentWidget::resizeEvent(event);
}

void SidebarSelectionListBase::paintEvent(QPaintEvent*)
{
    if (list_)
        return;
    // The selection may have changed since the last drawing.
    followSpokenRows();
    QPainter painter(this);
    paintReplica(painter, width(), rows_, selectedIndex(), environment().theme());
}

} // namespace stridelog
