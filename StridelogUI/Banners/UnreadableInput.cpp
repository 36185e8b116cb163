#include "StridelogUI/Banners/UnreadableInput.h"

#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Foundation/InputAccessStrings.h"

namespace stridelog::UnreadableInput {

namespace S = UIStrings::InputAccess;

std::optional<QString> title(const InputReadability& input, const Localizer& t)
{
    if (input.readsEverything())
        return std::nullopt;
    return t(S::title);
}

QStringList lines(const InputReadability& input, const Localizer& t)
{
    if (input.readsEverything())
        return {};
    if (input.reason == InputReadability::Reason::noInputExtension)
        return { t(S::noExtension) };
    QStringList found;
    if (!input.pointer)
        found.append(t(S::pointer));
    if (!input.buttons)
        found.append(t(S::buttons));
    if (!input.wheel)
        found.append(t(S::wheel));
    if (!input.keys)
        found.append(t(S::keys));
    return found;
}

std::optional<QString> summary(const InputReadability& input, const Localizer& t)
{
    const QStringList found = lines(input, t);
    if (found.isEmpty())
        return std::nullopt;
    // Every input at once (a Wayland session): one sentence names them all.
    if (found.size() == 4)
        return t(S::all);
    return CopyFormat::sentences(found);
}

std::optional<QString> keys(const InputReadability& input, const Localizer& t)
{
    if (input.keys)
        return std::nullopt;
    return input.reason == InputReadability::Reason::noInputExtension ? t(S::noExtension) : t(S::keys);
}

} // namespace stridelog::UnreadableInput
