// Which badge a sheet scene opens: the distance badge earned last (on an
// equal day the one earlier in the list stays), the closest unearned badge
// (nothing once every badge is earned), the first retroactive badge and the
// first earned secret one. A table of small progress lists, each a case
// where a wrong comparison, a missed filter or a walk in the wrong order
// picks another badge.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "Stridelog/Badges/BadgeRenderScenes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace stridelog {
// A namespace of its own: the unity build puts this file beside other badge
// tests with table structs of the same names.
namespace sheet_pick_rules {
namespace {

using Pick = BadgeRenderScenes::SheetPick;

struct Badge {
    const char* id;
    BadgeCategory category = BadgeCategory::distance;
    const char* earnedDay = nullptr; // none: not earned
    double fraction = 0;
    BadgeTier tier = BadgeTier::spark;
    bool secret = false;
    bool hidden = false;
    bool retroactive = false;
};

struct SheetPickRuleCase {
    const char* name;
    Pick pick;
    std::vector<Badge> badges;
    const char* expected; // nullptr: no badge
};

BadgeProgress progress(const Badge& b)
{
    BadgeProgress p;
    p.id = QString::fromLatin1(b.id);
    if (const std::optional<BadgeDefinition> known = BadgeCatalog::definition(p.id))
        p.definition = *known;
    p.definition.id = p.id;
    p.definition.category = b.category;
    p.definition.tier = b.tier;
    p.definition.secret = b.secret;
    p.fraction = b.fraction;
    p.isHidden = b.hidden;
    if (b.earnedDay) {
        p.fraction = 1;
        p.earned = BadgeResult { p.id, b.category, *DayKey::fromString(QString::fromLatin1(b.earnedDay)), 1,
            b.retroactive, true };
    }
    return p;
}

// Two catalogue badges of the same tier, the first earlier in the
// catalogue than the second.
std::pair<QString, QString> catalogueTwins()
{
    const std::vector<BadgeDefinition>& all = BadgeCatalog::bundled();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i].tier == all[j].tier && !all[i].secret && !all[j].secret)
                return { all[i].id, all[j].id };
    return {};
}

const auto C = BadgeCategory::clicks;
const auto D = BadgeCategory::distance;

std::vector<SheetPickRuleCase> cases()
{
    return {
        // The distance badge earned last.
        { "latest day wins wherever it stands", Pick::newestDistance,
            { { "d1", D, "2026-03-01" }, { "d2", D, "2026-05-02" }, { "d3", D, "2026-04-01" } }, "d2" },
        { "equal days keep the earlier in the list", Pick::newestDistance,
            { { "a", D, "2026-05-02" }, { "b", D, "2026-05-02" } }, "a" },
        { "equal days keep the earlier, the other way round", Pick::newestDistance,
            { { "b", D, "2026-05-02" }, { "a", D, "2026-05-02" } }, "b" },
        { "a later tie after a strictly later day does not replace it", Pick::newestDistance,
            { { "a", D, "2026-04-01" }, { "b", D, "2026-06-01" }, { "c", D, "2026-06-01" } }, "b" },
        { "days compare across a month's end", Pick::newestDistance,
            { { "sep", D, "2026-09-30" }, { "oct", D, "2026-10-01" } }, "oct" },
        { "a later badge of another category is passed over", Pick::newestDistance,
            { { "d", D, "2026-03-01" }, { "c", C, "2026-06-01" } }, "d" },
        { "an unearned distance badge is passed over", Pick::newestDistance,
            { { "d", D, "2026-03-01" }, { "near", D, nullptr, 0.99 } }, "d" },
        { "no earned distance badge gives none", Pick::newestDistance,
            { { "c", C, "2026-06-01" }, { "near", D, nullptr, 0.99 } }, nullptr },
        { "an empty list gives none", Pick::newestDistance, {}, nullptr },

        // The unearned badge nearest to done.
        { "every badge earned gives none", Pick::closest,
            { { "a", D, "2026-03-01" }, { "b", C, "2026-04-01" } }, nullptr },
        { "an empty list gives no closest badge", Pick::closest, {}, nullptr },
        { "the greatest fraction first", Pick::closest,
            { { "low", D, nullptr, 0.5 }, { "high", C, nullptr, 0.8 }, { "mid", D, nullptr, 0.7 } }, "high" },
        { "an earned badge never counts as closest", Pick::closest,
            { { "done", D, "2026-03-01" }, { "open", D, nullptr, 0.2 } }, "open" },
        { "equal fractions: the lower tier first", Pick::closest,
            { { "steady", D, nullptr, 0.5, BadgeTier::steady }, { "spark", D, nullptr, 0.5, BadgeTier::spark } },
            "spark" },
        { "hidden and secret badges are left out", Pick::closest,
            { { "hidden", D, nullptr, 0.95, BadgeTier::spark, true, true }, { "secret", D, nullptr, 0.9, BadgeTier::spark, true },
                { "plain", D, nullptr, 0.1 } },
            "plain" },
        { "only hidden and secret left gives none", Pick::closest,
            { { "hidden", D, nullptr, 0.95, BadgeTier::spark, true, true }, { "secret", D, nullptr, 0.9, BadgeTier::spark, true },
                { "done", D, "2026-03-01" } },
            nullptr },

        // The first badge earned from earlier totals.
        { "the first retroactive one", Pick::retroactive,
            { { "plain", D, "2026-01-01" }, { "retroA", C, "2026-02-01", 0, BadgeTier::spark, false, false, true },
                { "retroB", D, "2026-01-01", 0, BadgeTier::spark, false, false, true } },
            "retroA" },
        { "no retroactive badge gives none", Pick::retroactive,
            { { "plain", D, "2026-01-01" }, { "open", D, nullptr, 0.4 } }, nullptr },

        // The first earned secret badge.
        { "an unearned secret badge is passed over", Pick::secret,
            { { "locked", D, nullptr, 0.9, BadgeTier::spark, true }, { "found", C, "2026-02-01", 0, BadgeTier::spark, true },
                { "found2", D, "2026-01-01", 0, BadgeTier::spark, true } },
            "found" },
        { "earned badges that are not secret give none", Pick::secret,
            { { "plain", D, "2026-01-01" }, { "locked", D, nullptr, 0.9, BadgeTier::spark, true } }, nullptr },
    };
}

TEST(BadgeSheetPickTest, EachRuleChoosesItsBadge)
{
    for (const SheetPickRuleCase& c : cases()) {
        std::vector<BadgeProgress> list;
        for (const Badge& b : c.badges)
            list.push_back(progress(b));
        const std::optional<QString> id = BadgeRenderScenes::badgeID(c.pick, list);
        if (c.expected)
            EXPECT_EQ(id.value_or(QStringLiteral("<none>")).toStdString(), std::string(c.expected)) << c.name;
        else
            EXPECT_FALSE(id.has_value()) << c.name << ": picked " << id.value_or(QString()).toStdString();
    }
}

// Equal fractions and tiers: the badge earlier in the catalogue comes first,
// whichever comes first in the list.
TEST(BadgeSheetPickTest, ClosestTiesGoByCataloguePosition)
{
    const auto [first, second] = catalogueTwins();
    ASSERT_FALSE(first.isEmpty());
    for (const bool reversed : { false, true }) {
        std::vector<BadgeProgress> list;
        for (const QString& id : { first, second }) {
            BadgeProgress p;
            p.id = id;
            p.definition = *BadgeCatalog::definition(id);
            p.fraction = 0.5;
            list.push_back(p);
        }
        if (reversed)
            std::swap(list[0], list[1]);
        EXPECT_EQ(BadgeRenderScenes::badgeID(Pick::closest, list), std::optional<QString>(first)) << "reversed " << reversed;
    }
}

} // namespace
} // namespace sheet_pick_rules
} // namespace stridelog
