#pragma once
// A compact number field with a unit after it: one decimal in the
// environment's locale, Up and Down stepping by a fixed step within a closed
// range. Live it is a line edit (under the module's fixed style); offscreen a
// drawn replica of the same 64 × 24 footprint. A typed value is parsed in the
// locale when committed (Return or leaving the field) and reaches the binding
// as parsed, also outside the range, so that its owner can refuse it (a
// clamp would store a typed "270" as 120); text that does not parse is
// dropped and the field shows the current value again. The arrow keys stay
// within the range.
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>

#include <QLineEdit>

namespace stridelog {

class DiagonalField final : public EnvironmentWidget {
public:
    struct Range {
        double lower;
        double upper;
        double clamp(double value) const { return std::min(std::max(value, lower), upper); }
    };

    static constexpr double fieldWidth = 64;
    static constexpr double fieldHeight = 24;
    static constexpr double spacing = 6;

    DiagonalField(const QString& label, Binding<double> value, Range range, double step, QString unit,
        QWidget* parent = nullptr);

    // One fraction digit in the locale (its separator and grouping).
    static QString format(double value, const Locale& locale);
    // The number a text spells in the locale; none for text that is not one
    // (or is not finite).
    static std::optional<double> parse(const QString& text, const Locale& locale);

    // Adds `amount`, clamps into the range and writes; false (the key
    // travels on) when disabled.
    bool nudge(double amount);
    // Takes typed text as a commit does: parsed and written as it is; or
    // dropped. Returns whether a value was written.
    bool commit(const QString& text);

    // The live line edit (null offscreen).
    QLineEdit* lineEdit() const { return edit_; }
    // "23.8 in".
    QString accessibleValue() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void showValue();
    double unitX() const { return fieldWidth + spacing; }

    Binding<double> value_;
    Range range_;
    double step_;
    QString unit_;
    QPointer<QLineEdit> edit_;
};

} // namespace stridelog
