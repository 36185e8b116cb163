#pragma once
// One display the Heat Map screen offers: its key and name, whether it is
// attached now, and its sizes in points and pixels, from which the map's
// aspect ratio and the frame label's width and height come. A plain value;
// any thread.
#include "ActivityModel/Displays/DisplayKey.h"
#include "Platform/Locale.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace stridelog {

struct DisplayRecord;
struct OdometerDisplay;

class HeatDisplayOption {
public:
    struct Dimensions {
        int64_t width = 0;
        int64_t height = 0;
        bool operator==(const Dimensions&) const = default;
    };
    struct DimensionTexts {
        QString width;
        QString height;
        bool operator==(const DimensionTexts&) const = default;
    };

    // A size is kept only when both sides are finite and above 0; any other
    // size (zero, negative, NaN, infinite) is stored as absent.
    HeatDisplayOption(DisplayKey key, QString name, bool isConnected, std::optional<QSizeF> pixelSize,
        std::optional<QSizeF> pointSize);
    // An attached display: its bounds' size in points and its pixel size.
    explicit HeatDisplayOption(const OdometerDisplay& display);
    // A display as the store knows it.
    HeatDisplayOption(const DisplayRecord& record, bool isConnected);

    const DisplayKey& key() const { return key_; }
    const DisplayKey& id() const { return key_; }
    const QString& name() const { return name_; }
    bool isConnected() const { return isConnected_; }
    const std::optional<QSizeF>& pointSize() const { return pointSize_; }
    const std::optional<QSizeF>& pixelSize() const { return pixelSize_; }

    // Width / height of the point size, else of the pixel size, else 16 / 9.
    double aspectRatio() const;
    // The size chosen as above, each side rounded half away from zero;
    // absent without any size.
    std::optional<Dimensions> frameDimensions() const;
    // Those two numbers in the locale's digits without grouping ("2560").
    std::optional<DimensionTexts> frameDimensionTexts(const Locale& locale) const;

    // Field by field, sizes compared exactly.
    friend bool operator==(const HeatDisplayOption& a, const HeatDisplayOption& b);

private:
    std::optional<QSizeF> shownSize() const;

    DisplayKey key_;
    QString name_;
    bool isConnected_ = false;
    std::optional<QSizeF> pointSize_;
    std::optional<QSizeF> pixelSize_;
};

} // namespace stridelog
