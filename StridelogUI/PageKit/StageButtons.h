#pragma once
// The buttons of settings-style pages: the small bordered button (title in
// the destructive colour when destructive), the filled call-to-action button
// (regular or large, hugging its title or as wide as offered) and the large
// bordered button. Live each is the toolkit's own push button (the
// desktop's, under the style in force); offscreen the program's drawn push
// button of the matching kind.
#include "StridelogUI/Controls/TwoFaced.h"

#include <functional>

namespace stridelog {

class StageButton final : public TwoFaced {
public:
    enum class Look { bordered, prominent, large };

    // The small bordered button.
    StageButton(const QString& title, bool isDestructive, std::function<void()> action, QWidget* parent = nullptr);
    // The filled button.
    static StageButton* prominent(const QString& title, bool large, bool fillsWidth, std::function<void()> action);
    // The large bordered button.
    static StageButton* large(const QString& title, std::function<void()> action);

    Look look() const { return look_; }
    // What assistive technologies read for the button instead of its title
    // (a row whose texts and button are one element); empty: the title.
    void setSpokenLabel(const QString& label);
    const QString& spokenLabel() const { return spokenLabel_; }

protected:
    QWidget* makeFace(bool live) override;

private:
    StageButton(Look look, QString title, bool isDestructive, bool large, bool fillsWidth, std::function<void()> action);

    Look look_;
    QString title_;
    bool isDestructive_;
    bool large_;
    bool fillsWidth_;
    std::function<void()> action_;
    QString spokenLabel_;
};

} // namespace stridelog
