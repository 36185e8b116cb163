/*
 * Pins down how an application identifier becomes a file name suffix, and how a container path and
 * a suffix become the store folder and the snapshot file name. The suffix rules run from a table,
 * one named test per row, while paths, file names and constants have plain tests. Nothing here
 * touches the disk: strings go in and strings come out.
 */
#include "AppGroup/Locations/StridelogLocation.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace stridelog;

struct SuffixRow {
    const char* name;
    const char* identifier;
    const char* suffix;
};

class FileSuffix : public ::testing::TestWithParam<SuffixRow> {};

// One ".widgets" is taken off the end, then a remaining ".dev" end gives the suffix.
// "com.orvoworks.stridelog.dev.widgets" thus gives ".dev", but with ".widgets" twice the second
// one still hides ".dev" and the suffix is empty. Case counts, so ".DEV" gives nothing.
TEST_P(FileSuffix, FollowsTheIdentifiersEnd)
{
    EXPECT_EQ(StridelogLocation::fileSuffix(QString::fromUtf8(GetParam().identifier)), QString::fromUtf8(GetParam().suffix));
}

INSTANTIATE_TEST_SUITE_P(Table, FileSuffix,
    ::testing::Values(SuffixRow{"release", "com.orvoworks.stridelog", ""},
        SuffixRow{"releaseWidgets", "com.orvoworks.stridelog.widgets", ""},
        SuffixRow{"dev", "com.orvoworks.stridelog.dev", ".dev"},
        SuffixRow{"devWidgets", "com.orvoworks.stridelog.dev.widgets", ".dev"},
        SuffixRow{"widgetsTwiceRemovesOne", "com.orvoworks.stridelog.dev.widgets.widgets", ""},
        SuffixRow{"upperCaseDev", "com.orvoworks.stridelog.DEV", ""},
        SuffixRow{"devInTheMiddle", "com.orvoworks.stridelog.dev.extra", ""},
        SuffixRow{"bareDev", ".dev", ".dev"}, SuffixRow{"bareWidgetsDev", ".dev.widgets", ".dev"},
        SuffixRow{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StridelogLocation, StoreDirectoryIsTheContainerWithOneTrailingSeparator)
{
    EXPECT_EQ(StridelogLocation::storeDirectory(u"/C"), QStringLiteral("/C/"));
    EXPECT_EQ(StridelogLocation::storeDirectory(u"/C//"), QStringLiteral("/C/"));
    EXPECT_EQ(StridelogLocation::storeDirectory(u"/"), QStringLiteral("/"));
    EXPECT_EQ(StridelogLocation::storeDirectory(u"/home/a/.local/share/stridelog"),
        QStringLiteral("/home/a/.local/share/stridelog/"));
}

// The suffix goes between the stem and ".json" with no dot added, so "x" gives
// "widget-snapshotx.json"; a caller must pass the dot as part of it.
TEST(StridelogLocation, SnapshotFileNameTakesTheSuffixAsGiven)
{
    EXPECT_EQ(StridelogLocation::widgetSnapshotFileName(u""), QStringLiteral("widget-snapshot.json"));
    EXPECT_EQ(StridelogLocation::widgetSnapshotFileName(u".dev"), QStringLiteral("widget-snapshot.dev.json"));
    EXPECT_EQ(StridelogLocation::widgetSnapshotFileName(u"x"), QStringLiteral("widget-snapshotx.json"));
}

TEST(StridelogLocation, Constants)
{
    EXPECT_STREQ(StridelogLocation::appGroupInfoPlistKey, "StridelogAppGroup");
    EXPECT_STREQ(StridelogLocation::debugSuffix, ".dev");
    EXPECT_STREQ(OdometerCoreVersion::string, "0.1.0");
}

} // namespace
