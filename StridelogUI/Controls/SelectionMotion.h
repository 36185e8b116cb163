// The move shown when a row of choices changes its selection: what was drawn
// last, where the move starts and how far it has come. The segmented
// control's fade and the stage tab bar's sliding pill keep this alike and
// differ only in their animation and its curve.
#pragma once

#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QWidget;

namespace stridelog {

class SelectionMotion {
public:
    struct Move {
        std::optional<int> from;
        double progress = 0;
    };

    // Records `selected` as drawn. True when a move from the previous
    // selection should be shown: a change after the first drawing. A running
    // move stops either way, so a new change starts from what shows now.
    bool follow(std::optional<int> selected);
    // Runs `animation` (values 0 to 1) as the move; `curve` turns its value
    // into progress. `owner` repaints on every step.
    void run(QWidget* owner, QVariantAnimation* animation, std::function<double(double)> curve);
    // The move under way, if any.
    std::optional<Move> current() const;
    QVariantAnimation* animation() const { return animation_; }

private:
    std::optional<int> drawn_;
    bool hasDrawn_ = false;
    std::optional<int> previous_;
    Move move_ { std::nullopt, 1 };
    QPointer<QVariantAnimation> animation_;
};

} // namespace stridelog
