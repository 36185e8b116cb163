#pragma once
// Where the desktop did not open what the user asked for (the file is not
// there, or no program took the address): the row that says so in place,
// with the address to open by hand and a button that puts it on the
// clipboard. For every "Open" of a page kit view that hands the desktop a
// file or a web page (route it with Router::routeTaken to learn whether the
// desktop took it).
#include "StridelogUI/PageKit/StageRows.h"

namespace stridelog {

class StageButton;

class CouldNotOpenRow final : public StageRow {
public:
    // `message` says what could not be opened and why; `address` is the
    // file's path or the page's address, shown under it as it is; the
    // button reads `copyTitle` (UIStrings::Common::buttonCopyAddress).
    CouldNotOpenRow(
        const QString& message, const QString& address, const QString& copyTitle, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    StageButton* copyButton() const { return copy_; }

private:
    QString address_;
    StageButton* copy_;
};

} // namespace stridelog
