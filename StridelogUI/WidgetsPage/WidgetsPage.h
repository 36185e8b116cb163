#pragma once
// The Widgets destination of the main window: the three desktop widget sizes
// as previews (the live widgets from the environment's `widgetPreviews`, or
// skeletons without them), a list that names and describes each size, two
// cards on how to add a widget with the desktop widget host, and a note on
// how often widgets refresh. The gallery is one row scaled down to 80 % of
// its width, and stacked when narrower. Main thread.
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/WidgetsPage/WidgetPreviews.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace stridelog {

struct UIFixtures;

namespace WidgetsPageMetrics {
inline constexpr double spacing = 20;
inline constexpr double sidePadding = 16;
inline constexpr double topPadding = 22;
inline constexpr double bottomPadding = 40;
inline constexpr double galleryWidth = 892;
inline constexpr double galleryHeight = 344;
inline constexpr double listWidth = 528;
inline constexpr double listHeight = 160;
inline constexpr double minimumScale = 0.8;
// The stage cards under the tiles and under the size list.
inline constexpr double tileRadius = 22;
inline constexpr double listRadius = 12;
// 1 for a width not above 0; else the width ÷ 892 capped at 1 while that is
// 0.8 or more; none below (the gallery stacks).
std::optional<double> scale(double width);
} // namespace WidgetsPageMetrics

// One size's preview: the live widget when the environment has previews,
// else a skeleton; clipped to a rounded tile on a stage card, ignoring
// clicks.
class WidgetPreviewTile final : public EnvironmentWidget, public StageShadowCaster {
public:
    explicit WidgetPreviewTile(WidgetPreviewSize size, QWidget* parent = nullptr);

    WidgetPreviewSize size() const { return size_; }
    // The drawing scale of the one-row gallery.
    void setScale(double scale);
    // The live widget shown, null while it shows a skeleton.
    QWidget* preview() const { return preview_; }
    QString a11yLabel() const;
    void paintShadows(QPainter& painter, const QRectF& rect) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void environmentChanged() override;

private:
    void refreshPreview();

    WidgetPreviewSize size_;
    double scale_ = 1;
    QPointer<QWidget> preview_;
    const WidgetPreviews* previewsFrom_ = nullptr;
};

// The three sizes, each with its pictogram, title and detail, on a stage
// card.
class WidgetSizeList final : public EnvironmentWidget, public StageShadowCaster {
public:
    explicit WidgetSizeList(QWidget* parent = nullptr);
    void setScale(double scale);
    // Draws the 36 × 16 pictogram with `selected` in the accent ink.
    static void paintSizeMap(QPainter& painter, QPointF origin, WidgetPreviewSize selected,
        const StridelogTheme& theme);
    // The fill of an unselected shape: white at 10 % (dark) or black at 8 %.
    static QColor otherSizeFill(const StridelogTheme& theme);
    void paintShadows(QPainter& painter, const QRectF& rect) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scale_ = 1;
};

// Tiles and size list: one row (scaled) or stacked, by the measured width.
class WidgetsGallery final : public QWidget {
public:
    explicit WidgetsGallery(QWidget* parent = nullptr);
    std::optional<double> scale() const { return WidgetsPageMetrics::scale(width()); }
    WidgetPreviewTile* tile(WidgetPreviewSize size) const { return tiles_[size_t(size)]; }
    WidgetSizeList* sizeList() const { return list_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<WidgetPreviewTile*, 3> tiles_;
    WidgetSizeList* list_;
};

// One how-to card: an icon badge and title, then numbered steps.
class WidgetsStepsCard final : public StageCard {
public:
    WidgetsStepsCard(QString symbol, QString title, QStringList steps, QWidget* parent = nullptr);
    // A step with the words between asterisks set semibold; an unmatched
    // asterisk sets everything after it.
    static StyledText stepText(const QString& step);
    const QStringList& steps() const { return steps_; }

private:
    QStringList steps_;
};

// The two how-to cards side by side.
class WidgetsAddSteps final : public QWidget {
public:
    // Above and below the cards: room for a card's focus ring.
    static constexpr int focusRoom = 5;
    explicit WidgetsAddSteps(const Localizer& localizer, QWidget* parent = nullptr);
};

// The note on how often widgets refresh.
class WidgetsRefreshNote final : public QWidget {
public:
    explicit WidgetsRefreshNote(const Localizer& localizer, QWidget* parent = nullptr);
};

class WidgetsPage final : public EnvironmentWidget {
public:
    explicit WidgetsPage(QWidget* parent = nullptr);
    WidgetsGallery* gallery() const { return gallery_; }

protected:
    // Texts are resolved when the page is built: a new language or a new
    // place in the window builds its content again.
    void environmentChanged() override;

private:
    void build();
    QPointer<QWidget> scroll_;
    QPointer<QWidget> content_;
    // What the built texts depend on: they are built again when it changes.
    QString builtFor_;
    WidgetsGallery* gallery_ = nullptr;
};

namespace WidgetsRenderScenes {
// The whole window on the Widgets page: 1180 × 800, 900 × 620 ("-narrow")
// and pseudo-localised ("-pseudo"); every tile a skeleton.
std::vector<RenderScene> all(const UIFixtures& fixtures);
} // namespace WidgetsRenderScenes

} // namespace stridelog
