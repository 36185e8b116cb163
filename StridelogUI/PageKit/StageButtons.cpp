#include "StridelogUI/PageKit/StageButtons.h"

#include "StridelogUI/Controls/PushButton.h"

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

QWidget* StageButton::makeFace(bool /*live*/)
{
    const auto run = [action = action_] {
        if (action)
            action();
    };
    // Live too, the program's own push button: every other button of the
    // program (the tour, the share sheet, the banners, the month card) is
    // drawn so, and the toolkit's button here sets its title in the
    // desktop's font a few pixels from its edges, square among capsules.
    // It takes focus, Space and a screen reader's press as the toolkit's
    // does.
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

} // namespace stridelog
