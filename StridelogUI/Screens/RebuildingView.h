#pragma once
// A view whose whole content is built from the environment it sits in: one
// body, made again whenever the environment changes, and also when the view
// is polished or shown under another environment than the one it was built
// for (a view is often put into a column that joins the window only later,
// and hears of its environment only then). Its size follows the body. The
// new body is made before the old one goes, so a child the view keeps (a
// trailing button) can move from one to the other. Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

namespace stridelog {

class RebuildingView : public EnvironmentWidget {
public:
    QWidget* body() const { return body_; }

    // As its body: a body without a height for its width (a row of
    // controls) gives its own height, never none.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    explicit RebuildingView(QWidget* parent = nullptr);
    // The content for `environment` (null: none).
    virtual QWidget* makeBody(const ViewEnvironment& environment) = 0;
    // Builds the body now; derived views call it once they are constructed.
    void rebuild();

    bool event(QEvent* event) override;
    void environmentChanged() override;

private:
    const ViewEnvironment* builtWith_ = nullptr;
    QPointer<QWidget> body_;
};

} // namespace stridelog
