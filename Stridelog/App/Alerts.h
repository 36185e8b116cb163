#pragma once
// Every alert of the application shell goes through one presenter: a modal
// message box on the screen, or, when the process was started with
// STRIDELOG_ALERT_LOG naming a file, one JSON line per alert appended to that
// file and the first button taken, so that a test driving the real program
// can read what the user would have been shown.
#include "StridelogFeatures/Settings/SettingsFileCheck.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace stridelog {

struct AlertRequest {
    // critical: the program cannot go on (the desktop's error icon);
    // warning: a question before something is lost (the caution icon).
    enum class Style { informational, warning, critical };
    Style style = Style::informational;
    QString title;
    QString message;
    QStringList buttons; // never empty
    // The button that Escape and closing the alert answer. Without one the
    // toolkit picks the only button after the first (often a destructive
    // one), so a question whose second answer loses something names it.
    std::optional<int> cancel;
    // The button that deletes something. It is never the default: Return
    // then answers the cancelling button, as Escape does.
    std::optional<int> destructive;

    // The button Return answers: the first, unless that is the destructive
    // one; then the cancelling one.
    int defaultButton() const;
};

// What an alert that was not shown, or ended without a click (the quit
// began), answers: its cancelling button, else its last (the cancelling
// answer of the shell's questions comes last), which for a notice is OK.
int unshownAnswer(const AlertRequest& request);

// Shows the alert and answers the index of the chosen button.
using AlertPresenter = std::function<int(const AlertRequest&)>;

// That no program on the desktop opened `address` (a page, or a file's
// path): `message` takes the address as its argument; the buttons are OK
// and Copy, and Copy puts the address on the clipboard.
void presentCouldNotOpen(const AlertPresenter& present, const Localizer& t, const UIString& title,
    const UIString& message, const QString& address);

// That no program opened `url`: a web page with its address; a mail link
// (no mail program) with the mail address alone, which Copy takes, never
// the encoded link with its subject and text.
void presentCouldNotOpenURL(const AlertPresenter& present, const Localizer& t, const QUrl& url);

// What the start found of a settings file it could not read. One set aside
// (junk, a folder, a pipe, an oversized file) is told with the name it is
// kept under and OK. One this user may not read, or not write, stays where
// it is and is told with its path and the command that gives it back; the
// buttons are OK and Copy, and Copy puts the command on the clipboard.
void presentSettingsNotice(const AlertPresenter& present, const Localizer& t, const SettingsSetAside& found);

AlertPresenter modalAlertPresenter();
// Appends {"style":…,"title":…,"message":…,"buttons":[…]} to `path`.
AlertPresenter recordingAlertPresenter(QString path);
// The recording presenter when STRIDELOG_ALERT_LOG is set, else the modal one.
AlertPresenter processAlertPresenter();

} // namespace stridelog
