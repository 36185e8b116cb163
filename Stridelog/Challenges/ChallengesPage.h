#pragma once
// The Challenges page of the main window and its segment picker. The page
// shows one segment, chosen by the state's tab: the badges, this month's
// challenge, or the leaderboard (while a leaderboard provider says it is
// available); it tells the wiring when it comes on screen and when the
// badges segment shows, and falls back to the badges segment when the
// leaderboard goes. The segments' own views come with the badge screens and
// the monthly challenge views; until then each segment shows a plain
// summary of its model.
//
// Main thread.
#include <QPointer>
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Badges/BadgesPageModel.h"
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace stridelog {

class ChallengesScreenState;
enum class ChallengesTab;

class ChallengesPage final : public EnvironmentWidget {
public:
    explicit ChallengesPage(std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);

    // The leaderboard segment can show.
    bool leaderboardAvailable() const;

    // No width of its own to ask for: the window's column decides it, and
    // the height follows from it. A column narrower than the segments'
    // natural minimum (the board beside the player's card at the window's
    // smallest) would otherwise have the page's height measured at that
    // wider minimum, with fewer wrapped lines, and its cards' headers
    // squeezed to make up the difference.
    QSize minimumSizeHint() const override;

protected:
    void environmentChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    // What of the environment the page and its segments are built from. An
    // environment told again unchanged (every frame above the page passes
    // its own on) leaves the page as it is.
    struct Shown {
        ColorScheme colorScheme = ColorScheme::light;
        DisplayPreferences displayPreferences;
        Localizer localizer = Localizer::defaults();
        RenderMode renderMode = RenderMode::live;
        bool showsFocusRing = false;
        const void* router = nullptr;
        Locale locale;
        Calendar calendar;
        std::optional<QColor> accentColor;
        orv::ORVTheme kitTheme;
        const void* challengesUI = nullptr;
        const void* keyboardUI = nullptr;
        const void* leaderboardUI = nullptr;
        bool leaderboardAvailable = false;

        static Shown of(const ViewEnvironment& env);
        bool operator==(const Shown& other) const;
    };

    // What the shown segment is built from, kept in the terms it shows
    // them (figures as written, shares of a bar to a thousandth).
    struct Content {
        enum class Segment { none, badges, month, board };
        Segment segment = Segment::none;
        Units units = Units::metric;
        std::optional<BadgesPageModel> badges;
        std::optional<ChallengesPageModel> page;
        std::vector<QString> texts;
        bool road = false;
        std::optional<int64_t> stampSheetYear;
        bool operator==(const Content&) const = default;
    };

    void rebuild();
    // A new model of the segment `changed`: the segment is made again only
    // when what it shows differs; otherwise the month's road takes the new
    // popover in place.
    void follow(Content::Segment changed);
    Content::Segment segmentOf() const;
    std::shared_ptr<const Content> contentOf() const;
    void tabChanged();
    void revealStampSheet();
    // Follows the availability of the environment's leaderboard.
    void watchLeaderboard();
    void leaderboardAvailabilityChanged();

    std::shared_ptr<ChallengesScreenState> state_;
    QVBoxLayout* layout_;
    std::optional<Shown> builtFor_;
    std::shared_ptr<const Content> builtContent_;
    bool appeared_ = false;
    // The leaderboard segment shown, and the provider it came from: it follows
    // its own screen state, so the month's and badges' changes leave it be.
    QPointer<QWidget> segment_;
    const void* segmentProvider_ = nullptr;
    const void* watched_ = nullptr;
};

class ChallengesSegmentPicker final : public EnvironmentWidget {
public:
    explicit ChallengesSegmentPicker(std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);

protected:
    void environmentChanged() override;

private:
    void rebuild();
    void watchLeaderboard();

    std::shared_ptr<ChallengesScreenState> state_;
    const void* watched_ = nullptr;
};

} // namespace stridelog
