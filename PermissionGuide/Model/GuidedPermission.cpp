#include "PermissionGuide/Model/GuidedPermission.h"

#include <QGuiApplication>
#include <QPalette>

namespace stridelog {

GuidedPermission::Copy::Copy(QString permissionName, QString title, QString reason, QStringList steps,
    std::function<QString(int, int, const QString&)> stepLabel, QString dragCaption, QString dragLabel,
    QString dragHint, QString plusFallback, QString showInFinder, QString openPane, QString statusOff,
    QString statusOn, QString statusChecking, QString doneTitle, QString doneBody, QString restartHint, QString close,
    QString panelLabel)
    : permissionName(std::move(permissionName))
    , title(std::move(title))
    , reason(std::move(reason))
    , steps(std::move(steps))
    , stepLabel(std::move(stepLabel))
    , dragCaption(std::move(dragCaption))
    , dragLabel(std::move(dragLabel))
    , dragHint(std::move(dragHint))
    , plusFallback(std::move(plusFallback))
    , showInFinder(std::move(showInFinder))
    , openPane(std::move(openPane))
    , statusOff(std::move(statusOff))
    , statusOn(std::move(statusOn))
    , statusChecking(std::move(statusChecking))
    , doneTitle(std::move(doneTitle))
    , doneBody(std::move(doneBody))
    , restartHint(std::move(restartHint))
    , close(std::move(close))
    , panelLabel(std::move(panelLabel))
{
}

GuidedPermission::GuidedPermission(QUrl settingsURL, QUrl fallbackURL, PermissionGrantKind grantKind,
    bool requiresRestart, std::function<PermissionStatus()> probe, Copy copy)
    : settingsURL(std::move(settingsURL))
    , fallbackURL(std::move(fallbackURL))
    , grantKind(grantKind)
    , requiresRestart(requiresRestart)
    , probe(std::move(probe))
    , copy(std::move(copy))
{
}

QColor PermissionGuideStyle::defaultAccent(ColorScheme, ContrastLevel)
{
    // The accent the desktop's theme gives every selection and default
    // button; Qt's own blue before an application exists.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor PermissionGuideStyle::defaultPositive(ColorScheme, ContrastLevel)
{
    return QColor::fromRgb(0x2E, 0xC2, 0x7E);
}

QColor PermissionGuideStyle::defaultPending(ColorScheme, ContrastLevel)
{
    return QColor::fromRgb(0xFF, 0x95, 0x00);
}

} // namespace stridelog
