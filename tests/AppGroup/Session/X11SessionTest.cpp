// The session a program runs in as the activation channel names it, and
// what a program without X11 says.
#include "AppGroup/Session/X11Session.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

struct SessionCase {
    const char* name;
    const char* display;
    const char* session;
};

class SessionOfDisplay : public ::testing::TestWithParam<SessionCase> { };

// Programs on different screens of one X server share a session, so ":1" and ":1.0" must give the
// same text. A "unix" host means the local socket and is dropped, while a real host is kept:
// "host:10.0" becomes "host:10". Blanks around the value are trimmed, and an empty display gives
// an empty session.
TEST_P(SessionOfDisplay, NamesTheServerNotTheScreen)
{
    EXPECT_EQ(X11Session::sessionOf(QString::fromLatin1(GetParam().display)), QString::fromLatin1(GetParam().session));
}

INSTANTIATE_TEST_SUITE_P(Table, SessionOfDisplay,
    ::testing::Values(SessionCase { "Plain", ":1", ":1" }, SessionCase { "WithScreen", ":1.0", ":1" },
        SessionCase { "LocalSocket", "unix:1.0", ":1" }, SessionCase { "Remote", "host:10.0", "host:10" },
        SessionCase { "Blank", " :0 ", ":0" }, SessionCase { "None", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// forTesting sets the state directly, so no display server is needed; its text arguments are the
// DISPLAY value, then the WAYLAND_DISPLAY value.
TEST(X11Session, EachRefusalNamesItsSession)
{
    X11Session::Refusal refusal;
    refusal.program = QStringLiteral("stridelog");
    refusal.needs = QStringLiteral("Stridelog needs an X11 desktop session to count.");
    const QString wayland
        = X11Session::forTesting(X11Session::State::waylandOnly, {}, QStringLiteral("wayland-0")).explanation(refusal);
    EXPECT_TRUE(wayland.startsWith(QStringLiteral("stridelog: this is a Wayland session (WAYLAND_DISPLAY is wayland-0)")))
        << wayland.toStdString();
    EXPECT_TRUE(wayland.endsWith(refusal.needs));
    EXPECT_TRUE(X11Session::forTesting(X11Session::State::noDisplay, {}, {})
                    .explanation(refusal)
                    .contains(QStringLiteral("no X11 display (DISPLAY is not set)")));
    EXPECT_TRUE(X11Session::forTesting(X11Session::State::unreachable, QStringLiteral(":9"), {})
                    .explanation(refusal)
                    .contains(QStringLiteral("DISPLAY is :9, which does not answer")));
    // A usable session has nothing to explain, so the text is empty even though the refusal is
    // filled in.
    EXPECT_TRUE(X11Session::forTesting(X11Session::State::x11, QStringLiteral(":0"), {}).explanation(refusal).isEmpty());
}

} // namespace
