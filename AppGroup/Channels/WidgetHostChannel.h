#pragma once
// The widget host's private socket: after writing a new widget file the
// application asks a running host to read it again (the host also watches
// the file; the request makes the change show at once), and a second start
// of the host hands its request to the running one. Any thread; a request
// waits at most half a second.
#include <QString>

#include <optional>

namespace stridelog::WidgetHostChannel {

// Read the widget file again.
inline constexpr const char* reloadMessage = "reload";
// Bring the widgets in front of every window, or put them back below when
// they already are: a start from a launcher while the host runs.
inline constexpr const char* peekMessage = "peek";

// $XDG_RUNTIME_DIR/stridelog/<id>.widgets.activation, or nothing without a private
// runtime folder.
std::optional<QString> socketPath(const QString& bundleIdentifier);
// False when no host listens. A host that is there but slow to answer
// listens: the request may still reach it.
bool requestReload(const QString& socketPath);
bool requestPeek(const QString& socketPath);

} // namespace stridelog::WidgetHostChannel
