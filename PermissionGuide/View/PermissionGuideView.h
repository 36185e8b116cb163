#pragma once
// The whole content of the guide panel: the application's mark, title,
// reason and a live status chip; the steps, one at a time in a carousel that
// turns every 3.5 seconds (paused while the pointer is over the panel, one
// height for every step) or all at once as a list while a screen reader
// runs; for a permission added by hand, the drag tile with a button that
// shows the program's file; the button that opens the settings pane and the
// restart hint; a close button (also Escape); once granted, a done row in
// place of all of it. Every text comes from the permission's copy; the view
// reports only through its three actions and by advancing `stepIndex`.
// Main thread.
#include "PermissionGuide/Model/GuideModel.h"
#include "PermissionGuide/Model/GuidedPermission.h"
#include "Platform/ShellClock.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>
#include <QUrl>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class AppDragTile;
class PushButton;
class ScreenText;
class StepCarousel;
class GuideStatusChip;

class PermissionGuideView final : public EnvironmentWidget {
public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> openPane;
        std::function<void()> showInFinder;
    };

    static constexpr double rotationSeconds = 3.5;
    // The change between the guiding content and the done row (ease-out;
    // at once with reduced motion).
    static constexpr int phaseFadeMs = 250;

    // `screenReader`: whether one runs (the steps are then listed); none:
    // asked of the desktop when the view is built.
    PermissionGuideView(std::shared_ptr<GuideModel> model, GuidedPermission permission, PermissionGuideStyle style,
        QUrl fileURL, Actions actions, std::shared_ptr<ShellClock> clock, std::optional<bool> screenReader = std::nullopt,
        QWidget* parent = nullptr);
    ~PermissionGuideView() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // What a test looks at.
    bool showsCarousel() const { return m_carousel != nullptr; }
    bool showsDoneRow() const;
    bool showsDragRow() const { return m_dragTile != nullptr; }
    bool showsRestartHint() const;
    bool isRotating() const;
    QString chipText() const;
    QColor chipColor() const;
    QString carouselCounter() const;
    QString carouselStep() const;
    QStringList listedSteps() const;
    PushButton* openPaneButton() const { return m_openPane; }
    PushButton* showInFilesButton() const { return m_showInFiles; }
    QAbstractButton* closeButton() const { return m_close; }
    AppDragTile* dragTile() const { return m_dragTile; }
    QWidget* doneText() const { return m_parts.doneText; }
    QWidget* statusChip() const;
    QWidget* stepCarousel() const;
    // The fade to or from the done row while it runs.
    const QVariantAnimation* phaseFade() const { return m_phaseFade; }
    QVariantAnimation* phaseFade() { return m_phaseFade; }
    // The carousel's last change of step, once there was one.
    const QVariantAnimation* stepAnimation() const;
    // The pointer over the panel (tests call it as hover events do).
    void setHovering(bool hovering);

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build(bool screenReader);
    int arrange(int width, bool apply) const;
    void modelChanged();
    void applyLook();
    void showPhase(bool granted, bool animated);
    void scheduleRotation();

    std::shared_ptr<GuideModel> m_model;
    GuidedPermission m_permission;
    PermissionGuideStyle m_style;
    QUrl m_fileURL;
    Actions m_actions;
    std::shared_ptr<ShellClock> m_clock;
    std::unique_ptr<ShellTimer> m_rotation;
    int m_observer = 0;
    bool m_hovering = false;
    std::optional<bool> m_shownGranted;
    QVariantAnimation* m_phaseFade = nullptr;

    QWidget* m_guiding = nullptr;
    QWidget* m_done = nullptr;
    GuideStatusChip* m_chip = nullptr;
    GuideStatusChip* m_doneChip = nullptr;
    StepCarousel* m_carousel = nullptr;
    std::vector<ScreenText*> m_listed;
    AppDragTile* m_dragTile = nullptr;
    PushButton* m_showInFiles = nullptr;
    ScreenText* m_restartHint = nullptr;
    PushButton* m_openPane = nullptr;
    QAbstractButton* m_close = nullptr;
    QWidget* m_check = nullptr;
    // The parts only the layout places.
    struct Parts {
        QWidget* mark = nullptr;
        ScreenText* title = nullptr;
        ScreenText* reason = nullptr;
        QWidget* divider = nullptr;
        ScreenText* caption = nullptr;
        ScreenText* plus = nullptr;
        QWidget* doneMark = nullptr;
        QWidget* doneText = nullptr;
        ScreenText* doneTitle = nullptr;
        ScreenText* doneBody = nullptr;
    } m_parts;
};

} // namespace stridelog
