/*
 * Stands in for the three feature providers that the main window asks for widgets and values. Most
 * answers are an empty widget, a null pointer or an empty list, while the challenges and
 * leaderboard fakes read some of theirs from public fields at the time of the call. A case
 * therefore sets the fields first and, if the window already exists, calls notify() so that
 * registered observers can ask again. Some widgets carry an object name by which a test can find
 * them in the window.
 */
#pragma once
// Small keyboard, challenges and leaderboard providers for the main
// window's tests: fixed answers that a case may change, and empty views.
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace stridelog::uitest {

class FakeKeyboardUI final : public KeyboardUIProvider {
public:
    std::unique_ptr<QWidget> consentView(const ConsentContext&) override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel&) override
    {
        auto page = std::make_unique<QWidget>();
        // The object name lets a case recognise this page among the window's children.
        page->setObjectName(QStringLiteral("fakeKeyboardPage"));
        return page;
    }
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel&) override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> keysTile(const KeysTile&) override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel&) override { return std::make_unique<QWidget>(); }
    std::vector<RenderScene> renderScenes(const UIFixtures&) const override { return {}; }
};

// The fields are the answers: a change takes effect at the next question, but observers hear of it
// only through notify().
class FakeChallengesUI final : public ChallengesUIProvider {
public:
    bool enabled = true;
    // While this is empty, no share card is offered as the current one.
    std::optional<ShareCardType> current;
    std::vector<MonthKey> months;
    // Without a value the sidebar gets no entry, which is different from an empty text.
    std::optional<QString> value;
    std::optional<QString> subtitle;

    bool hasStrip = false; // popoverStrip gives a widget
    bool stripHidden = false; // ...that hides itself, as a strip without a model does
    // Counts the requests for a strip, so that a case can tell whether it was asked for again.
    int stripAsks = 0;
    std::vector<std::function<void()>> observers;
    // Tells every observer the answers may differ.
    void notify() const
    {
        // An observer must not register another one from inside its callback: growing the list
        // would invalidate this loop.
        for (const auto& changed : observers)
            changed();
    }

    std::unique_ptr<QWidget> popoverStrip() override
    {
        // Counted before the early return, so requests answered with no widget are included.
        ++stripAsks;
        if (!hasStrip)
            return nullptr;
        auto strip = std::make_unique<QWidget>();
        strip->setObjectName(QStringLiteral("fakeStrip"));
        // An explicitly hidden child stays hidden when its parent is shown, so the strip exists
        // but does not appear.
        if (stripHidden)
            strip->setVisible(false);
        return strip;
    }
    // The object passed in is not used, so callbacks stay registered for as long as the fake
    // lives. Whatever they capture must still exist at each notify().
    void observe(QObject*, std::function<void()> changed) override { observers.push_back(std::move(changed)); }
    std::unique_ptr<QWidget> page() override
    {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("fakeChallengesPage"));
        return page;
    }
    std::unique_ptr<QWidget> settingsRows() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> shareOptions(ChallengeSharePart, QObject*) override { return nullptr; }
    std::unique_ptr<QWidget> stampCard(const MonthKey&, const ShareCardContext&, CardAppearance, ShareCardFormat,
        const ChallengeShareModel::Options&) override
    {
        return nullptr;
    }
    std::vector<MonthKey> shareMonths() const override { return months; }
    std::vector<QString> shareableBadgeIDs() const override { return {}; }
    std::unique_ptr<QWidget> badgeCard(const QString&, const ShareCardContext&, CardAppearance, ShareCardFormat) override
    {
        return nullptr;
    }
    std::optional<ShareCardType> currentShareCard() const override { return current; }
    bool isEnabled() const override { return enabled; }
    std::unique_ptr<QWidget> segmentPicker() override
    {
        auto picker = std::make_unique<QWidget>();
        picker->setObjectName(QStringLiteral("fakeSegmentPicker"));
        return picker;
    }
    std::optional<SidebarValue> sidebarValue() const override
    {
        if (!value)
            return std::nullopt;
        // Both parts of the sidebar value get the same text, so a case sets just one string.
        return SidebarValue { *value, *value };
    }
    std::optional<QString> toolbarSubtitle() const override { return subtitle; }
    std::vector<RenderScene> renderScenes() const override { return {}; }
};

class FakeLeaderboardUI final : public LeaderboardUIProvider {
public:
    // Starts out available; a case sets it to false before the window asks.
    bool available = true;
    bool isAvailable() const override { return available; }
    std::unique_ptr<QWidget> segment() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> boardControls() override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> joinPrompt() override { return std::make_unique<QWidget>(); }
    std::vector<RenderScene> renderScenes() const override { return {}; }
};

} // namespace stridelog::uitest
