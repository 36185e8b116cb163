#pragma once
// What a client tells the permission guide about one permission (where it is
// granted, how, a status probe and every text, already translated) and the
// panel's look. Plain values: built once by the client, copied into the
// controller and from there into the view and the drag tile, never changed.
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace stridelog {

enum class PermissionGrantKind { prompt, toggle, manualAdd, approval };

template <>
struct RawValues<PermissionGrantKind> {
    using T = PermissionGrantKind;
    static constexpr std::array<std::pair<T, const char*>, 4> table { {
        { T::prompt, "prompt" },
        { T::toggle, "toggle" },
        { T::manualAdd, "manualAdd" },
        { T::approval, "approval" },
    } };
};

// `unknown`: the check could not tell, or gave no answer in time. It never
// counts as granted.
enum class PermissionStatus { granted, notGranted, unknown };

template <>
struct RawValues<PermissionStatus> {
    using T = PermissionStatus;
    static constexpr std::array<std::pair<T, const char*>, 3> table { {
        { T::granted, "granted" },
        { T::notGranted, "notGranted" },
        { T::unknown, "unknown" },
    } };
};

struct GuidedPermission {
    struct Copy {
        // Every text, in this order; none has a default and none is checked
        // (empty texts and an empty step list are taken as they are).
        Copy(QString permissionName, QString title, QString reason, QStringList steps,
            std::function<QString(int, int, const QString&)> stepLabel, QString dragCaption, QString dragLabel,
            QString dragHint, QString plusFallback, QString showInFinder, QString openPane, QString statusOff,
            QString statusOn, QString statusChecking, QString doneTitle, QString doneBody, QString restartHint,
            QString close, QString panelLabel);

        QString permissionName;
        QString title;
        QString reason;
        QStringList steps;
        // Step number (from 1), step count, step text: the spoken label,
        // looked up on every call. Safe on any thread.
        std::function<QString(int, int, const QString&)> stepLabel;
        QString dragCaption;
        QString dragLabel;
        QString dragHint;
        QString plusFallback;
        QString showInFinder;
        QString openPane;
        QString statusOff;
        QString statusOn;
        QString statusChecking;
        QString doneTitle;
        QString doneBody;
        QString restartHint;
        QString close;
        QString panelLabel;
    };

    // All six fields, in this order; no defaults and no checks (equal
    // addresses are taken as they are).
    GuidedPermission(QUrl settingsURL, QUrl fallbackURL, PermissionGrantKind grantKind, bool requiresRestart,
        std::function<PermissionStatus()> probe, Copy copy);

    QUrl settingsURL;
    // Opened when the opener refuses `settingsURL`.
    QUrl fallbackURL;
    PermissionGrantKind grantKind;
    // The grant takes effect only after the application is reopened: the
    // panel then shows `restartHint` after 30 seconds without success.
    bool requiresRestart;
    // The status check. Runs off the main thread, may run while an earlier
    // call still hangs, and should return.
    std::function<PermissionStatus()> probe;
    Copy copy;
};

struct PermissionGuideStyle {
    using Color = std::function<QColor(ColorScheme, ContrastLevel)>;

    // The defaults ignore scheme and contrast: the desktop's accent (the
    // application palette's highlight, as the desktop's theme sets it),
    // green and orange.
    static QColor defaultAccent(ColorScheme, ContrastLevel);
    static QColor defaultPositive(ColorScheme, ContrastLevel);
    static QColor defaultPending(ColorScheme, ContrastLevel);

    Color accent = defaultAccent;
    Color positive = defaultPositive;
    Color pending = defaultPending;
    double cornerRadius = 14;
};

} // namespace stridelog
