/*
 * Translates the permission state into a view state, and a view state with a count into the keys
 * tile. Each public constructor delegates to a local function that builds the value through the
 * named factories, then copies the result.
 */
#include "StridelogFeatures/Screens/KeyboardViewState.h"

#include <cmath>

namespace stridelog {

namespace {

KeyboardViewState viewState(KeyboardPermissionState state)
{
    // No default case, so compilers that check enum switches can point out a new state. A value
    // outside the enumerators ends as off.
    switch (state.kind()) {
    case KeyboardPermissionState::Case::on:
        return KeyboardViewState::counting(state.secureInput());
    case KeyboardPermissionState::Case::unavailable:
        return KeyboardViewState::unavailable();
    case KeyboardPermissionState::Case::off:
        return KeyboardViewState::off();
    case KeyboardPermissionState::Case::consenting:
        return KeyboardViewState::consenting();
    case KeyboardPermissionState::Case::requesting:
        return KeyboardViewState::requesting();
    case KeyboardPermissionState::Case::denied:
        return KeyboardViewState::denied();
    case KeyboardPermissionState::Case::revoked:
        return KeyboardViewState::revoked();
    }
    return KeyboardViewState::off();
}

KeysTile tile(KeyboardViewState state, std::optional<int64_t> keyPresses)
{
    switch (state.kind()) {
    case KeyboardViewState::Case::counting: {
        // Pages are computed from this cleaned count, so an absent or negative count gives 0 for
        // both.
        const int64_t presses = keyPresses && *keyPresses >= 1 ? *keyPresses : 0;
        return KeysTile::counting(presses, TypedPages::of(presses), state.secureInput());
    }
    case KeyboardViewState::Case::unavailable:
        return KeysTile::hidden();
    case KeyboardViewState::Case::off:
    case KeyboardViewState::Case::consenting:
    case KeyboardViewState::Case::requesting:
        return KeysTile::off();
    case KeyboardViewState::Case::denied:
        return KeysTile::denied();
    case KeyboardViewState::Case::revoked:
        return KeysTile::paused();
    }
    return KeysTile::off();
}

} // namespace

KeyboardViewState::KeyboardViewState(KeyboardPermissionState state)
    : KeyboardViewState(viewState(state))
{
}

int64_t TypedPages::of(int64_t keyPresses)
{
    const int64_t presses = keyPresses < 0 ? 0 : keyPresses;
    // 2699 presses give 1 page and 2700, exactly 1.5, give 2.
    return int64_t(std::round(double(presses) / double(keysPerTypedPage)));
}

KeysTile::KeysTile(KeyboardViewState state, std::optional<int64_t> keyPresses)
    : KeysTile(tile(state, keyPresses))
{
}

} // namespace stridelog
