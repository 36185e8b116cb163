#pragma once
// The achievement card: the picture shared when a month's challenge is done.
// One month's stamp, tilted, with the challenge's name and final figure, the
// goal, the day it was done and the days to spare, on a 1080 × 1080 (square)
// or 1080 × 1920 (story) canvas in the month's colour, light or dark; a story
// card may add a strip of the year's stamps. The card shares its background,
// top line, stats and footer with the badge card (AchievementCard).
//
// The texts and layout rules are pure functions of the share model and the
// card context (tested apart); painting runs on the main thread and is a
// pure function of model, context and appearance, usable as the share-card
// renderer's painter.
#include "Stridelog/Badges/BadgeCardView.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"

#include <optional>
#include <vector>

namespace stridelog {

class StampCardView final : public EnvironmentWidget {
public:
    // The big figure split at the locale's decimal separator: the whole part
    // in primary text, the separator and one digit in the tint, the unit.
    struct BigFigure {
        QString whole;
        QString decimal; // empty: no decimal part
        QString unit;
        double size = 0; // S: the digits' size
        bool operator==(const BigFigure&) const = default;
    };

    // Where the title block and the stamp sit, by format.
    struct Layout {
        double height;
        double stampWidth;
        double rotation; // degrees, negative: counter-clockwise
        QPointF stampAt; // the unrotated stamp's top-left corner
        QRectF title; // its top and width
        bool centred;
        double statsTop;
        double footerTop;
    };
    static Layout layout(ShareCardFormat format);

    // One cell of the story card's year strip.
    struct MiniStamp {
        MonthKey month;
        QString challengeID;
        StampLook look;
        bool operator==(const MiniStamp&) const = default;
    };

    StampCardView(ChallengeShareModel model, ShareCardContext context, CardAppearance appearance,
        QWidget* parent = nullptr);

    // The ink of the card: the stamp's month tint.
    static HexColor ink(const MonthKey& month);
    static ChallengeFormat format(const ShareCardContext& context);
    // "No. 3" or "No. 3 · your 2nd stamp of 2027".
    static QString numberLine(const ChallengeShareModel& model, const ShareCardContext& context);
    // The challenge's name; empty when the catalogue has none.
    static QString nameText(const ChallengeShareModel& model, const ShareCardContext& context);
    static double nameSize(ShareCardFormat format, const QString& name);
    static BigFigure bigFigure(const ChallengeShareModel& model, const ShareCardContext& context);
    // Goal, Done and To spare.
    static std::vector<AchievementCard::StatItem> stats(const ChallengeShareModel& model, const ShareCardContext& context);
    // The collected entries of a year strip.
    static int64_t collectedCount(const std::vector<BadgeState>& states);
    // The strip's cell `index` (0-based): the stamp's own month always
    // collected; nothing when the month key cannot be made.
    static std::optional<MiniStamp> miniStamp(const StampShareModel& stamp, size_t index);
    static QString accessibilityText(const ChallengeShareModel& model, const ShareCardContext& context);

    // How much the title block's name and figure are shrunk, and how many
    // lines the name may take, so that the block ends above the stats.
    struct TitleFit {
        double name = 1;
        double figure = 1;
        int maxLines = 3;
        bool operator==(const TitleFit&) const = default;
    };
    static TitleFit titleFit(const ChallengeShareModel& model, const ShareCardContext& context);

    // `boxes`, when given, receives every text's box (and the stamps').
    static void paint(QPainter& painter, const ChallengeShareModel& model, const ShareCardContext& context,
        CardAppearance appearance, AchievementCard::TextBoxes* boxes = nullptr);

    const ChallengeShareModel& model() const { return model_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChallengeShareModel model_;
    ShareCardContext context_;
    CardAppearance appearance_;
};

} // namespace stridelog
