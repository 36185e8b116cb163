#pragma once
// The router the application runs with until its windows exist: it performs
// what needs no window (web and mail addresses through the desktop, quit)
// and logs every route it takes under "com.orvoworks.stridelog.app", so a
// route that needs a window is visibly dropped rather than lost in silence.
// Main thread only.
#include "StridelogUI/Navigation/Router.h"

#include <QLoggingCategory>

#include <functional>

namespace stridelog {

const QLoggingCategory& appLog();

class ShellRouter final : public Router {
public:
    explicit ShellRouter(std::function<void()> quit);
    void route(const Route& route) override;

private:
    std::function<void()> m_quit;
};

} // namespace stridelog
