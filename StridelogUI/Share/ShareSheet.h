#pragma once
// The share sheet's root: holds the presentation's state, a share loader
// over the screen sources (one store read per showing, started when the
// sheet is first shown and cancelled when it goes), and follows the live
// state so that today's figures in the preview keep up with counting
// without another read. Main thread.
#include "StridelogUI/Share/ShareSheetContent.h"

#include <QPointer>

#include <memory>
#include <stop_token>

class QDialog;

namespace stridelog {

class LiveState;
class ShareLoader;
struct ScreenSources;

class ShareSheet final : public EnvironmentWidget {
public:
    // `state` is the caller's; without sources there is no loader and no
    // card data. `live` may be null (no keyboard, the locale's defaults).
    ShareSheet(ShareSheetState* state, LiveState* live, const ScreenSources* sources, QWidget* parent = nullptr);
    // A fresh state for `type` (square, dark, everything on), owned by the
    // sheet.
    ShareSheet(const ShareCardType& type, LiveState* live, const ScreenSources* sources, QWidget* parent = nullptr);
    ~ShareSheet() override;

    // A window-modal dialog over `parent`'s window holding the sheet; the
    // dialog deletes itself once it closes.
    static QDialog* present(QWidget* parent, ShareSheetState* state, LiveState* live, const ScreenSources* sources);

    ShareSheetState* state() const { return state_; }
    ShareSheetContent* content() const { return content_; }
    ShareLoader* loader() const { return loader_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    ShareSheetContent::Inputs inputs() const;

    QPointer<ShareSheetState> state_;
    QPointer<LiveState> live_;
    ShareLoader* loader_ = nullptr;
    ShareSheetContent* content_ = nullptr;
    std::stop_source cancel_;
    bool loadStarted_ = false;
};

} // namespace stridelog
