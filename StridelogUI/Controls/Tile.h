#pragma once
// A compact value tile: a caption with a small coloured symbol, one figure
// with an optional unit, an optional detail line, on a filled card or as an
// outline only. A figure too long for the width shrinks to 70 % before it is
// cut; the unit never shrinks. One element for assistive technologies,
// named by the caller's label. Texts are drawn as plain text.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>

namespace stridelog {

class Tile final : public EnvironmentWidget {
public:
    enum class Style { filled, off };

    struct Model {
        QString symbol;
        std::optional<ThemeToken> tint;
        QString name;
        QString value;
        std::optional<QString> unit;
        std::optional<QString> detail;
        Style style = Style::filled;
        bool isDimmed = false;
        QString a11yLabel;
    };

    static constexpr double figureRowHeight = 21;
    static constexpr double figureSize = 19;
    static constexpr double figureMinimumScale = 0.7;

    static QColor symbolColor(const Model& model, const StridelogTheme& theme);
    static QColor figureColor(const Model& model, const StridelogTheme& theme);
    // The figure's font size when it must fit `width`: 19, shrunk down to
    // 70 % at most.
    static double fittedFigureSize(const QString& value, double width);
    static void paint(QPainter& painter, const QRectF& rect, const Model& model, const StridelogTheme& theme);

    explicit Tile(Model model, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model model_;
};

} // namespace stridelog
