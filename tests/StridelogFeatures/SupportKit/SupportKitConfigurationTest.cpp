/*
 * Covers the rules that decide what may be sent and shown for support: whether an ingest key is
 * usable, what the shipped configuration holds, how consent switches map to stored choices, and
 * how feedback state, badge and synchronisation counts are worked out. Key rows run through one
 * parameterised test. The configuration, consent and synchronisation cases change a local value
 * step by step, so the order of their lines matters.
 */
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// One key and the verdict expected for it. The name becomes the suffix of the test name, so it has
// to be unique and made of letters, digits and underscores.
struct KeyRow {
    const char* name;
    QString key;
    bool configured;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class IngestKeys : public ::testing::TestWithParam<KeyRow> { };

TEST_P(IngestKeys, AreUsableOnlyInTheDocumentedForm)
{
    EXPECT_EQ(DiagnosticsAvailability::isConfigured(GetParam().key), GetParam().configured);
}

const QString realKey = QStringLiteral("orv_pk_0123456789abcdefABCDEF0123456789");

// A usable key has the exact lower-case prefix, at least one character after it and no NOT_SET
// marker. So orv_pk_ alone fails while orv_pk_x passes, and the STAGING row fails although it
// equals neither built-in placeholder.
INSTANTIATE_TEST_SUITE_P(Rows, IngestKeys,
    ::testing::Values(KeyRow { "empty", QString(), false },
        KeyRow { "barePrefix", QStringLiteral("orv_pk_"), false },
        KeyRow { "testPlaceholder", QStringLiteral("orv_pk_TEST_KEY_NOT_SET"), false },
        KeyRow { "livePlaceholder", QStringLiteral("orv_pk_LIVE_KEY_NOT_SET"), false },
        KeyRow { "anyNotSet", QStringLiteral("orv_pk_STAGING_NOT_SET"), false },
        KeyRow { "prefixOffByOneLetter", QStringLiteral("orw_pk_0123456789abcdefABCDEF0123456789"), false },
        KeyRow { "prefixInOtherCase", QStringLiteral("ORV_PK_0123456789abcdefABCDEF0123456789"), false },
        KeyRow { "documentedForm", realKey, true },
        KeyRow { "oneCharacterAfterPrefix", QStringLiteral("orv_pk_x"), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupportKitConfiguration, PlaceholdersAreTwentyThreeCharacters)
{
    // The prefix has 7 characters and 32 follow it, which makes 39, well apart from the
    // placeholders at 23.
    EXPECT_EQ(realKey.size(), 39);
    EXPECT_EQ(DiagnosticsAvailability::testIngestKeyPlaceholder.size(), 23);
    EXPECT_EQ(DiagnosticsAvailability::liveIngestKeyPlaceholder.size(), 23);
}

TEST(SupportKitConfiguration, DefaultBuildCarriesNoKeyAndStaysOff)
{
    // The test build is configured without STRIDELOG_INGEST_KEY.
    EXPECT_FALSE(DiagnosticsAvailability::isConfigured(DiagnosticsAvailability::buildIngestKey()));
}

TEST(SupportKitConfiguration, ShippedValue)
{
    const StridelogCoreConfiguration& c = StridelogCoreConfiguration::shipped();
    // Equal addresses show that shipped() hands out one shared object, so the reference stays
    // valid through the test.
    EXPECT_EQ(&c, &StridelogCoreConfiguration::shipped());
    EXPECT_EQ(c.app, QStringLiteral("stridelog"));
    EXPECT_EQ(c.processDisplayNames, QStringList { QStringLiteral("Stridelog") });
    EXPECT_EQ(c.privacyPolicyURL.scheme(), QStringLiteral("https"));
    EXPECT_EQ(c.privacyPolicyURL.path(), QStringLiteral("/privacy"));
    EXPECT_EQ(c.crashReports, StridelogCoreConfiguration::CrashReportConsent::ask);
    EXPECT_TRUE(c.errors);
    EXPECT_TRUE(c.usage);
    EXPECT_FALSE(c.remoteConfigEnabled);
    EXPECT_TRUE(c.messagesEnabled);
    EXPECT_TRUE(c.telemetryEnabled);
    EXPECT_EQ(c.telemetrySchemaResource, QStringLiteral("orv-schema"));
    using FC = StridelogCoreConfiguration::FeedbackCategory;
    EXPECT_EQ(c.feedbackCategories, (QList<FC> { FC::feedback, FC::problem, FC::idea }));
    EXPECT_FALSE(c.feedbackIncludesDiagnosticsByDefault);
    EXPECT_TRUE(c.feedbackAllowsAttachments);
    EXPECT_TRUE(c.feedbackConversations);
    EXPECT_EQ(c.loggingMinimumLevel, StridelogCoreConfiguration::LogLevel::info);
    // This set is worked out from the settings rather than stored; the changed copy below shows
    // which setting the names depend on.
    EXPECT_EQ(c.reachableKitEvents(),
        (QSet<QString> { QStringLiteral("orv_feedback_sent"), QStringLiteral("orv_message_shown"),
            QStringLiteral("orv_message_action"), QStringLiteral("orv_survey_shown"),
            QStringLiteral("orv_survey_answered"), QStringLiteral("orv_update_prompt") }));

    StridelogCoreConfiguration quiet = c;
    quiet.messagesEnabled = false;
    // Switching messages off removes the message, survey and update events together. The feedback
    // event stays until the category list is empty as well.
    EXPECT_EQ(quiet.reachableKitEvents(), QSet<QString> { QStringLiteral("orv_feedback_sent") });
    quiet.feedbackCategories.clear();
    EXPECT_TRUE(quiet.reachableKitEvents().isEmpty());
    EXPECT_EQ(fromRawValue<StridelogCoreConfiguration::LogLevel>(u"Info"), std::nullopt);
}

TEST(DiagnosticsConsent, SwitchesAndDefaults)
{
    using CRC = StridelogCoreConfiguration::CrashReportConsent;
    EXPECT_EQ(DiagnosticsConsent::shippedDefaults(), (DiagnosticsConsent { CRC::ask, true, true }));

    DiagnosticsConsent consent { CRC::never, false, false };
    EXPECT_FALSE(consent.sendsWithoutAsking());
    EXPECT_FALSE(consent.crashSwitchIsOn());
    // Both never and ask show the switch as off, so setting it to off is not a no-op here: it
    // turns never into ask.
    consent.setCrashSwitchIsOn(false);
    EXPECT_EQ(consent.crashReports, CRC::ask) << "switching off asks again, never 'never'";
    consent.setCrashSwitchIsOn(true);
    EXPECT_EQ(consent.crashReports, CRC::always);
    EXPECT_TRUE(consent.sendsWithoutAsking());
    // Crash reports go back to ask first, so usage alone makes the next check true: one open
    // channel is enough.
    consent.setCrashSwitchIsOn(false);
    consent.setUsageSwitchIsOn(true);
    EXPECT_TRUE(consent.sendsWithoutAsking());
    EXPECT_TRUE(consent.usage);
}

TEST(FeedbackAvailability, ResolveAndWhatEachStateShows)
{
    using FA = FeedbackAvailability;
    namespace R = FeedbackAvailabilityRules;
    // With the first argument false, the third picks preview or unconfigured. With it true, the
    // second picks notRunning or ready.
    EXPECT_EQ(R::resolve(false, true, true), FA::preview);
    EXPECT_EQ(R::resolve(false, true, false), FA::unconfigured);
    EXPECT_EQ(R::resolve(true, false, false), FA::notRunning);
    EXPECT_EQ(R::resolve(true, true, false), FA::ready);
    for (FA state : allCases<FA>()) {
        SCOPED_TRACE(rawValue(state).toStdString());
        // Ready and preview share the conversations and the toolbar item, while the privacy
        // options need ready. Looping over the enum's cases brings a newly added state under the
        // same rule.
        const bool shows = state == FA::ready || state == FA::preview;
        EXPECT_EQ(R::showsConversations(state), shows);
        EXPECT_EQ(R::showsPrivacyToolbarItem(state), shows);
        EXPECT_EQ(R::offersPrivacyOptions(state), state == FA::ready);
    }
    EXPECT_EQ(DiagnosticsAvailability::controls(true), (DiagnosticsAvailability::Controls { true, true, true, true }));
    EXPECT_EQ(DiagnosticsAvailability::controls(false), DiagnosticsAvailability::Controls {});
}

TEST(FeedbackBadge, CountsLiveThreadsAndCapsTheLabel)
{
    // The thread flagged true is left out, and a negative count adds nothing: 3 + 0 = 3, where a
    // plain sum of the unflagged threads would give 1.
    EXPECT_EQ(FeedbackBadge::count({ { 3, false }, { -2, false }, { 5, true } }), 3);
    EXPECT_EQ(FeedbackBadge::count({}), 0);
    EXPECT_EQ(FeedbackBadge::label(0), std::nullopt);
    EXPECT_EQ(FeedbackBadge::label(-4), std::nullopt);
    EXPECT_EQ(FeedbackBadge::label(1), QStringLiteral("1"));
    EXPECT_EQ(FeedbackBadge::label(99), QStringLiteral("99"));
    // The cap begins above 99: 99 is printed as it is, and 100 is the first to read 99+.
    EXPECT_EQ(FeedbackBadge::label(100), QStringLiteral("99+"));
    EXPECT_EQ(FeedbackBadge::label(5000), QStringLiteral("99+"));
}

TEST(FeedbackSyncPolicy, CountsSynchronisations)
{
    const FeedbackSyncPolicy shipped = FeedbackSyncPolicy::shipped();
    EXPECT_TRUE(shipped.stopsKitLoop());
    EXPECT_EQ(shipped.syncs(true, { 150.0 }), 4); // 1 visit + 2 intervals + 1 at launch
    EXPECT_EQ(shipped.syncs(false, { 150.0 }), 0);
    EXPECT_EQ(shipped.syncs(true, {}), 1);
    // A visit counts once on opening, even with a zero or negative length, and 59.9 completes no
    // interval: 3 visits + 0 intervals + 1 at launch = 4.
    EXPECT_EQ(shipped.syncs(true, { 0.0, -5.0, 59.9 }), 4);

    FeedbackSyncPolicy odd = shipped;
    odd.checksAtLaunch = -3;
    odd.pageOpenInterval = 0;
    // The negative launch count is taken as zero and a zero interval adds no repeats, so only the
    // visit is left: 1 + 0 + 0.
    EXPECT_EQ(odd.syncs(true, { 600.0 }), 1);
}

} // namespace
