#pragma once
// What Today, the popover and Settings › Keyboard say about inputs this
// session does not let Stridelog see, with the session's reason and what the
// user can do. Pure; main thread (the localizer).
#include "StridelogFeatures/LiveState/InputReadability.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace stridelog {

namespace UnreadableInput {
// The notice's title; none when everything can be read.
std::optional<QString> title(const InputReadability& input, const Localizer& localizer);
// One sentence per input that cannot be read, in the order pointer,
// buttons, wheel, keys (one sentence for an X server without XInput).
QStringList lines(const InputReadability& input, const Localizer& localizer);
// One sentence for a narrow place: the only line, or one naming every input
// that cannot be read; none when everything can be read.
std::optional<QString> summary(const InputReadability& input, const Localizer& localizer);
// The keys' sentence; none when key presses can be read.
std::optional<QString> keys(const InputReadability& input, const Localizer& localizer);
} // namespace UnreadableInput

} // namespace stridelog
