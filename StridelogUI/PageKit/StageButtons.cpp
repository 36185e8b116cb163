/*
 * Keeps a button's settings and turns them into a face on request: a QPushButton when live, the
 * drawn PushButton otherwise. The public constructor and the two factories all end in one private
 * constructor, which stores the settings and then calls build(). Whatever has to survive a change
 * of face, such as the spoken label, is kept in a member and applied again in makeFace.
 */
#include "StridelogUI/PageKit/StageButtons.h"

#include "StridelogUI/Controls/PushButton.h"

#include <QPalette>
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
    // This comes last because makeFace reads the members set above.
    build();
}

StageButton* StageButton::prominent(const QString& title, bool large, bool fillsWidth, std::function<void()> action)
{
    return new StageButton(Look::prominent, title, false, large, fillsWidth, std::move(action));
}

// The extra height comes from the large flag passed as true; makeFace does not test Look::large,
// so this look otherwise follows the bordered one.
StageButton* StageButton::large(const QString& title, std::function<void()> action)
{
    return new StageButton(Look::large, title, false, true, false, std::move(action));
}

void StageButton::setSpokenLabel(const QString& label)
{
    // Stored for faces made later, and also set on the face that exists now, so the label may be
    // given at any time.
    spokenLabel_ = label;
    if (QWidget* current = face())
        current->setAccessibleName(label);
}

QWidget* StageButton::makeFace(bool live)
{
    // The handler holds its own copy of the action, not a pointer to this object, and an empty
    // action makes a click do nothing.
    const auto run = [action = action_] {
        if (action)
            action();
    };
    if (live) {
        // The toolkit's own push button under the style in force: small or
        // large by its height, the prominent one filled with the accent, a
        // destructive one titled in the destructive colour. No default or
        // auto-default role: Return is not taken from the page.
        auto* button = new QPushButton(title_);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedHeight(int(large_ ? ControlMetrics::largeButtonHeight : ControlMetrics::buttonHeight));
        button->setSizePolicy(fillsWidth_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
        const StridelogTheme theme = environment().theme();
        QPalette palette = button->palette();
        // Prominent is tested before destructive, so a button that was both would get the accent.
        // The drawn face below picks its kind in the same order.
        if (look_ == Look::prominent) {
            palette.setColor(QPalette::Button, theme.accent());
            palette.setColor(QPalette::ButtonText, Qt::white);
        } else if (isDestructive_) {
            palette.setColor(QPalette::ButtonText, theme.destructive());
        }
        button->setPalette(palette);
        if (!spokenLabel_.isEmpty())
            button->setAccessibleName(spokenLabel_);
        QObject::connect(button, &QPushButton::clicked, button, run);
        return button;
    }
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
