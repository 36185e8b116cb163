/*
 * Sets up a window-modal dialog that deletes itself on closing, and stops chosen keys before
 * QDialog acts on them.
 */
#include "StridelogUI/Controls/SheetDialog.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace stridelog {

SheetDialog::SheetDialog(QWidget* parent, const QString& objectName, HeldKeys held)
    : QDialog(parent)
    , held_(held)
{
    setObjectName(objectName);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SheetDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool held = key == Qt::Key_Return || key == Qt::Key_Enter
        || (held_ == HeldKeys::returnAndEscape && key == Qt::Key_Escape);
    if (held) {
        // Accepted although nothing is done here, so the key does not travel on to a parent
        // widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace stridelog
