/*
 * Checks the conversation model and the decoding of server answers without any network.
 * Conversations are filled in by hand, then asked for their unread count and preview or sent
 * through the stored JSON form and back. Damaged copies of that form show which faults are refused
 * and which are tolerated. The last test gives answer texts to the decoders of ORVConversationAPI,
 * which read either spelling of a key but insist on required fields and on times written as text.
 */
#include "ORVCoreKit/Feedback/ORVConversation.h"
#include "ORVCoreKit/Feedback/ORVConversationAPI.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using Author = ORVConversationMessage::Author;

namespace {

const Instant kT = Instant::fromUnix(1709812800);

ORVConversationMessage msg(qint64 seq, Author author, const QString& body = QStringLiteral("x"))
{
    return { seq, author, body, kT, {} };
}

TEST(ORVConversation, UnreadCountPrefersKnownTeamMessages)
{
    ORVConversation c;
    // With no messages loaded, the count has to come from the two sequence numbers alone.
    c.latestTeamSeq = 3;
    c.userReadSeq = 2;
    EXPECT_EQ(c.unreadCount(), 1);
    c.userReadSeq = 3;
    EXPECT_EQ(c.unreadCount(), 0);
    c.messages = { msg(3, Author::team), msg(4, Author::team), msg(5, Author::team), msg(6, Author::user) };
    // A deliberately wrong number: once messages are loaded they are counted themselves, and this
    // value no longer has a say. The user's own message with number 6 is not counted either.
    c.latestTeamSeq = 99;
    EXPECT_EQ(c.unreadCount(), 2); // seq 3 is read, 4 and 5 are not
}

TEST(ORVConversation, PreviewIsTheFirstLineOfTheFirstMessage)
{
    ORVConversation c;
    EXPECT_EQ(c.preview(), QString());
    // The message in first place is used, although the second has the lower sequence number. Its
    // leading empty lines are skipped.
    c.messages = { msg(5, Author::user, QStringLiteral("\n\nFirst line\nSecond line")), msg(1, Author::team, QStringLiteral("older")) };
    EXPECT_EQ(c.preview(), QStringLiteral("First line"));
    c.messages = { msg(0, Author::user, QStringLiteral("\n\n")) };
    // With no line that holds any text, the body is returned whole and not as an empty preview.
    EXPECT_EQ(c.preview(), QStringLiteral("\n\n"));
    c.messages = { msg(0, Author::user, QStringLiteral("a\r\nb")) };
    EXPECT_EQ(c.preview(), QStringLiteral("a\r\nb")); // a CR LF is one character here: no split
}

TEST(ORVConversation, StoredFormRoundTripsAndRefusesDamage)
{
    ORVConversation c;
    c.id = QStringLiteral("c1");
    c.category = QStringLiteral("bug");
    c.createdAt = kT;
    c.lastActivityAt = kT;
    c.messages = { { 0, Author::user, QStringLiteral("hi"), kT, { { QStringLiteral("a.png"), QStringLiteral("image/png"), 5, std::nullopt } } } };
    c.pending = { { QUuid::createUuid(), QStringLiteral("reply"), kT, true } };
    c.status = ORVConversation::Status::answered;
    const nlohmann::json stored = ORVConversation::listToJSON({ c });
    // Going through encoded text, and not just the JSON value, also covers what encoding and
    // parsing could change.
    EXPECT_EQ(ORVConversation::listFromJSON(*ORVJSON::parse(ORVJSON::encode(stored))), QList<ORVConversation> { c });
    // An absent type is left out of the stored form. Reading accepts null for it as well, as the
    // last check shows.
    EXPECT_FALSE(stored[0]["messages"][0]["attachments"][0].contains("type"));
    // The stored identifier is in upper case and without braces.
    EXPECT_EQ(QString::fromStdString(stored[0]["pending"][0]["id"].get<std::string>()),
        c.pending[0].id.toString(QUuid::WithoutBraces).toUpper());

    // The damage is done to a fresh copy of the good form, so a refusal can have no other cause.
    // An unknown status and a missing "gone" key both fail the whole list and not just the one
    // conversation.
    nlohmann::json badStatus = stored;
    badStatus[0]["status"] = "waiting";
    EXPECT_THROW(ORVConversation::listFromJSON(badStatus), ORVDecodingError);
    nlohmann::json missing = stored;
    missing[0].erase("gone");
    EXPECT_THROW(ORVConversation::listFromJSON(missing), ORVDecodingError);
    nlohmann::json nullType = stored;
    nullType[0]["messages"][0]["attachments"][0]["type"] = nullptr;
    EXPECT_EQ(ORVConversation::listFromJSON(nullType)[0].messages[0].attachments[0].type, std::nullopt);
}

TEST(ORVConversation, AttachmentDescriptions)
{
    const auto png = ORVReport::Attachment::data(QStringLiteral("a.png"), ORVReport::Attachment::Kind::screenshot, QByteArray(5, 'x'), QStringLiteral("image/png"));
    const auto info = ORVConversationMessage::AttachmentInfo::from(png);
    // The size is that of the decoded data: 5 bytes, where the base64 text takes 8 characters.
    // Content that cannot be decoded counts as 0.
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.type, QStringLiteral("screenshot"));
    EXPECT_TRUE(info.isImage());
    auto broken = png;
    broken.content = QStringLiteral("!!not base64");
    EXPECT_EQ(ORVConversationMessage::AttachmentInfo::from(broken).size, 0);
    const auto text = ORVReport::Attachment::text(QStringLiteral("n.txt"), ORVReport::Attachment::Kind::text, QStringLiteral("caf\u00E9!"), QStringLiteral("text/plain"));
    // Text is measured in UTF-8 bytes. The five characters take 6, because the accented letter
    // needs two.
    EXPECT_EQ(ORVConversationMessage::AttachmentInfo::from(text).size, 6);
    // The comparison is case-sensitive, so a capital letter in the content type is enough to fail
    // it.
    EXPECT_FALSE((ORVConversationMessage::AttachmentInfo { {}, QStringLiteral("Image/png"), 0, {} }).isImage());
}

TEST(ORVConversationAPI, AnswersDecodeWithEitherKeyForm)
{
    // One answer mixes both spellings, "latestSeq" beside "latest_team_seq", and a null for the
    // optional field reads as absent.
    const auto summary = ORVConversationAPI::summaryFromJSON(*ORVJSON::parse(
        R"({"id":"c1","latestSeq":4,"latest_team_seq":3,"user_read_seq":2,"status":"answered","last_activity_at":"2024-03-07T12:00:00.5Z","diagnostics_requested":null})"));
    EXPECT_EQ(summary.latestSeq, 4);
    EXPECT_EQ(summary.diagnosticsRequested, std::nullopt);
    // "user_read_seq" is missing here. The decoder throws and does not assume 0, which would make
    // read messages look unread.
    EXPECT_THROW(ORVConversationAPI::summaryFromJSON(*ORVJSON::parse(
                     R"({"id":"c1","latest_seq":4,"latest_team_seq":3,"status":"open","last_activity_at":"2024-03-07T12:00:00Z"})")),
        ORVDecodingError);
    EXPECT_THROW(ORVConversationAPI::summaryFromJSON(*ORVJSON::parse(
                     R"({"id":"c1","latest_seq":4,"latest_team_seq":3,"user_read_seq":1,"status":"open","last_activity_at":1709812800})")),
        ORVDecodingError);
    const auto thread = ORVConversationAPI::threadFromJSON(*ORVJSON::parse(
        R"({"id":"c1","latest_seq":1,"latest_team_seq":1,"user_read_seq":0,"status":"open","last_activity_at":"2024-03-07T12:00:00Z",
            "messages":[{"seq":1,"author":"team","body":"b","created_at":"2024-03-07T12:00:00Z"}]})"));
    // A message without the key keeps "no attachments given" apart from an empty list.
    EXPECT_EQ(thread.messages[0].attachments, std::nullopt);
}

} // namespace
