#pragma once
// The thin progress bar: a capsule track with a capsule fill from the
// leading edge for a fraction in 0…1, in a theme colour or a neutral ink. It
// draws no text; its label is read by assistive technologies with the
// percentage in the locale's form, and its fraction of 1 as its value. Value changes ease over 0.15 s unless motion is reduced.
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>
#include <QString>

#include <variant>

class QVariantAnimation;

namespace stridelog {

class LinearProgress final : public EnvironmentWidget {
public:
    // A theme colour role or a neutral ink level.
    using Fill = std::variant<ThemeToken, InkLevel>;

    LinearProgress(double value, Fill fill, double height, const QString& label, QWidget* parent = nullptr);

    // Not finite: 0; else within 0…1.
    static double clamp(double value);
    static QColor fillColor(const Fill& fill, const StridelogTheme& theme);
    // 0 for no fraction or no track; else fraction × track, at least 6 and
    // at most the track.
    static double fillWidth(double fraction, double trackWidth);
    // The track and the fill for `fraction` in `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const Fill& fill,
        const StridelogTheme& theme);

    double value() const { return value_; }
    // Clamps; eases from the fraction shown unless motion is reduced.
    void setValue(double value);
    // The fraction drawn now (differs from value() while easing).
    double shownValue() const { return shown_; }

    QSize sizeHint() const override;

    // What a screen reader says for `fraction`: the locale's whole percent
    // ("50%", "50 %", "%50").
    static QString spokenValue(double fraction, const Locale& locale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    void announce();

    double value_;
    double shown_;
    Fill fill_;
    double height_;
    QPointer<QVariantAnimation> animation_;
};

} // namespace stridelog
