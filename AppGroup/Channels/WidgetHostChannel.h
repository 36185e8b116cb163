#pragma once
// The widget host's private socket: after writing a new widget file the
// application asks a running host to read it again (the host also watches
// the file; the request makes the change show at once). Any thread; a
// request waits at most half a second.
#include <QString>

#include <optional>

namespace stridelog::WidgetHostChannel {

// The one message the host takes.
inline constexpr const char* reloadMessage = "reload";

// $XDG_RUNTIME_DIR/<id>.widgets.activation, or nothing without a private
// runtime folder.
std::optional<QString> socketPath(const QString& bundleIdentifier);
// False when no host listens.
bool requestReload(const QString& socketPath);

} // namespace stridelog::WidgetHostChannel
