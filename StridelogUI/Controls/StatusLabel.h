#pragma once
// A one-line status in a few words, with a coloured dot in front for the
// positive and warning tones. Never wraps or truncates: as wide as its text.
// Read as one element whose name is the text; the tone is not spoken.
#include "StridelogUI/Foundation/ViewEnvironment.h"

namespace stridelog {

class StatusLabel final : public EnvironmentWidget {
public:
    enum class Tone { neutral, positive, warning };

    StatusLabel(QString text, Tone tone, QWidget* parent = nullptr);

    static constexpr double dotSide = 8;
    static constexpr double spacing = 6;
    // Where the text starts: after the dot and its spacing, or at 0.
    double textX() const { return tone_ == Tone::neutral ? 0 : dotSide + spacing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Tone tone_;
};

} // namespace stridelog
