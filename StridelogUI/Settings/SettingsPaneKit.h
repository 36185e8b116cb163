#pragma once
// What the settings panes share: a pane that builds its sections from its
// environment and the settings model, again whenever either changes (the
// old sections go on the event loop's next turn, so a control may replace
// its own pane from its handler), and the seam through which a pane asks a
// question (tests and the application answer it; by default a modal message
// box). Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace stridelog {

class SettingsModel;

// One question: title, message and buttons (the first is the default).
struct SettingsAlert {
    QString title;
    QString message;
    QStringList buttons;
    std::optional<int> destructive;
    // The button Escape answers.
    std::optional<int> cancel;
};
// Answers the index of the chosen button.
using SettingsAlertPresenter = std::function<int(const SettingsAlert&)>;

// A modal message box over `parent`'s window.
SettingsAlertPresenter modalSettingsAlerts(QWidget* parent);

class SettingsPaneBody : public EnvironmentWidget {
public:
    // Builds again now.
    void rebuild();
    // The sections' column.
    QVBoxLayout* column() const { return column_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int sectionSpacing = 22;

protected:
    // `model` may be null (a pane that needs none); its changes rebuild.
    explicit SettingsPaneBody(SettingsModel* model, QWidget* parent = nullptr);
    // Adds the sections for the environment `env` to `column`.
    virtual void build(QVBoxLayout* column, const ViewEnvironment& env) = 0;

    void environmentChanged() override;
    bool event(QEvent* event) override;

private:
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    bool building_ = false;
    bool built_ = false;
    QString builtFor_;
};

// What a settings view's content depends on in its environment (texts,
// colours, locale, render mode, router, providers, release notes), as a value
// that compares: the same value needs no rebuild.
QString settingsFingerprint(const ViewEnvironment& environment);

// A handler that routes `route` through the router of `view`'s environment
// at the moment of the press (nothing once the view is gone).
std::function<void()> settingsRouting(QWidget* view, Route route);

// A row's trailing controls side by side, `spacing` apart.
QWidget* trailingRow(const std::vector<QWidget*>& controls, int spacing = 6);

} // namespace stridelog
