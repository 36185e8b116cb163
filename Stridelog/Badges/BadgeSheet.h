#pragma once
// The sheet of one badge: its medal, name, goal with when it was earned or
// how far along it is, a bar while locked, its category, finish and the
// category's tally, a rule line where the badge needs one, and Share (for an
// earned badge) and Done. Share dismisses first and then routes the share
// sheet on the badge's card; Done clears the screen state's sheetBadge and
// dismisses. BadgeSheetPresenter shows the sheet as a window-modal dialog
// over the window while the screen state names a badge with a sheet model,
// and clears sheetBadge when the dialog goes away.
//
// Main thread.
#include "StridelogFeatures/Badges/BadgeSheetModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QDialog>
#include "Stridelog/Badges/BadgeViewKit.h"

#include <QPointer>

#include <functional>

namespace stridelog {

class ChallengesScreenState;

class BadgeSheet final : public EnvironmentWidget {
public:
    using Dismiss = std::function<void()>;
    BadgeSheet(BadgeSheetModel model, ChallengesScreenState* state, Dismiss dismiss = [] { }, QWidget* parent = nullptr);

    const BadgeSheetModel& model() const { return model_; }
    QString statusLine() const;
    std::optional<QString> ruleLine() const;
    void share();
    void done();

    QSize sizeHint() const override;

protected:
    void environmentChanged() override;

private:
    void rebuild();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    QString builtStatus_;
    double builtShare_ = 0;
    const BadgeProgress* progress() const;
    // The bar's share of the badge's progress as drawn.
    double shownShare() const;

    BadgeSheetModel model_;
    QPointer<ChallengesScreenState> state_;
    Dismiss dismiss_;
};

class BadgeSheetPresenter final : public QObject {
public:
    // Watches `state`; sheets open over the window that shows `view` (a
    // page may be built apart from its window and put in place later: a
    // sheet asked for meanwhile opens once the view is shown), modal to that
    // window and centred over it.
    BadgeSheetPresenter(ChallengesScreenState* state, QWidget* view);
    ~BadgeSheetPresenter() override;
    QDialog* dialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    QPointer<ChallengesScreenState> state_;
    QPointer<QWidget> window_;
    QPointer<QDialog> dialog_;
    QString shownID_;
};

} // namespace stridelog
