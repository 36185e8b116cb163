#pragma once
// The share sheet's content: the preview column on the left, the choices on
// the right (card, format, appearance, what to include), the failure row
// while the last render or save failed, the privacy note, and the button row
// (Save Image…, Cancel, Share…). It derives the card model from the state
// and the figures it is given, renders the PNG only when a button is
// pressed, and hands it on as a route; it never closes itself after saving
// or sharing. Render scenes build it directly with fixture figures. Main
// thread.
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace stridelog {

class PushButton;
class SharePreview;
class StridelogCheckbox;

class ShareSheetContent final : public EnvironmentWidget {
public:
    // What the sheet is shown with: the loaded figures with the live ones
    // laid over (none while loading or after a failed load), and the live
    // state's keyboard, units, calendar and locale.
    struct Inputs {
        std::optional<ShareCardData> data;
        KeyboardPermissionState keyboard = KeyboardPermissionState::unavailable();
        Units units = Units::metric;
        Calendar calendar;
        Locale locale = Locale::current();
    };

    static constexpr double sheetWidth = 820;
    static constexpr double padding = 22;
    static constexpr double mainSpacing = 24;
    static constexpr double controlsSpacing = 16;
    static constexpr double labelWidth = 90;
    static constexpr double labelSpacing = 10;

    ShareSheetContent(ShareSheetState* state, Inputs inputs, QWidget* parent = nullptr);
    ~ShareSheetContent() override;

    ShareSheetState* state() const { return state_; }
    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);
    // What Cancel (and Escape) does; by default the sheet's dialog is
    // rejected, or its own window closed.
    void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

    // Derived on every read.
    std::shared_ptr<ChallengesUIProvider> challenges() const;
    std::optional<MonthKey> challengeMonth() const;
    std::optional<QString> badgeID() const;
    bool keysAvailable() const;
    ShareCardContext cardContext() const;
    std::optional<ShareCardModel> model() const;
    bool canExport() const;
    // The card types the card picker offers, in order.
    std::vector<ShareCardType> cardChoices() const;
    // Writes a card choice as the picker does: refused unless offered.
    bool chooseCard(const ShareCardType& type);

    // The PNG of the chosen card; none when there is nothing to draw or the
    // render failed (which the state then shows).
    std::optional<QByteArray> renderImage();
    void saveImage();
    void shareImage();
    void cancel();

    // For tests and the harness.
    PushButton* saveButton() const { return save_; }
    PushButton* shareButton() const { return share_; }
    PushButton* cancelButton() const { return cancel_; }
    SharePreview* preview() const { return preview_; }
    QWidget* failureRow() const { return failureRow_; }
    // The include switches' titles, in order.
    QStringList includeTitles() const;
    QWidget* provided(ChallengeSharePart part) const;
    // The Share… button's frame in its window.
    QRectF shareButtonFrame() const;

protected:
    void environmentChanged() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void refresh();
    QWidget* labelledRow(const QString& label, QWidget* control, double width);
    QWidget* includeRow();

    QPointer<ShareSheetState> state_;
    Inputs inputs_;
    std::function<void()> dismiss_;
    QWidget* body_ = nullptr;
    SharePreview* preview_ = nullptr;
    PushButton* save_ = nullptr;
    PushButton* cancel_ = nullptr;
    PushButton* share_ = nullptr;
    QWidget* failureRow_ = nullptr;
    std::vector<StridelogCheckbox*> switches_;
    std::vector<std::pair<ChallengeSharePart, QWidget*>> provided_;
    // The provider's card of the chosen challenge or badge, drawn by the
    // preview and the renderer; never shown as a widget of its own.
    std::unique_ptr<QWidget> card_;
    bool built_ = false;
};

} // namespace stridelog
