#pragma once
// The tour's last page ("Your choices"): the icon, a headline, a lede and
// three settings to set before counting starts (open at login, show in the
// task bar, units), with the edition's footnote where it has one. Every
// change goes out at once through the settings actions: the login switch
// then shows "launchAtLoginIntent" read back (a login item that could not
// be enabled leaves it off); the other two keep the user's choice. The
// icon, rows and footnote fade and slide in with the page's progress.
// Main thread.
#include "ActivityModel/Formatting/Units.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

namespace stridelog {

class SettingsActions;
class SettingsModel;
class SettingsStore;
class StageGroup;
class WelcomeAppIconView;
class WelcomeHeadline;
class WelcomeLede;

class WelcomeChoicesPage final : public EnvironmentWidget {
public:
    // With a settings model, changes go through it (so that a settings page
    // open beside the tour shows them); else straight to the actions.
    WelcomeChoicesPage(SettingsStore& store, SettingsActions& actions, Units defaultUnits, double progress,
        QWidget* parent = nullptr, SettingsModel* model = nullptr);

    double progress() const { return progress_; }
    void setProgress(double progress);
    // The switches and choice read from the store again.
    void reload();

    bool openAtLogin() const { return openAtLogin_; }
    bool showInDock() const { return showInDock_; }
    Units units() const { return units_; }
    void changeOpenAtLogin(bool on);
    void changeShowInDock(bool on);
    void changeUnits(Units units);

    StageGroup* group() const { return group_; }
    QWidget* footnote() const { return footnote_; }
    // The icon's and the rows' reveal at a progress.
    static double headReveal(double progress);
    static double rowsReveal(double progress);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void environmentChanged() override;

private:
    void build();
    void place();

    SettingsStore& store_;
    SettingsActions& actions_;
    QPointer<SettingsModel> model_;
    Units defaultUnits_;
    double progress_;
    bool openAtLogin_ = false;
    bool showInDock_ = false;
    Units units_ = Units::metric;
    WelcomeAppIconView* icon_ = nullptr;
    WelcomeHeadline* headline_ = nullptr;
    WelcomeLede* lede_ = nullptr;
    StageGroup* group_ = nullptr;
    QWidget* footnote_ = nullptr;
};

} // namespace stridelog
