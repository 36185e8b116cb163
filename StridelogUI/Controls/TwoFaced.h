#pragma once
// A control with a live face (the toolkit's own widget, under the module's
// fixed style) and an offscreen face (a drawn replica of the same role),
// built again when the render mode or the theme changes (the toolkit's
// widgets take their colours when built). The face fills the control.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>

namespace stridelog {

class TwoFaced : public EnvironmentWidget {
public:
    QWidget* face() const { return face_; }
    bool isLive() const { return environment().renderMode == RenderMode::live; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit TwoFaced(QWidget* parent);
    // Builds the face for the current render mode (owned by the control).
    virtual QWidget* makeFace(bool live) = 0;
    // Where the face sits when the control is larger than it; default: it
    // fills the control.
    virtual Qt::Alignment faceAlignment() const { return {}; }
    // Call at the end of the derived constructor.
    void build();
    void environmentChanged() override;

private:
    QPointer<QWidget> face_;
    bool builtLive_ = false;
    std::optional<StridelogTheme> builtTheme_;
};

} // namespace stridelog
