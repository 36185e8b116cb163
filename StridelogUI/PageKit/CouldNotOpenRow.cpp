/*
 * Builds a row from a message and an address, with a trailing button that copies the address to
 * the clipboard.
 */
#include "StridelogUI/PageKit/CouldNotOpenRow.h"

#include "StridelogUI/PageKit/StageButtons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace stridelog {

namespace {

StageButton* copyAddressButton(const QString& address, const QString& title)
{
    auto* button = new StageButton(title, false, [address] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(address);
    });
    button->setObjectName(QStringLiteral("copyAddress"));
    return button;
}

} // namespace

// The button is made before the StageRow base and handed to it as the trailing control. copy_ then
// fetches it back through trailing(), and the static cast holds only while that is the same
// StageButton.
CouldNotOpenRow::CouldNotOpenRow(
    const QString& message, const QString& address, const QString& copyTitle, QWidget* parent)
    : StageRow(message, address, std::nullopt, copyAddressButton(address, copyTitle), parent)
    , address_(address)
    , copy_(static_cast<StageButton*>(trailing()))
{
    setObjectName(QStringLiteral("couldNotOpen"));
}

} // namespace stridelog
