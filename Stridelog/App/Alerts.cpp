#include "Stridelog/App/Alerts.h"

#include "StridelogUI/Foundation/LaunchNoticeStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include "ORVCoreKitUI/ORVWindowOrigin.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace stridelog {

namespace {

QMessageBox::Icon alertIcon(AlertRequest::Style style)
{
    switch (style) {
    case AlertRequest::Style::informational:
        return QMessageBox::Information;
    case AlertRequest::Style::warning:
        return QMessageBox::Warning;
    case AlertRequest::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Information;
}

QString styleName(AlertRequest::Style style)
{
    switch (style) {
    case AlertRequest::Style::informational:
        return QStringLiteral("informational");
    case AlertRequest::Style::warning:
        return QStringLiteral("warning");
    case AlertRequest::Style::critical:
        return QStringLiteral("critical");
    }
    return QStringLiteral("informational");
}

// The message as the box shows it: an address or a path (a word with a
// slash in it) is kept on one line, where the toolkit would break it after
// each slash; line breaks stay where the message has them. (The Copy button
// copies the address itself, not this text.)
QString shownMessage(const QString& message)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString shown = QStringLiteral("<qt>");
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += message.mid(at, match.capturedStart() - at).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        QString text = match.captured().toHtmlEscaped();
        if (match.captured().contains(u'/')) {
            // A word joiner after each slash and hyphen: the line breaker
            // takes those for break opportunities even without spaces.
            text.replace(u'/', QStringLiteral("/\u2060")).replace(u'-', QStringLiteral("-\u2060"));
            text = QStringLiteral("<nobr>") + text + QStringLiteral("</nobr>");
        }
        shown += text;
        at = match.capturedEnd();
    }
    shown += message.mid(at).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    return shown + QStringLiteral("</qt>");
}

} // namespace

int AlertRequest::defaultButton() const
{
    if (destructive && *destructive == 0)
        return unshownAnswer(*this);
    return 0;
}

int unshownAnswer(const AlertRequest& request)
{
    if (request.cancel && *request.cancel >= 0 && *request.cancel < request.buttons.size())
        return *request.cancel;
    return std::max(0, int(request.buttons.size()) - 1);
}

AlertPresenter modalAlertPresenter()
{
    return [](const AlertRequest& request) {
        // The title bar names the program, as a desktop's alerts do; the
        // title sentence is the box's own first line, in bold, where it
        // wraps instead of being cut. The box belongs to the window the
        // user was in (transient for it, over it), which has the keyboard
        // back once the box closes.
        QMessageBox box(alertIcon(request.style), QGuiApplication::applicationDisplayName(), QString(),
            QMessageBox::NoButton, orv::ORVWindowOrigin::current());
        box.setTextFormat(Qt::RichText);
        box.setText(QStringLiteral("<b>%1</b>").arg(request.title.toHtmlEscaped()));
        box.setInformativeText(shownMessage(request.message));
        // A screen reader names the box by what it is about, not by the
        // program's name in its title bar.
        box.setAccessibleName(request.title);
        std::vector<QAbstractButton*> buttons;
        for (int index = 0; index < request.buttons.size(); ++index) {
            QMessageBox::ButtonRole role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
            if (request.destructive == index)
                role = QMessageBox::DestructiveRole;
            buttons.push_back(box.addButton(request.buttons[index], role));
        }
        const int defaultButton = request.defaultButton();
        if (size_t(defaultButton) < buttons.size()) {
            box.setDefaultButton(static_cast<QPushButton*>(buttons[size_t(defaultButton)]));
            // Keys go to the default button first, so Space answers it too.
            buttons[size_t(defaultButton)]->setFocus();
        }
        if (request.cancel && *request.cancel >= 0 && size_t(*request.cancel) < buttons.size())
            box.setEscapeButton(buttons[size_t(*request.cancel)]);
        box.activateWindow();
        box.raise();
        box.exec();
        for (size_t index = 0; index < buttons.size(); ++index)
            if (box.clickedButton() == buttons[index])
                return static_cast<int>(index);
        return unshownAnswer(request);
    };
}

void presentCouldNotOpen(const AlertPresenter& present, const Localizer& t, const UIString& title,
    const UIString& message, const QString& address)
{
    if (!present)
        return;
    AlertRequest request { AlertRequest::Style::warning, t(title), t(message, { address }),
        { t(UIStrings::Common::buttonOk), t(UIStrings::Common::buttonCopyAddress) }, 0 };
    if (present(request) != 1)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
}

void presentCouldNotOpenURL(const AlertPresenter& present, const Localizer& t, const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        presentCouldNotOpen(present, t, UIStrings::Errors::openMailTitle, UIStrings::Errors::openMailMessage,
            url.path(QUrl::FullyDecoded));
    else
        presentCouldNotOpen(
            present, t, UIStrings::Errors::openPageTitle, UIStrings::Errors::openPageMessage, url.toString());
}

void presentSettingsNotice(const AlertPresenter& present, const Localizer& t, const SettingsSetAside& found)
{
    if (!present)
        return;
    const bool unreadable = found.reason == SettingsSetAside::Reason::noAccess;
    if (!unreadable && found.reason != SettingsSetAside::Reason::noWriteAccess) {
        present(AlertRequest { AlertRequest::Style::informational, t(UIStrings::Errors::settingsResetTitle),
            t(UIStrings::Errors::settingsResetMessage, { QDir::toNativeSeparators(found.keptAs) }),
            QStringList { t(UIStrings::Common::buttonOk) } });
        return;
    }
    const AlertRequest request { AlertRequest::Style::warning,
        t(unreadable ? UIStrings::Errors::settingsNoAccessTitle : UIStrings::Errors::settingsNoWriteTitle),
        t(unreadable ? UIStrings::Errors::settingsNoAccessMessage : UIStrings::Errors::settingsNoWriteMessage,
            { QDir::toNativeSeparators(found.path), found.giveBack }),
        { t(UIStrings::Common::buttonOk), t(UIStrings::Common::buttonCopyAddress) }, 0 };
    if (present(request) != 1)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(found.giveBack);
}

AlertPresenter recordingAlertPresenter(QString path)
{
    return [path](const AlertRequest& request) {
        QJsonObject line;
        line.insert(QStringLiteral("style"), styleName(request.style));
        line.insert(QStringLiteral("title"), request.title);
        line.insert(QStringLiteral("message"), request.message);
        line.insert(QStringLiteral("buttons"), QJsonArray::fromStringList(request.buttons));
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact));
            file.write("\n");
        }
        return 0;
    };
}

AlertPresenter processAlertPresenter()
{
    const QString path = qEnvironmentVariable("STRIDELOG_ALERT_LOG");
    return path.isEmpty() ? modalAlertPresenter() : recordingAlertPresenter(path);
}

} // namespace stridelog
