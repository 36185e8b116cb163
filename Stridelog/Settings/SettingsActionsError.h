#pragma once
// Why a settings operation that reports failure did not happen although the
// store did not refuse it.
#include <stdexcept>

namespace stridelog {

class SettingsActionsError : public std::runtime_error {
public:
    enum class Kind {
        // The application is shutting down (its composition root is gone):
        // nothing was erased or stored.
        applicationGone,
    };
    explicit SettingsActionsError(Kind kind)
        : std::runtime_error("the application is shutting down; nothing was changed")
        , kind_(kind)
    {
    }
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace stridelog
