#pragma once
// Whether this test program runs under AddressSanitizer (the
// STRIDELOG_SANITIZE build). A test that cannot run there skips with its
// reason; the plain build runs it.
#include <QProcessEnvironment>
#include <QString>

namespace stridelog::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// For a child process that crashes on purpose through the crash kit's own
// signal handlers: AddressSanitizer leaves those signals to them instead of
// ending the child with its own report first. Changes nothing in a plain
// build (nothing reads the variable there).
inline void leaveCrashSignalsToTheProgram(QProcessEnvironment& environment)
{
    QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!options.isEmpty())
        options += u':';
    options += QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
                              "allow_user_segv_handler=1");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
}

} // namespace stridelog::test
