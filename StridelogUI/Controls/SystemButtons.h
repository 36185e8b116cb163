#pragma once
// Buttons and menus with the desktop's bordered look, for compact surfaces
// such as the popover: a capsule push button with a title, a circle push
// button with a symbol, a circle menu with a symbol and a capsule menu with
// a symbol, a title and a down chevron. Live, each is the toolkit's push
// button (a menu button for the menus) with the bordered capsule or circle
// drawn on it in place of the style's bevel, and the module's focus ring of
// the same outline; in still images a replica drawn from the module's own
// controls. Titles and
// labels are shown as plain text.
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/TwoFaced.h"

#include <functional>

namespace stridelog {

class SystemCapsuleButton final : public TwoFaced {
public:
    // Spans the width offered with `fillsWidth`; `isCompact`: the small
    // size (22 points, an 11-point title), else the large one (28 points,
    // the body text style).
    SystemCapsuleButton(QString title, bool fillsWidth, bool isCompact, std::function<void()> action,
        QWidget* parent = nullptr);

    double faceHeight() const { return isCompact_ ? 22 : 28; }

protected:
    QWidget* makeFace(bool live) override;

private:
    QString title_;
    bool fillsWidth_;
    bool isCompact_;
    std::function<void()> action_;
};

class SystemCircleButton final : public TwoFaced {
public:
    // `label` is the tooltip and what assistive technologies read.
    SystemCircleButton(QString symbol, QString label, std::function<void()> action, QWidget* parent = nullptr);

protected:
    QWidget* makeFace(bool live) override;

private:
    QString symbol_;
    QString label_;
    std::function<void()> action_;
};

class SystemCircleMenu final : public TwoFaced {
public:
    // `isActive` shows the control in the paused colour.
    SystemCircleMenu(QString symbol, QString label, bool isActive, MenuButton::Content content,
        QWidget* parent = nullptr);

    bool isActive() const { return isActive_; }

protected:
    QWidget* makeFace(bool live) override;

private:
    QString symbol_;
    QString label_;
    bool isActive_;
    MenuButton::Content content_;
};

class SystemCapsuleMenu final : public TwoFaced {
public:
    static constexpr double height = 28;
    static constexpr double leading = 9;
    static constexpr double trailing = 10;
    static constexpr double spacing = 5;

    // `title` is shown and read; `label` is the tooltip and the hint.
    // `isActive` colours the symbol in the paused colour (in both faces).
    SystemCapsuleMenu(QString symbol, QString title, QString label, bool isActive, MenuButton::Content content,
        QWidget* parent = nullptr);

    // The symbol, the title and the chevron, from the left edge of `rect`,
    // centred in its height; the width they take.
    static double labelRowWidth(const QString& symbol, const QString& title);
    static void paintLabelRow(QPainter& painter, const QRectF& rect, const QString& symbol, const QString& title,
        bool isActive, const StridelogTheme& theme);
    static QColor symbolColor(bool isActive, const StridelogTheme& theme);

protected:
    QWidget* makeFace(bool live) override;

private:
    QString symbol_;
    QString title_;
    QString label_;
    bool isActive_;
    MenuButton::Content content_;
};

} // namespace stridelog
