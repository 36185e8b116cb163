#include "Stridelog/Share/ShareSheetHost.h"

#include "Stridelog/Share/ShareHost.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Share/ShareSheet.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace stridelog {

ShareSheetHost::ShareSheetHost(QWidget* window, Inputs inputs)
    : QObject(window)
    , window_(window)
    , inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("shareSheetHost"));
    if (inputs_.windowState)
        connect(inputs_.windowState.get(), &MainWindowState::shareSheetChanged, this, &ShareSheetHost::follow);
    if (window)
        window->installEventFilter(this);
    follow();
}

ShareSheetHost::~ShareSheetHost()
{
    if (dialog_)
        dialog_->deleteLater();
}

bool ShareSheetHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Show && waitingForWindow_) {
        waitingForWindow_ = false;
        // Once the window is mapped, so the sheet has a window to sit on.
        QTimer::singleShot(0, this, [this] { follow(); });
    }
    return QObject::eventFilter(watched, event);
}

void ShareSheetHost::follow()
{
    const std::optional<ShareCardType> asked
        = inputs_.windowState ? inputs_.windowState->shareSheet() : std::optional<ShareCardType>();
    if (!asked) {
        // The request went away: the sheet goes too.
        if (dialog_)
            dialog_->reject();
        return;
    }
    if (dialog_ && presentedID_ == asked->id())
        return;
    if (!window_ || !window_->isVisible()) {
        waitingForWindow_ = true;
        return;
    }
    // After the route that asked has brought the window forward, so the
    // sheet lands on top of it.
    QTimer::singleShot(0, this, [this] {
        const std::optional<ShareCardType> still
            = inputs_.windowState ? inputs_.windowState->shareSheet() : std::optional<ShareCardType>();
        if (still && !(dialog_ && presentedID_ == still->id()))
            present();
    });
}

void ShareSheetHost::present()
{
    const std::optional<ShareCardType> asked = inputs_.windowState->shareSheet();
    if (!asked)
        return;
    if (dialog_) {
        // Another card: the open sheet makes way for a fresh one.
        QDialog* old = dialog_;
        dialog_ = nullptr;
        presented_ = nullptr;
        old->reject();
    }
    auto* state = ShareSheetState::fresh(*asked, this);
    presented_ = state;
    presentedID_ = asked->id();
    if (inputs_.shareHost)
        inputs_.shareHost->setActiveSheet(state);
    QDialog* dialog = ShareSheet::present(window_, state, inputs_.live.data(), inputs_.sources);
    dialog_ = dialog;
    QPointer<ShareSheetState> weak(state);
    connect(dialog, &QDialog::finished, this, [this, weak] { closed(weak); });
    Q_EMIT presentedChanged();
}

void ShareSheetHost::closed(QPointer<ShareSheetState> state)
{
    // The share host forgets the sheet only when it is still this one.
    if (inputs_.shareHost && state && inputs_.shareHost->activeSheet() == state)
        inputs_.shareHost->setActiveSheet(nullptr);
    const std::optional<Route> after = state ? state->afterClose() : std::nullopt;
    const bool current = state && presented_ == state;
    if (current) {
        presented_ = nullptr;
        presentedID_.clear();
        dialog_ = nullptr;
        // The request this sheet answered is done (a replaced sheet is not
        // current, and the newer request stays).
        if (inputs_.windowState)
            inputs_.windowState->setShareSheet(std::nullopt);
    }
    if (state)
        state->deleteLater();
    Q_EMIT presentedChanged();
    if (after && inputs_.perform)
        inputs_.perform(*after);
}

} // namespace stridelog
