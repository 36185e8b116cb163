#pragma once
// The window-modal dialog a sheet lives in: deleted when it closes, an empty
// margin-less vertical layout for the sheet's view, and the keys the sheet's
// own shortcuts answer held back from QDialog (which would otherwise accept
// or reject the dialog behind the sheet's back).
#include <QDialog>

class QKeyEvent;

namespace stridelog {

class SheetDialog final : public QDialog {
public:
    enum class HeldKeys {
        returnKey,          // Return and Enter; Escape still rejects
        returnAndEscape,    // Return, Enter and Escape
    };

    SheetDialog(QWidget* parent, const QString& objectName, HeldKeys held);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HeldKeys held_;
};

} // namespace stridelog
