#pragma once
// One release-notes entry as a page of 560 × 640: the app icon, a heading
// (eyebrow "What's New", the entry's title, "Version x, released <date>"),
// the intro, the features with their symbols and the further notes on a
// card, over a scrolling area; the Continue button stays centred below it
// and Return presses it. The view knows nothing of windows: its creator
// says what Continue does. Links in the notes open through the router.
// Main thread.
#include "StridelogFeatures/Texts/ReleaseNotes.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <functional>

class QAbstractButton;

namespace stridelog {

class StageButton;
class StageHeading;

class WhatsNewView final : public EnvironmentWidget {
public:
    static constexpr QSize size { 560, 640 };

    WhatsNewView(ReleaseNotes::Entry entry, std::function<void()> onContinue, QWidget* parent = nullptr);

    const ReleaseNotes::Entry& entry() const { return entry_; }
    // "Version 1.4.0, released March 2, 2026"; the raw date text when it does
    // not parse.
    static QString sublineText(const ReleaseNotes::Entry& entry, const Localizer& localizer, const Locale& locale);

    StageHeading* heading() const { return heading_; }
    StageButton* continueButton() const { return continue_; }
    // The card of further notes; null when the entry has none.
    QWidget* notesCard() const { return notesCard_; }
    int featureCount() const { return featureCount_; }
    // Runs the Continue action (the button and Return do this).
    void pressContinue();

    QSize sizeHint() const override { return size; }

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    ReleaseNotes::Entry entry_;
    std::function<void()> onContinue_;
    StageHeading* heading_ = nullptr;
    StageButton* continue_ = nullptr;
    QWidget* notesCard_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<QWidget> page_;
    int featureCount_ = 0;
    QString builtFor_;
};

} // namespace stridelog
