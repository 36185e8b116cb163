#pragma once
// A plain body for a destination of the main window that has no screen of
// its own: a title, an optional large figure, one swatch per theme colour
// and a faint empty slab. The colours follow the environment's theme, so the
// swatches and the figure change with appearance and contrast. For assistive
// technologies the screen is one element reading the title and the figure;
// the swatches and the slab are decoration. Main thread.
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFont>
#include <QRectF>

#include <QStringList>

#include <array>
#include <optional>

namespace stridelog {

class UIString;

class PlaceholderScreen final : public EnvironmentWidget {
public:
    static constexpr double padding = 24;
    static constexpr double spacing = 16;
    static constexpr double detailSize = 44;
    static constexpr double swatchDiameter = 22;
    static constexpr double swatchSpacing = 10;
    static constexpr double slabHeight = 72;
    static constexpr double slabRadius = 10;

    struct Layout {
        QRectF title;
        std::optional<QRectF> detail;
        std::array<QRectF, 9> swatches; // in token order
        QRectF slab;
        double height = 0;
    };

    PlaceholderScreen(CopyText title, std::optional<QString> detail, QWidget* parent = nullptr);
    // The entry's key with its English format filled with nothing.
    PlaceholderScreen(const UIString& title, std::optional<QString> detail, QWidget* parent = nullptr);

    static QFont titleFont();
    static QFont detailFont();
    // The detail's lines at `width`: wrapped between words, measured with
    // every digit on one advance, as it is drawn (a word wider than the
    // width stands on a line of its own).
    static QStringList detailLines(const QString& detail, double width);
    // Where everything goes at `width`; the detail wraps, never shrinks.
    static Layout layout(double width, const QString& title, const std::optional<QString>& detail);
    static void paint(QPainter& painter, const Layout& layout, const StridelogTheme& theme, const QString& title,
        const std::optional<QString>& detail);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    QString resolvedTitle() const;
    void updateAccessibleName();

    CopyText title_;
    std::optional<QString> detail_;
};

} // namespace stridelog
