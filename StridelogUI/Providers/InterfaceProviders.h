#pragma once
// The seams through which the shared interface module reaches features that
// live in the application: challenges (with badges and stamps), keyboard
// counting and the leaderboard. The application implements these classes and
// puts its providers into the ViewEnvironment of the views it hosts; nothing
// is there by default, and a view whose environment has no provider draws
// without that feature. Views come back as new widgets owned by the caller:
// a null pointer means there is nothing to show, an "empty view" is a widget
// that draws nothing. Providers cache nothing for the views: every call sees
// the provider's current answer.
//
// Main thread only.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Providers/KeyboardActions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace stridelog {

class RenderScene;
struct UIFixtures;
struct KeyboardTabModel;
struct ShareCardContext;
struct TodayModel;
class KeysTile;

// An opaque box around the application's challenge state. A provider
// recognises its own state by the object's exact class; a handle holding
// anything else counts as no handle.
class ChallengesHandle {
public:
    explicit ChallengesHandle(std::shared_ptr<QObject> base)
        : base_(std::move(base))
    {
    }

    const std::shared_ptr<QObject>& base() const { return base_; }
    void setBase(std::shared_ptr<QObject> base) { base_ = std::move(base); }

    // The state when it is exactly a State (not a subclass), else null.
    template <class State>
    State* state() const
    {
        return base_ && typeid(*base_) == typeid(State) ? static_cast<State*>(base_.get()) : nullptr;
    }

private:
    std::shared_ptr<QObject> base_;
};

enum class ChallengesString { sidebarTab, tabTitle, shareCard, badgeCard };

// A figure beside a sidebar entry: as shown, and as spoken.
struct SidebarValue {
    QString text; // "2.31 km"
    QString spoken; // "2.31 kilometers"
    bool operator==(const SidebarValue&) const = default;
};
enum class ChallengeSharePart { month, include, note };

CopyText copyText(ChallengesString text);

class ChallengesUIProvider {
public:
    virtual ~ChallengesUIProvider() = default;

    // The popover's strip, which follows the provider's state for as long as
    // it lives (a view keeps it and asks again only while it has none);
    // null: nothing to show.
    virtual std::unique_ptr<QWidget> popoverStrip() = 0;
    virtual std::unique_ptr<QWidget> page() = 0; // an empty widget without state
    virtual std::unique_ptr<QWidget> settingsRows() = 0;
    // `shareSheetState` is the share sheet's state object the row edits.
    virtual std::unique_ptr<QWidget> shareOptions(ChallengeSharePart part, QObject* shareSheetState) = 0;
    // The stamp card of the month, drawn for the format and appearance with
    // the chosen switches; null when the month has nothing to share.
    virtual std::unique_ptr<QWidget> stampCard(const MonthKey& month, const ShareCardContext& context,
        CardAppearance appearance, ShareCardFormat format, const ChallengeShareModel::Options& options)
        = 0;
    virtual std::vector<MonthKey> shareMonths() const = 0;
    virtual std::vector<QString> shareableBadgeIDs() const = 0;
    // The card of an earned badge; null when that badge cannot be shared.
    virtual std::unique_ptr<QWidget> badgeCard(const QString& badgeID, const ShareCardContext& context,
        CardAppearance appearance, ShareCardFormat format)
        = 0;
    virtual std::optional<ShareCardType> currentShareCard() const = 0;
    virtual bool isEnabled() const = 0;
    virtual std::unique_ptr<QWidget> segmentPicker() = 0;
    // The texts of ChallengesString, whatever the state.
    virtual CopyText text(ChallengesString which) const { return copyText(which); }
    virtual std::optional<SidebarValue> sidebarValue() const = 0;
    virtual std::optional<QString> toolbarSubtitle() const = 0;
    virtual QString sidebarSymbol() const { return QStringLiteral("mountain.2.fill"); }
    virtual std::vector<RenderScene> renderScenes() const = 0;
    // Calls `changed` on the main thread, for as long as `context` lives,
    // whenever the answers above may differ (the switch, the strip, the page,
    // the tab, the share cards); a view that keeps an answer asks again then.
    // Default: the answers never change.
    virtual void observe(QObject* context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
};

// The keyboard texts; the counted ones take the English singular at 1.
class KeyboardString {
public:
    enum class Case {
        menuBarSpoken, // text
        keyPressesSpoken, // count
        typedPagesApprox, // count
        typedPagesSpoken, // count
        unit, // count
        historySince, // text
        lifetimeSince, // text
        sidebarTab,
        tabTitle,
        settingsTab,
        settingsHeadline,
        settingsSubline,
        menuBarChoice,
        inputName,
        historyOffTitle,
        historyOffBody,
        recordName,
        recordOff,
        chartAxis,
        lifetimeOff,
        revokedNotice,
        secureInputNotice,
        widgetsMediumDetail,
    };

    static KeyboardString of(Case kind) { return KeyboardString(kind, {}, 0); }
    static KeyboardString menuBarSpoken(QString figure) { return KeyboardString(Case::menuBarSpoken, figure, 0); }
    static KeyboardString keyPressesSpoken(int64_t count) { return KeyboardString(Case::keyPressesSpoken, {}, count); }
    static KeyboardString typedPagesApprox(int64_t count) { return KeyboardString(Case::typedPagesApprox, {}, count); }
    static KeyboardString typedPagesSpoken(int64_t count) { return KeyboardString(Case::typedPagesSpoken, {}, count); }
    static KeyboardString unit(int64_t count) { return KeyboardString(Case::unit, {}, count); }
    static KeyboardString historySince(QString date) { return KeyboardString(Case::historySince, date, 0); }
    static KeyboardString lifetimeSince(QString date) { return KeyboardString(Case::lifetimeSince, date, 0); }

    Case kind() const { return kind_; }
    CopyText copyText() const;

    friend bool operator==(const KeyboardString&, const KeyboardString&) = default;

private:
    KeyboardString(Case kind, QString text, int64_t count)
        : kind_(kind)
        , text_(std::move(text))
        , count_(count)
    {
    }

    Case kind_;
    QString text_;
    int64_t count_;
};

class KeyboardUIProvider {
public:
    virtual ~KeyboardUIProvider() = default;

    virtual std::unique_ptr<QWidget> consentView(const ConsentContext& context) = 0;
    virtual std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel& model) = 0;
    virtual std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel& model) = 0;
    virtual std::unique_ptr<QWidget> keysTile(const KeysTile& tile) = 0;
    virtual std::unique_ptr<QWidget> todayKeysBox(const TodayModel& model) = 0;
    virtual CopyText text(const KeyboardString& which) const { return which.copyText(); }
    virtual QString sidebarSymbol() const { return QStringLiteral("keyboard"); }
    // The keyboard scenes of the render harness, drawn from `fixtures`.
    virtual std::vector<RenderScene> renderScenes(const UIFixtures& fixtures) const = 0;
};

enum class LeaderboardString { settingsTab, settingsHeadline, settingsSubline };

CopyText copyText(LeaderboardString text);

class LeaderboardUIProvider {
public:
    virtual ~LeaderboardUIProvider() = default;

    // True without a leaderboard state.
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<QWidget> segment() = 0; // an empty widget without state
    virtual std::unique_ptr<QWidget> boardControls() = 0; // null unless joined
    virtual std::unique_ptr<QWidget> settingsPane() = 0; // an empty widget without state
    virtual std::unique_ptr<QWidget> joinPrompt() = 0;
    virtual CopyText text(LeaderboardString which) const { return copyText(which); }
    virtual QString sidebarSymbol() const { return QStringLiteral("list.number"); }
    virtual std::vector<RenderScene> renderScenes() const = 0;
    // Calls `changed` whenever `isAvailable` may have changed, for as long as
    // `context` lives. A provider whose availability never changes calls
    // nothing.
    virtual void watchAvailability(QObject* context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
};

// The symbol of a settings pane served by a provider: the provider's, or
// "questionmark" when the provider is missing.
QString paneSymbol(const KeyboardUIProvider* provider);
QString paneSymbol(const LeaderboardUIProvider* provider);

} // namespace stridelog
