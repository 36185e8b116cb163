#include "StridelogUI/PageKit/StageButtons.h"

#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/PushButton.h"

#include <QPushButton>

namespace stridelog {

StageButton::StageButton(const QString& title, bool isDestructive, std::function<void()> action, QWidget* parent)
    : StageButton(Look::bordered, title, isDestructive, false, false, std::move(action))
{
    setParent(parent);
}

StageButton::StageButton(Look look, QString title, bool isDestructive, bool large, bool fillsWidth,
    std::function<void()> action)
    : TwoFaced(nullptr)
    , look_(look)
    , title_(std::move(title))
    , isDestructive_(isDestructive)
    , large_(large)
    , fillsWidth_(fillsWidth)
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("stageButton"));
    build();
}

StageButton* StageButton::prominent(const QString& title, bool large, bool fillsWidth, std::function<void()> action)
{
    return new StageButton(Look::prominent, title, false, large, fillsWidth, std::move(action));
}

StageButton* StageButton::large(const QString& title, std::function<void()> action)
{
    return new StageButton(Look::large, title, false, true, false, std::move(action));
}

void StageButton::setSpokenLabel(const QString& label)
{
    spokenLabel_ = label;
    if (QWidget* current = face())
        current->setAccessibleName(label);
}

QWidget* StageButton::makeFace(bool live)
{
    const auto run = [action = action_] {
        if (action)
            action();
    };
    if (!live) {
        const PushButtonKind kind = look_ == Look::prominent ? PushButtonKind::primary
            : isDestructive_                                 ? PushButtonKind::destructive
                                                             : PushButtonKind::standard;
        auto* face = new PushButton(title_, std::nullopt, kind, large_, std::nullopt, run);
        if (fillsWidth_)
            face->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (!spokenLabel_.isEmpty())
            face->setAccessibleName(spokenLabel_);
        return face;
    }
    auto* button = new QPushButton(title_);
    button->setObjectName(QStringLiteral("stageButtonLive"));
    button->setStyle(menuStyle());
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, button, run);
    if (look_ == Look::prominent) {
        // The filled face: the accent behind a white title.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, environment().tint());
        palette.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(palette);
    } else if (isDestructive_) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, environment().theme().destructive());
        button->setPalette(palette);
    }
    const int height = large_ ? int(ControlMetrics::largeButtonHeight) : int(ControlMetrics::buttonHeight);
    button->setFixedHeight(height);
    button->setSizePolicy(fillsWidth_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!spokenLabel_.isEmpty())
        button->setAccessibleName(spokenLabel_);
    return button;
}

} // namespace stridelog
