#pragma once
// The Keyboard pane of the settings window. KeyboardSettingsContent draws
// the pane for one model (banner, counting switch and permission row, what
// is counted, the stored counts with their delete button); the pane around
// it runs turning counting on and off, shows the consent sheet while the
// state asks for consent and puts the keep-or-delete and delete questions
// through the alert presenter. A deletion reports its outcome: a failure
// shows an alert and the stored count stays as it was.
//
// The switch reads on in every state but unavailable and off (consenting,
// requesting, denied and revoked included), so flipping it there turns
// counting off; the Keyboard page's switch reads the same way.
//
// Main thread.
#include "Stridelog/Keyboard/ConsentView.h"
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogUI/Controls/StatusLabel.h"
#include "StridelogUI/Providers/KeyboardActions.h"
#include "StridelogUI/Providers/KeyboardPaneModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <vector>

namespace stridelog {

class StageSwitch;

class KeyboardSettingsContent final : public KeyboardView {
public:
    KeyboardSettingsContent(KeyboardSettingsModel model, bool showsRemoveHint, std::function<void(bool)> setCounting,
        std::function<void()> remove, QWidget* parent = nullptr);

    // True unless unavailable or off.
    static bool switchReadsOn(KeyboardPermissionState state);
    static std::pair<UIString, StatusLabel::Tone> permissionStatus(KeyboardPermissionState state);
    static QString countsDetail(const KeyboardSettingsModel& model, const Localizer& localizer, const Locale& locale,
        const Calendar& calendar);

    StageSwitch* countingSwitch() const { return switch_; }
    QAbstractButton* deleteButton() const { return delete_; }
    bool showsRemoveHintRow() const { return showsHintRow_; }
    bool showsCountsSection() const { return showsCounts_; }

protected:
    void build(QVBoxLayout* layout) override;

private:
    KeyboardSettingsModel model_;
    bool showsRemoveHint_;
    std::function<void(bool)> setCounting_;
    std::function<void()> remove_;
    StageSwitch* switch_ = nullptr;
    QAbstractButton* delete_ = nullptr;
    bool showsHintRow_ = false;
    bool showsCounts_ = false;
};

class KeyboardSettingsPane final : public KeyboardView, public KeyboardPaneModel {
public:
    KeyboardSettingsPane(KeyboardSettingsModel model, KeyboardAlertPresenter alerts, QWidget* parent = nullptr);
    ~KeyboardSettingsPane() override;

    // The next model: the content is drawn again, the consent sheet opens
    // when the state asks for consent and goes (declining nothing) once the
    // state moved on. What the pane holds itself stays.
    void setModel(KeyboardSettingsModel model) override;
    const KeyboardSettingsModel& model() const { return model_; }

    KeyboardSettingsContent* content() const { return content_; }
    ConsentSheet* consentSheet() const { return sheet_; }
    bool showsRemoveHint() const { return showsRemoveHint_; }

    // The switch's handler; turning off is awaited here for tests.
    QCoro::Task<void> setCounting(bool on);
    QCoro::Task<void> askDelete();

    // The seven "settings/keyboard-…" scenes, in the settings chrome 940 wide.
    static std::vector<RenderScene> renderScenes(const UIFixtures& fixtures);

protected:
    void build(QVBoxLayout* layout) override;
    void showEvent(QShowEvent* event) override;

private:
    void presentConsent();
    void presentConsentLater();
    void dismissConsent();
    QCoro::Task<void> deleteCounts();

    KeyboardSettingsModel model_;
    KeyboardAlertPresenter alerts_;
    std::optional<KeyboardPermissionState> turnedOnFrom_;
    bool showsRemoveHint_ = false;
    KeyboardSettingsContent* content_ = nullptr;
    QPointer<ConsentSheet> sheet_;
};

} // namespace stridelog
