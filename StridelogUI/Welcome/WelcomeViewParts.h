#pragma once
// The pieces of the welcome window's content: the serif headline with its
// accent-ink emphasis, the two quiet top-bar buttons (sound toggle, Skip),
// the step dots, and the stage view that paints a page's drawn stage for
// the progress it is handed (the only view a tick repaints). Main thread.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Welcome/WelcomeStages.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace stridelog {

// System serif 30 medium, letter spacing −0.4, one line: shrinks to 80 %
// before it is cut. Pieces between asterisks in the stage palette's accent
// ink. Announced as a header, without the asterisks.
class WelcomeHeadline final : public EnvironmentWidget {
public:
    explicit WelcomeHeadline(QString text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    static constexpr double fullSize = 30;
    static constexpr double smallestSize = 24;
    // Points kept clear at either side: none, the line has the page's
    // whole width.
    static constexpr double inset = 0;
    // The point size the text is drawn at in `width` (30 down to 24), and
    // whether it is cut even at the smallest.
    struct Fit {
        double size = fullSize;
        bool truncated = false;
    };
    static Fit fit(const QString& text, double width);
    // At the view's own width.
    Fit fitted() const;
    QSize sizeHint() const override { return QSize(640, 38); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A block of secondary text: the lede (system 15, centred, at most 500
// wide) or a footnote (another size and alignment, the full width).
class WelcomeLede final : public EnvironmentWidget {
public:
    explicit WelcomeLede(QString text, QWidget* parent = nullptr);
    WelcomeLede(QString text, double size, Qt::Alignment alignment, int maxWidth, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    double size_ = 15;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    int maxWidth_ = 500;
};

// The top-bar look: system 12 in the secondary ink, 9 padding at the sides,
// 24 high; a capsule of the quaternary ink behind it while pressed.
class WelcomeTopBarButton final : public QAbstractButton, public Accessibility::Toggle {
public:
    WelcomeTopBarButton(QString title, std::optional<QString> symbol, std::function<void()> action,
        QWidget* parent = nullptr);
    void setContent(const QString& title, const std::optional<QString>& symbol);
    // Announced as a toggle button that is on while `isOn` says so (the
    // sound toggle); pressing or toggling it runs the action.
    void makeToggle(std::function<bool()> isOn);
    bool accessibleIsOn() const override { return isOn_ && isOn_(); }
    void accessibleToggle() override { click(); }
    const std::optional<QString>& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // Presses count inside its capsule, not in the corners of its rectangle.
    bool hitButton(const QPoint& position) const override;

private:
    std::optional<QString> symbol_;
    std::function<bool()> isOn_;
};

// `count` dots of 8, 8 apart; the current one in the secondary ink, the
// rest tertiary. One accessible element ("Step 2 of 5").
class WelcomeStepDots final : public EnvironmentWidget {
public:
    explicit WelcomeStepDots(QWidget* parent = nullptr);
    void setStep(int current, int count, const QString& label);
    int current() const { return current_; }
    int count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int current_ = 0;
    int count_ = 5;
};

// A page's stage (its 640 × 300 frame, and room below for the caption) at
// the progress it is handed.
class WelcomeStageView final : public EnvironmentWidget {
public:
    WelcomeStageView(WelcomePage page, const WelcomeExamples* examples, QString unit, QString line,
        QWidget* parent = nullptr);
    WelcomePage page() const { return page_; }
    double progress() const { return progress_; }
    void setProgress(double progress);
    QSize sizeHint() const override { return QSize(640, 320); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WelcomePage page_;
    const WelcomeExamples* examples_;
    QString unit_;
    QString line_;
    double progress_ = 1;
};

} // namespace stridelog
