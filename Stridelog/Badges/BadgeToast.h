#pragma once
// The card that announces newly earned badges in the main window: up to
// three medals (playing their earn animation with full motion), the kicker,
// a headline and a detail line, View and a close button. It announces the
// badges to assistive technology, lives 6 seconds while it fades at the end,
// and then clears the screen state's toast, unless the toast was closed,
// opened or replaced meanwhile (a new model announces again and restarts
// the 6 seconds). View opens the sheet of a single badge, else the badges
// tab. The card is drawn inside a margin that holds its shadow.
//
// Main thread.
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include "Stridelog/Badges/BadgeViewKit.h"

#include <QPointer>

class QVariantAnimation;

namespace stridelog {

class BadgeToast final : public EnvironmentWidget {
public:
    static constexpr double cardWidth = 430;
    static constexpr double shadowMargin = 20;
    static constexpr double lifetimeSeconds = 6;

    BadgeToast(BadgeToastModel model, ChallengesScreenState* state, QWidget* parent = nullptr);

    const BadgeToastModel& model() const { return model_; }
    // A new model: the same toast takes it, announces again and restarts.
    void setModel(BadgeToastModel model);
    double age() const { return age_; }
    // 1 up to an age of 0.96, then (1 − age) / 0.04, never below 0.
    static double opacity(double age);
    static double medalStackWidth(size_t count);

    QString headline() const;
    QString detail() const;
    QString announcement() const;

    void startLifetime();
    void viewEarned();
    void dismiss();
    // The end of the life (the animation's completion).
    void expire(const BadgeToastModel& started);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    void applyOpacity();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    BadgeToastModel model_;
    QPointer<ChallengesScreenState> state_;
    double age_ = 0;
    bool started_ = false;
    QPointer<QVariantAnimation> life_;
};

// Lays the toast over the top centre of `page` (8 points up) while the
// screen state holds a toast model; the same toast takes a new model. The
// overlay belongs to the page.
class BadgeToastOverlay final : public QObject {
public:
    BadgeToastOverlay(QWidget* page, ChallengesScreenState* state);
    BadgeToast* toast() const { return toast_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();
    QPointer<QWidget> page_;
    QPointer<ChallengesScreenState> state_;
    QPointer<BadgeToast> toast_;
};

} // namespace stridelog
