#pragma once
// The sheet that celebrates a month's challenge once its goal is reached:
// the month's stamp drops into place (a spring while motion is allowed and
// the environment is live), a serif title, a paragraph naming the challenge,
// its goal and the days to spare, and Not Now or Share Card. Both buttons
// clear the state's month-done flag before the sheet closes. The presenter
// shows it window-modal over the page while the flag is set.
//
// Main thread.
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QVariantAnimation;

namespace stridelog {

class ChallengesScreenState;
class ChallengeFormat;
class StampView;

namespace MonthDoneText {
QString title(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format);
// The paragraph's lines: body, stamp line, and the stretch line when reached.
QStringList paragraph(const ChallengesPageModel& page, const ChallengesPageModel::Hero& hero,
    const ChallengeFormat& format);
} // namespace MonthDoneText

class MonthDoneSheet final : public EnvironmentWidget {
public:
    MonthDoneSheet(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state,
        std::function<void()> dismiss, QWidget* parent = nullptr);
    void notNow();
    void share();
    // How far the stamp has dropped, 0…1 (1 at rest).
    double dropped() const { return dropped_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void place();
    ChallengesPageModel page_;
    std::shared_ptr<ChallengesScreenState> state_;
    std::function<void()> dismiss_;
    QWidget* stampHolder_ = nullptr;
    StampView* stamp_ = nullptr;
    QPointer<QVariantAnimation> drop_;
    double dropped_ = 0;
    bool appeared_ = false;
};

// Shows the sheet over `window` while the state's flag is set.
class MonthDoneSheetPresenter final : public QObject {
public:
    // Sheets open over the window that shows `window` (a page built apart
    // from its window: once it is shown).
    MonthDoneSheetPresenter(std::shared_ptr<ChallengesScreenState> state, QWidget* window);
    // Its sheet belongs to the window, not to the page: a page made again
    // closes the sheet it put up, so a new page never stacks a second one.
    ~MonthDoneSheetPresenter() override;
    QDialog* dialog() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    std::shared_ptr<ChallengesScreenState> state_;
    QWidget* window_;
    QPointer<QDialog> dialog_;
};

} // namespace stridelog
