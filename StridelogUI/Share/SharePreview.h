#pragma once
// The card drawn at its full pixel size and scaled into the sheet's preview
// column (0.36 for a square card, 0.22 for a story), clipped to rounded
// corners over a soft shadow; a plain rounded placeholder while there is no
// card to draw. The PNG is never made here. Main thread.
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>

namespace stridelog {

class SharePreview final : public EnvironmentWidget {
public:
    static constexpr double squareScale = 0.36;
    static constexpr double storyScale = 0.22;
    static constexpr double cornerRadius = 12;
    static constexpr double columnWidth = 400;

    explicit SharePreview(QWidget* parent = nullptr);

    // What to draw: a provider's card widget (drawn through its own render)
    // when given, else the activity card of `model`, else the placeholder.
    void show(std::optional<ShareCardModel> model, QWidget* card, std::optional<ShareCardContext> context,
        CardAppearance appearance, ShareCardFormat format);

    static double scale(ShareCardFormat format);
    // 388.8 × 388.8 for a square card, 237.6 × 422.4 for a story.
    static QSizeF previewSize(ShareCardFormat format);

    bool showsPlaceholder() const { return !model_ && !card_; }
    const std::optional<ShareCardModel>& model() const { return model_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ShareCardModel> model_;
    QPointer<QWidget> card_;
    std::optional<ShareCardContext> context_;
    CardAppearance appearance_ = CardAppearance::dark;
    ShareCardFormat format_ = ShareCardFormat::square;
};

} // namespace stridelog
