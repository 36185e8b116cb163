#pragma once
// The one-line text entry and the progress spinner of settings-style pages.
//
// The field, live, is the toolkit's line edit under the module's fixed
// style: the prompt as its placeholder, the label for assistive
// technologies, 12 points (13 when large) in the system or monospaced
// face; every edit goes to the binding and Return calls the submit action.
// In still images a replica: the text (or the prompt in the placeholder
// ink when the text is empty), cut in the middle, in a rounded box on the
// content surface with a hairline, 24 points high (28 large), at 45 %
// when disabled. Its value for assistive technologies is the text, never
// the prompt.
//
// The spinner: eight spokes of rising opacity in a 16-point square; live
// it turns a step at a time (still when motion is reduced), in images it
// stands.
#include "StridelogUI/Controls/TwoFaced.h"
#include "StridelogUI/Foundation/Binding.h"

#include <QPointer>
#include <QVariantAnimation>

#include <functional>


namespace stridelog {

class StageTextField final : public TwoFaced {
public:
    static constexpr double radius = 6;
    static constexpr double horizontalPadding = 8;

    StageTextField(QString label, QString prompt, Binding<QString> text, bool large, bool monospaced,
        std::function<void()> onSubmit, QWidget* parent = nullptr);

    static QFont font(bool large, bool monospaced);
    static double replicaHeight(bool large) { return large ? 28 : 24; }
    // What the replica shows: the prompt in the placeholder ink when the
    // text is empty (spaces are text), else the text in the primary ink.
    struct Shown {
        QString text;
        InkLevel ink;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown(const QString& text, const QString& prompt);
    // The replica in `rect`: what it shows, in which ink, on which box.
    static void paintReplica(QPainter& painter, const QRectF& rect, const QString& text, const QString& prompt,
        bool large, bool monospaced, const StridelogTheme& theme, bool enabled);

    const QString& label() const { return label_; }

protected:
    QWidget* makeFace(bool live) override;

private:
    QString label_;
    QString prompt_;
    Binding<QString> text_;
    bool large_;
    bool monospaced_;
    std::function<void()> onSubmit_;
};

class StageSpinner final : public EnvironmentWidget {
public:
    static constexpr double side = 16;
    static constexpr int spokes = 8;
    static constexpr int periodMs = 800;

    explicit StageSpinner(const QString& label, QWidget* parent = nullptr);

    // Spoke i's opacity: 0.25 + i × 0.75 / 7.
    static double spokeOpacity(int index) { return 0.25 + index * 0.75 / 7; }
    // The spokes around the centre of `rect`, the faintest turned
    // `step` eighths clockwise from the top.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& color, int step = 0);

    // The eighths turned (live; 0 in images and with reduced motion).
    int step() const { return step_; }
    // The animation turning it (null when it stands).
    QVariantAnimation* animation() const { return animation_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void environmentChanged() override;

private:
    void refresh();

    int step_ = 0;
    QPointer<QVariantAnimation> animation_;
};

} // namespace stridelog
