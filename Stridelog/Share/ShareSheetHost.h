#pragma once
// Turns the main window's share-sheet request into a presented sheet: when
// MainWindowState::shareSheet names a card, a fresh sheet (square, dark,
// everything on) is shown window-modal over the main window, the share host
// is told which sheet is on screen, and once the sheet has gone the request
// is cleared and the route the sheet left behind is performed. A request for
// another card (another month or badge included) replaces the open sheet;
// a request for the same card keeps it. Main thread; lives with the window.
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;

namespace stridelog {

class LiveState;
class MainWindowState;
class ShareHost;
struct ScreenSources;

class ShareSheetHost final : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        std::shared_ptr<MainWindowState> windowState;
        QPointer<LiveState> live;
        const ScreenSources* sources = nullptr; // outlives the host (the root's)
        QPointer<ShareHost> shareHost;
        // Performs a route left behind by a closed sheet.
        std::function<void(const Route&)> perform;
    };

    ShareSheetHost(QWidget* window, Inputs inputs);
    ~ShareSheetHost() override;

    // The sheet on screen and its state; none while closed.
    QDialog* dialog() const { return dialog_; }
    ShareSheetState* presented() const { return presented_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void presentedChanged();

private:
    void follow();
    void present();
    void closed(QPointer<ShareSheetState> state);

    QPointer<QWidget> window_;
    Inputs inputs_;
    QPointer<QDialog> dialog_;
    QPointer<ShareSheetState> presented_;
    QString presentedID_;
    bool waitingForWindow_ = false;
};

} // namespace stridelog
