#pragma once
// Asks, before anything is read, whether key presses may be counted: what is
// counted (how many keys per hour), what never is, that the counts stay on
// this computer, what happens next here and where counting is turned off
// again. In the settings sheet it has its own buttons: the prominent,
// default one is Not Now, so Return and Escape decline and only a click on
// Turn On confirms. In the welcome flow it has no buttons at all. It never
// dismisses itself.
//
// Main thread.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogUI/Providers/KeyboardActions.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QDialog>

#include <memory>
#include <vector>

class QShortcut;

namespace stridelog {

class KeyboardUIProvider;
class PushButton;
struct UIFixtures;

class ConsentView final : public KeyboardView {
public:
    explicit ConsentView(ConsentContext context, QWidget* parent = nullptr);

    const ConsentContext& context() const { return context_; }
    // The settings sheet's buttons; null in the welcome flow.
    PushButton* turnOnButton() const { return turnOn_; }
    PushButton* notNowButton() const { return notNow_; }
    // The five row texts as shown (Markdown turned into rich text).
    QStringList rowTexts() const;
    QString lede() const;

    // The texts' padding above and below each row, inside its line.
    static constexpr int rowTextPadding = 1;

    // "keyboard/consent" and "keyboard/consent-again", then the welcome
    // tour's keyboard pages drawn with `provider` (the fixtures feed those).
    static std::vector<RenderScene> renderScenes(const UIFixtures& fixtures,
        std::shared_ptr<KeyboardUIProvider> provider);

protected:
    void build(QVBoxLayout* layout) override;

private:
    void decline();
    ConsentContext context_;
    PushButton* turnOn_ = nullptr;
    PushButton* notNow_ = nullptr;
};

// The window-modal sheet the settings pane shows the consent in. Its own
// Return and Escape handling is left to the view (one decline each); the
// user closing it declines once. Its owner deletes it without closing when
// the state moved on, which declines nothing.
class ConsentSheet final : public QDialog {
public:
    ConsentSheet(ConsentContext context, QWidget* parent);

    ConsentView* view() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ConsentView* view_;
};

} // namespace stridelog
