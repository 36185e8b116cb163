#pragma once
// What the welcome and What's New windows need of the composition root. The
// root implements it and hands it to `installWelcomeWindows`; the windows
// keep no pointer to the root itself. Main thread only.
#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace stridelog {

class SettingsActions;
class SettingsModel;
class SettingsStore;
struct ReleaseNotes;

class WelcomeHost {
public:
    virtual ~WelcomeHost() = default;

    // The object whose end ends the windows: they are deleted with it.
    virtual QObject* owner() = 0;
    virtual SettingsStore& settings() = 0;
    // None when the root has no windows (then there is no tour to show).
    virtual std::shared_ptr<SettingsActions> settingsActions() = 0;
    virtual SettingsModel* settingsModel() = 0;
    // Keyboard counting is offered: the tour has its keys and consent pages.
    virtual bool offersKeyboard() const = 0;
    virtual const ReleaseNotes& releaseNotes() const = 0;
    virtual void setWelcomeOpen(bool open) = 0;
    // The user agreed to, or declined, keyboard counting on the tour's
    // consent page. Each starts its work and returns at once.
    virtual void confirmKeyboardConsent() = 0;
    virtual void declineKeyboardConsent() = 0;
    virtual void registerWindow(const QString& sceneID, QWidget* window) = 0;
};

} // namespace stridelog
