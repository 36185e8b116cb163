#include "ActivityModel/App/DeepLink.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using Tab = DeepLink::Tab;

struct LinkCase {
    const char* name;
    const char* url;
    std::optional<Tab> tab;
};

class DeepLinkParse : public testing::TestWithParam<LinkCase> { };

TEST_P(DeepLinkParse, FromText)
{
    const auto link = DeepLink::parse(QString::fromUtf8(GetParam().url));
    if (GetParam().tab) {
        ASSERT_TRUE(link.has_value()) << GetParam().url;
        EXPECT_EQ(link->tab(), *GetParam().tab);
    } else {
        EXPECT_FALSE(link.has_value()) << GetParam().url << " gave " << rawValue(link->tab()).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(DeepLink, DeepLinkParse,
    testing::Values(LinkCase { "noQueryMeansToday", "stridelog://open", Tab::today },
        LinkCase { "history", "stridelog://open?tab=history", Tab::history },
        LinkCase { "slashPath", "stridelog://open/?tab=history", Tab::history },
        LinkCase { "schemeAndHostAnyCase", "STRIDELOG://OPEN?tab=scroll", Tab::scroll },
        LinkCase { "percentEncodedValue", "stridelog://open?tab=%68eatmap", Tab::heatmap },
        LinkCase { "percentEncodedName", "stridelog://open?t%61b=lifetime", Tab::lifetime },
        LinkCase { "capitalItemName", "stridelog://open?Tab=scroll", std::nullopt },
        LinkCase { "capitalTab", "stridelog://open?tab=Scroll", std::nullopt },
        LinkCase { "unknownTab", "stridelog://open?tab=settings", std::nullopt },
        LinkCase { "twoItems", "stridelog://open?tab=today&tab=history", std::nullopt },
        LinkCase { "trailingAmpersand", "stridelog://open?tab=today&", std::nullopt },
        LinkCase { "otherItem", "stridelog://open?view=today", std::nullopt },
        LinkCase { "itemWithoutValue", "stridelog://open?tab", std::nullopt },
        LinkCase { "emptyValue", "stridelog://open?tab=", std::nullopt },
        LinkCase { "emptyQuery", "stridelog://open?", std::nullopt },
        LinkCase { "otherPath", "stridelog://open/today", std::nullopt },
        LinkCase { "fragment", "stridelog://open#top", std::nullopt },
        LinkCase { "port", "stridelog://open:80", std::nullopt },
        LinkCase { "user", "stridelog://me@open?tab=today", std::nullopt },
        LinkCase { "password", "stridelog://me:secret@open?tab=today", std::nullopt },
        LinkCase { "emptyUserInfo", "stridelog://@open?tab=history", std::nullopt },
        LinkCase { "emptyUserAndPassword", "stridelog://:@open?tab=history", std::nullopt },
        LinkCase { "passwordOnly", "stridelog://:secret@open?tab=history", std::nullopt },
        LinkCase { "otherHost", "stridelog://close?tab=today", std::nullopt },
        LinkCase { "otherScheme", "https://open?tab=today", std::nullopt },
        LinkCase { "lookalikeScheme", "stridelogs://open?tab=today", std::nullopt },
        LinkCase { "noHost", "stridelog:open?tab=today", std::nullopt },
        LinkCase { "emptyHost", "stridelog:///?tab=today", std::nullopt },
        LinkCase { "notAUrl", "stri delog://open", std::nullopt },
        LinkCase { "empty", "", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeepLink, EveryTabRoundTripsThroughItsUrl)
{
    for (const Tab tab : allCases<Tab>()) {
        const QUrl url = DeepLink::open(tab).url();
        EXPECT_EQ(url.toString(), QStringLiteral("stridelog://open?tab=") + rawValue(tab));
        EXPECT_EQ(DeepLink::parse(url), DeepLink::open(tab));
    }
    EXPECT_EQ(DeepLink::scheme(), QStringLiteral("stridelog"));
    EXPECT_EQ(allCases<Tab>().size(), 7u);
    EXPECT_EQ(allCases<Tab>()[2], Tab::heatmap);
}
