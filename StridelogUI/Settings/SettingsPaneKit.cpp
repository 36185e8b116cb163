#include "StridelogUI/Settings/SettingsPaneKit.h"

#include "StridelogUI/Controls/FocusKeeper.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace stridelog {

SettingsAlertPresenter modalSettingsAlerts(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const SettingsAlert& alert) {
        QMessageBox box(owner ? owner->window() : nullptr);
        // The title bar names the program; the sentence is the box's text.
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
        box.setText(alert.title);
        // Read out by what it is about, not by the program's name.
        box.setAccessibleName(alert.title);
        box.setInformativeText(alert.message);
        box.setIcon(alert.destructive ? QMessageBox::Warning : QMessageBox::Information);
        QList<QAbstractButton*> buttons;
        // A destructive first answer is never the default: Return answers
        // the cancelling one, as Escape does.
        const bool cancelValid = alert.cancel && *alert.cancel >= 0 && *alert.cancel < alert.buttons.size();
        const int defaultIndex = alert.destructive == 0 && cancelValid ? *alert.cancel : 0;
        for (int i = 0; i < alert.buttons.size(); ++i) {
            QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
            if (alert.destructive == i)
                role = QMessageBox::DestructiveRole;
            else if (alert.cancel == i)
                role = QMessageBox::RejectRole;
            QPushButton* button = box.addButton(alert.buttons[i], role);
            buttons.append(button);
            if (i == defaultIndex) {
                box.setDefaultButton(button);
                button->setFocus();
            }
            if (alert.cancel == i)
                box.setEscapeButton(button);
        }
        box.exec();
        const int chosen = int(buttons.indexOf(box.clickedButton()));
        return chosen >= 0 ? chosen : alert.cancel.value_or(int(alert.buttons.size()) - 1);
    };
}

SettingsPaneBody::SettingsPaneBody(SettingsModel* model, QWidget* parent)
    : EnvironmentWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (model)
        QObject::connect(model, &SettingsModel::revisionChanged, this, [this] { rebuild(); });
}

QString settingsFingerprint(const ViewEnvironment& env)
{
    const StridelogTheme theme = env.theme();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(int(env.renderMode))
        .arg(int(theme.scheme()))
        .arg(int(theme.contrast()))
        .arg(env.locale.identifier())
        .arg(env.localizer(UIStrings::Settings::tabGeneral) + env.localizer(UIStrings::Common::buttonOk))
        .arg(quintptr(env.router.get()))
        .arg(QStringLiteral("%1.%2.%3.%4")
                .arg(quintptr(env.keyboardUI.get()))
                .arg(quintptr(env.leaderboardUI.get()))
                .arg(quintptr(env.challengesUI.get()))
                .arg(quintptr(env.directUI.get())))
        .arg(env.releaseNotes.entries.size())
        .arg(env.releaseNotes.entries.isEmpty() ? QString() : env.releaseNotes.entries.first().version);
}

void SettingsPaneBody::rebuild()
{
    if (building_)
        return;
    building_ = true;
    builtFor_ = settingsFingerprint(environment());
    // The old sections leave at once but are deleted later: the control
    // whose handler led here may still be running. The control the user is
    // on is the same one in the new sections: it takes the focus there
    // before the old sections hide, so the focus never falls elsewhere.
    QWidget* old = body_;
    const FocusKeeper focus(old);
    if (old)
        column_->removeWidget(old);
    body_ = new QWidget(this);
    auto* sections = new QVBoxLayout(body_);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(sectionSpacing);
    column_->addWidget(body_);
    build(sections, environment());
    built_ = true;
    // What was just built hears of the environment it now sits in.
    ViewEnvironment::tell(body_);
    if (isVisible())
        body_->show();
    // The new sections joined the window's Tab order at its end: they go
    // back where they stand.
    TabOrder::followLayouts(this);
    focus.restore(body_);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    building_ = false;
    updateGeometry();
}

int SettingsPaneBody::heightForWidth(int width) const
{
    return column_->hasHeightForWidth() ? column_->heightForWidth(width) : column_->sizeHint().height();
}

QSize SettingsPaneBody::sizeHint() const
{
    return column_->sizeHint();
}

void SettingsPaneBody::environmentChanged()
{
    if (built_ && settingsFingerprint(environment()) != builtFor_)
        rebuild();
    EnvironmentWidget::environmentChanged();
}

bool SettingsPaneBody::event(QEvent* event)
{
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && !built_)
        rebuild();
    return EnvironmentWidget::event(event);
}

std::function<void()> settingsRouting(QWidget* view, Route route)
{
    QPointer<QWidget> owner(view);
    return [owner, route]() {
        if (!owner)
            return;
        if (const std::shared_ptr<Router>& router = ViewEnvironment::of(owner).router)
            router->route(route);
    };
}

QWidget* trailingRow(const std::vector<QWidget*>& controls, int spacing)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* control : controls)
        line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

} // namespace stridelog
