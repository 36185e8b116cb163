#pragma once
// Whether key presses can be read, as every surface that says so shows it:
// the engine's keyboard state (it owns the state; the live snapshots carry
// it), followed as each snapshot reaches the live state and never paced by a
// window's feed. Settings › Keyboard redraws its "Key input" row on
// `changed()`; the key-input guide's status check, which runs off the main
// thread, reads `reader()`. So both say the same thing in every session,
// whatever window is up.
//
// Follows the live state on the main thread; `current()` and the reader may
// be called from any thread.
#include "ActivityModel/App/KeyboardPermission.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace stridelog {

class LiveState;

// What a keyboard state is called where key input is shown: its "Key input"
// row and the guide's status.
enum class KeyInputStatus {
    notRequested, // counting off, being agreed to, or not offered
    checking, // asked for and not answered yet
    notReadable, // this session does not let the application see key presses
    secureInput, // readable, but another program holds the keyboard
    readable,
};

KeyInputStatus keyInputStatus(KeyboardPermissionState state);

class KeyInputState final : public QObject {
    Q_OBJECT
public:
    // Takes the live state's snapshot of the moment and each later one.
    explicit KeyInputState(LiveState* live, QObject* parent = nullptr);
    ~KeyInputState() override;

    // Off before the first snapshot.
    KeyboardPermissionState current() const;
    KeyInputStatus status() const { return keyInputStatus(current()); }
    // The current state for a caller on another thread that may outlive this
    // object (it then reads the last state held).
    std::function<KeyboardPermissionState()> reader() const;

Q_SIGNALS:
    // The state moved (not fired for a snapshot with the same state).
    void changed();

private:
    struct Cell {
        mutable std::mutex lock;
        KeyboardPermissionState state = KeyboardPermissionState::off();
    };
    void follow(LiveState* live);

    std::shared_ptr<Cell> m_cell = std::make_shared<Cell>();
};

} // namespace stridelog
