// Typed settings over a real INI file: defaults, round trips through a second
// store instance, and every kind of bad entry another tool (or an older
// version, or a damaged disk) may leave in the file.
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "Platform/Places.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace stridelog;

namespace {

// A file that cannot be opened reads as an empty text. A test that a text is absent should
// therefore first make sure that the file was there with it.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // ASSERT needs a function returning void, and a failure leaves only this helper, not the test
    // that called it. The QFile closes on return, so the bytes are written before a store opens
    // the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// Takes the base class, so the same list serves the memory store, the file store and a store over
// a damaged file. A changed default in the catalogue has to be changed here as well.
void expectCatalogueDefaults(const SettingsStore& store)
{
    // An optional key without an entry gives nullopt, which keeps "never chosen" apart from each
    // real choice. SettingsDefaults::resolvedUnits depends on this to fall back to the locale.
    EXPECT_EQ(store.value(SettingKeys::units), std::nullopt);
    EXPECT_EQ(store.value(SettingKeys::menuBarText), MenuBarChoice::distance);
    // One of the keys whose default is true. A store that answered false for a missing Boolean
    // would fail here while passing the lines around it that expect false.
    EXPECT_TRUE(store.value(SettingKeys::menuBarShortNumbers));
    EXPECT_FALSE(store.value(SettingKeys::showInDock));
    EXPECT_FALSE(store.value(SettingKeys::launchAtLoginIntent));
    EXPECT_FALSE(store.value(SettingKeys::keyboardCountingEnabled));
    EXPECT_EQ(store.value(SettingKeys::pause), PauseState::none());
    EXPECT_FALSE(store.value(SettingKeys::onboardingCompleted));
    EXPECT_FALSE(store.value(SettingKeys::corruptionNoticeShown));
    EXPECT_FALSE(store.value(SettingKeys::menuBarHintShown));
    EXPECT_TRUE(store.value(SettingKeys::welcomeSoundOn));
    EXPECT_EQ(store.value(SettingKeys::keyboardCountingSince), std::nullopt);
    EXPECT_FALSE(store.value(SettingKeys::hasLaunchedBefore));
    EXPECT_FALSE(store.value(SettingKeys::loginHintShown));
    EXPECT_EQ(store.value(SettingKeys::weekStartsOn), std::nullopt);
    EXPECT_EQ(store.value(SettingKeys::appLanguage), std::nullopt);
    EXPECT_TRUE(store.value(SettingKeys::challengesEnabled));
    EXPECT_FALSE(store.value(SettingKeys::challengeNotifications));
    EXPECT_EQ(store.value(SettingKeys::challengeNotificationsSent), QStringList());
    EXPECT_EQ(store.value(SettingKeys::leaderboardLastPostAt), std::nullopt);
    EXPECT_EQ(store.value(SettingKeys::leaderboardLastPosted), std::nullopt);
    EXPECT_FALSE(store.value(SettingKeys::leaderboardPercentileOnCards));
    EXPECT_FALSE(store.value(SettingKeys::leaderboardMigratedNoteShown));
}

TEST(SettingsStore, FreshStoresYieldEveryDefault)
{
    InMemorySettingsStore memory;
    expectCatalogueDefaults(memory);

    test::TempDir dir;
    const UserDefaultsSettingsStore file = UserDefaultsSettingsStore::atFile(dir.file(QStringLiteral("s.conf")));
    expectCatalogueDefaults(file);
    // Comes after all the reads, so a read that created the file would be caught.
    EXPECT_FALSE(QFileInfo::exists(file.filePath())) << "reading must not create the file";
}

// A named pipe where the settings file belongs would hold QSettings' open
// until someone writes into it: it is never opened, reads give the defaults
// and values set meanwhile are kept for the process.
TEST(SettingsStore, APipeInTheFilesPlaceIsNeverOpened)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("s.conf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    UserDefaultsSettingsStore file = UserDefaultsSettingsStore::atFile(path);
    // A store that opened the pipe would hang here rather than fail, since nobody writes into it.
    expectCatalogueDefaults(file);
    file.setStoredValue(SettingsValue::string(QStringLiteral("imperial")), QStringLiteral("unitsChoice"));
    // Nothing can have reached the disk through the pipe, so this answer comes from memory.
    EXPECT_EQ(file.storedText(QStringLiteral("unitsChoice")), QStringLiteral("imperial"));
    struct stat st {};
    // lstat examines the name without opening the pipe, so the check itself cannot block.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
}

TEST(SettingsStore, AllNamesListsTheCatalogueOnceInOrder)
{
    const QStringList& names = SettingKeys::allNames();
    ASSERT_EQ(names.size(), 25);
    // The size check above finds a missing or added name, and the set finds one listed twice, as
    // duplicates would shrink it below 25. The fixed positions that follow pin the order: a key
    // inserted in the middle shifts those after it and needs them updated.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 25);
    EXPECT_EQ(names.first(), QStringLiteral("units"));
    EXPECT_EQ(names.at(15), QStringLiteral("appLanguage"));
    EXPECT_EQ(names.at(16), QStringLiteral("challengesEnabled"));
    EXPECT_EQ(names.at(19), QStringLiteral("challengePersonalGoal"));
    EXPECT_EQ(names.at(23), QStringLiteral("leaderboardMigratedNoteShown"));
    EXPECT_EQ(names.last(), QStringLiteral("leaderboardLeaving"));
}

// Written through one store, read back through a fresh one over the same file,
// and the entry's text in the file is the readable form.
TEST(SettingsStore, ValuesRoundTripThroughTheFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("stridelog.conf"));
    UserDefaultsSettingsStore writer = UserDefaultsSettingsStore::atFile(path);

    const PauseState pause = PauseState::until(Instant(760000000.5), PauseIntent::untilTomorrow);
    // Instant's number counts seconds from the start of 2001 in UTC, unlike fromUnix. 760000123.25
    // is 8796 days and 25723.25 seconds, which is 2025-01-31 at 07:08:43.25, the text expected in
    // the file below. A quarter second is exact both in binary and in three decimals, so the value
    // can be compared for equality.
    const Instant since(760000123.25);
    writer.set(std::optional<Units>(Units::imperial), SettingKeys::units);
    writer.set(MenuBarChoice::clicks, SettingKeys::menuBarText);
    writer.set(false, SettingKeys::menuBarShortNumbers);
    writer.set(true, SettingKeys::onboardingCompleted);
    writer.set(pause, SettingKeys::pause);
    writer.set(std::optional<Instant>(since), SettingKeys::keyboardCountingSince);
    writer.set(std::optional<int>(2), SettingKeys::weekStartsOn);
    writer.set(std::optional<QString>(QStringLiteral("en-GB")), SettingKeys::appLanguage);
    // The second item holds a comma and quotes, the characters that split and wrap values in an
    // INI file. A list written without escaping would come back as different items.
    writer.set(QStringList { QStringLiteral("2025-03.base"), QStringLiteral("a, \"quoted\" one") },
        SettingKeys::challengeNotificationsSent);
    // The length is given because the literal begins with a zero byte and would otherwise count as
    // empty. 0xff is valid in no UTF-8 text, so the bytes cannot survive being treated as one.
    writer.set(std::optional<QByteArray>(QByteArray("\x00\x01\xff", 3)), SettingKeys::leaderboardLastPosted);

    // The writer is still alive here, so its values must be available to a second store without
    // waiting for its destructor.
    const UserDefaultsSettingsStore reader = UserDefaultsSettingsStore::atFile(path);
    EXPECT_EQ(reader.value(SettingKeys::units), Units::imperial);
    EXPECT_EQ(reader.value(SettingKeys::menuBarText), MenuBarChoice::clicks);
    EXPECT_FALSE(reader.value(SettingKeys::menuBarShortNumbers));
    EXPECT_TRUE(reader.value(SettingKeys::onboardingCompleted));
    EXPECT_EQ(reader.value(SettingKeys::pause), pause);
    EXPECT_EQ(reader.value(SettingKeys::keyboardCountingSince), since);
    EXPECT_EQ(reader.value(SettingKeys::weekStartsOn), 2);
    EXPECT_EQ(reader.value(SettingKeys::appLanguage), QStringLiteral("en-GB"));
    EXPECT_EQ(reader.value(SettingKeys::challengeNotificationsSent),
        (QStringList { QStringLiteral("2025-03.base"), QStringLiteral("a, \"quoted\" one") }));
    EXPECT_EQ(reader.value(SettingKeys::leaderboardLastPosted), QByteArray("\x00\x01\xff", 3));

    const QString text = readFile(path);
    // The line breaks on both sides pin the whole line, so quotes or a kind marker around the
    // value would fail the check.
    EXPECT_TRUE(text.contains(QStringLiteral("\nunits=imperial\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nmenuBarText=clicks\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nmenuBarShortNumbers=false\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nweekStartsOn=2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nkeyboardCountingSince=2025-01-31T07:08:43.250Z\n")));
    // The pause is stored as JSON, whose quotes need escaping, so the file shows an outer quoted
    // text with a backslash before each inner quote. Only the start is compared, not the whole
    // encoding.
    EXPECT_TRUE(text.contains(QStringLiteral("pause=\"{\\\"until\\\":")));
}

// The raw store keeps each kind apart, also for values no key uses.
TEST(SettingsStore, RawKindsSurviveTheTextFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("raw.conf"));
    UserDefaultsSettingsStore writer = UserDefaultsSettingsStore::atFile(path);
    // Each number breaks a different shortcut. -9007199254740993 is one beyond 2^53 in size, so a
    // detour through a double would change its last digit. 1.0 must not come back as the integer
    // 1. 0.1 has no exact binary form and needs enough digits to be restored. 1e300 fits no 64-bit
    // integer. The date is half a second before Instant's zero, which tests a negative value with
    // a fraction.
    const std::vector<std::pair<QString, SettingsValue>> values {
        { QStringLiteral("b"), SettingsValue::boolean(true) },
        { QStringLiteral("i"), SettingsValue::integer(-9007199254740993) },
        { QStringLiteral("whole"), SettingsValue::floating(1.0) },
        { QStringLiteral("f"), SettingsValue::floating(0.1) },
        { QStringLiteral("huge"), SettingsValue::floating(1e300) },
        { QStringLiteral("s"), SettingsValue::string(QStringLiteral("hello, world")) },
        { QStringLiteral("empty"), SettingsValue::string(QString()) },
        { QStringLiteral("at"), SettingsValue::string(QStringLiteral("@home")) },
        { QStringLiteral("d"), SettingsValue::date(Instant(-0.5)) },
        { QStringLiteral("json"), SettingsValue::data(QByteArrayLiteral("[\"x\"]")) },
    };
    // Among the texts, "hello, world" has the comma that QSettings uses to separate list items,
    // and "@home" starts with the sign it uses to mark encoded types. Both must come back as plain
    // strings, while the bytes that look like a JSON list must come back as data.
    for (const auto& [key, value] : values)
        writer.setStoredValue(value, key);
    const UserDefaultsSettingsStore reader = UserDefaultsSettingsStore::atFile(path);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(reader.storedValue(key), value);
    }
}

TEST(SettingsStore, EmptyOptionalAndResetRemoveTheEntry)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("s.conf"));
    UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    store.set(std::optional<int>(3), SettingKeys::weekStartsOn);
    store.set(true, SettingKeys::showInDock);
    // Proves that the entry was on disk, so that its absence further down means it was removed.
    ASSERT_TRUE(readFile(path).contains(QStringLiteral("weekStartsOn")));

    // Storing an empty optional deletes the entry instead of writing some stand-for-nothing value,
    // so a read gives nullopt again.
    store.set(std::optional<int>(), SettingKeys::weekStartsOn);
    store.reset(SettingKeys::showInDock);
    EXPECT_EQ(store.storedValue(QStringLiteral("weekStartsOn")), std::nullopt);
    EXPECT_EQ(store.storedValue(QStringLiteral("showInDock")), std::nullopt);
    EXPECT_FALSE(readFile(path).contains(QStringLiteral("weekStartsOn")));
    EXPECT_FALSE(readFile(path).contains(QStringLiteral("showInDock")));
    // With the entry gone, the read gives the default, false, and not the true that was set
    // before.
    EXPECT_FALSE(store.value(SettingKeys::showInDock));
}

TEST(SettingsStore, PauseThatCannotBeEncodedIsNotStored)
{
    InMemorySettingsStore store;
    // A valid pause is stored first so that the failing write has something to replace. The entry
    // must be gone afterwards: keeping the old pause would leave the app paused on a setting the
    // caller had just replaced.
    store.set(PauseState::untilResumed(), SettingKeys::pause);
    // JSON has no spelling for infinity, so a pause until this instant cannot be encoded.
    store.set(PauseState::until(Instant(std::numeric_limits<double>::infinity()), PauseIntent::oneHour),
        SettingKeys::pause);
    EXPECT_EQ(store.storedValue(QStringLiteral("pause")), std::nullopt);
    EXPECT_EQ(store.value(SettingKeys::pause), PauseState::none());
}

TEST(SettingsStore, FileAndNewFolderArePrivate)
{
    test::TempDir dir;
    // The folder "sub" does not exist yet, so the store has to create it, and its mode is the
    // store's doing.
    const QString path = dir.file(QStringLiteral("sub/stridelog.conf"));
    UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    store.set(true, SettingKeys::hasLaunchedBefore);
    // Qt writes its permission flags as hexadecimal digits, not octal: 0x0070 covers the group and
    // 0x0007 the others. The mask leaves out the owner's bits, which sit higher up.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "group/other bits on the file";
    EXPECT_EQ(QFile::permissions(dir.file(QStringLiteral("sub"))) & 0x0077, 0) << "group/other bits on the folder";
}

TEST(SettingsStore, SuiteThatCannotBeOpenedFallsBackToTheApplicationFile)
{
    // Built without a path, so it points at the real settings location. The test asks these stores
    // for their paths alone and neither reads nor sets a value.
    const UserDefaultsSettingsStore standard;
    EXPECT_EQ(standard.filePath(), Places::current().settingsFile);
    EXPECT_TRUE(standard.filePath().endsWith(QStringLiteral("/stridelog/Stridelog.conf")));
    // Names that step out of the folder or name a subfolder must not decide where a file goes.
    // Each yields the application's own file.
    for (const QString& bad : { QString(), QStringLiteral(".."), QStringLiteral("../elsewhere"), QStringLiteral("a/b") }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(UserDefaultsSettingsStore(bad).filePath(), standard.filePath());
    }
    // A dot inside a name is fine. The suite gets its own file in the configuration folder, the
    // name with .conf added.
    EXPECT_EQ(UserDefaultsSettingsStore(QStringLiteral("group.widgets")).filePath(),
        Places::current().config + QStringLiteral("/group.widgets.conf"));
}

// One bad entry per row, written as raw text into a real settings file.
struct BadEntry {
    const char* name;
    // The line exactly as it stands on disk, without the section. It is searched for again after
    // the reads, so it must match byte for byte.
    QByteArray line;
    // Gets the store as const, so a row can read but not repair the entry.
    std::function<void(const SettingsStore&)> check;
};

void PrintTo(const BadEntry& row, std::ostream* os) { *os << row.name; }

class SettingsBadEntries : public ::testing::TestWithParam<BadEntry> { };

// Writes the line by hand under [General], reads it twice through one store and then looks at the
// file. A bad entry may belong to another program or another version, so reading must not rewrite
// or delete it.
TEST_P(SettingsBadEntries, ReadAsTheDefaultAndStayUntouched)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("bad.conf"));
    writeFile(path, "[General]\n" + GetParam().line + "\n");
    const UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    GetParam().check(store);
    GetParam().check(store); // reading twice changes nothing
    EXPECT_TRUE(readFile(path).contains(QString::fromUtf8(GetParam().line)));
}

// The rows are chosen so that a careless conversion shows. 4294967298 is 2^32 + 2, and cut to 32
// bits it would become 2, a valid weekday; 2.9 would become 2 as well. For Booleans only 1 and 0
// are taken as numbers: each is tried on a key with the opposite default, while -1 under
// showInDock gives the default false and not true, as a test for nonzero would.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsBadEntries,
    ::testing::Values(
        BadEntry { "textUnderBool", "menuBarShortNumbers=yes",
            [](const SettingsStore& s) { EXPECT_TRUE(s.value(SettingKeys::menuBarShortNumbers)); } },
        BadEntry { "integerOneUnderBoolReadsTrue", "onboardingCompleted=1",
            [](const SettingsStore& s) { EXPECT_TRUE(s.value(SettingKeys::onboardingCompleted)); } },
        BadEntry { "integerZeroUnderBoolReadsFalse", "welcomeSoundOn=0",
            [](const SettingsStore& s) { EXPECT_FALSE(s.value(SettingKeys::welcomeSoundOn)); } },
        BadEntry { "integerTwoUnderBool", "welcomeSoundOn=2",
            [](const SettingsStore& s) { EXPECT_TRUE(s.value(SettingKeys::welcomeSoundOn)); } },
        BadEntry { "negativeUnderBool", "showInDock=-1",
            [](const SettingsStore& s) { EXPECT_FALSE(s.value(SettingKeys::showInDock)); } },
        BadEntry { "boolUnderOptionalInt", "weekStartsOn=true",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::weekStartsOn), std::nullopt); } },
        BadEntry { "floatUnderOptionalIntIsNotCut", "weekStartsOn=2.9",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::weekStartsOn), std::nullopt); } },
        BadEntry { "integerBeyondInt", "weekStartsOn=4294967298",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::weekStartsOn), std::nullopt); } },
        BadEntry { "unitsInOtherCase", "units=Metric",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::units), std::nullopt); } },
        BadEntry { "unknownMenuBarChoice", "menuBarText=steps",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::menuBarText), MenuBarChoice::distance); } },
        BadEntry { "menuBarChoiceAsNumber", "menuBarText=3",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::menuBarText), MenuBarChoice::distance); } },
        BadEntry { "truncatedPauseJson", "pause={\"until\":{\"_0\":7600",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::pause), PauseState::none()); } },
        BadEntry { "pauseJsonOfAnotherShape", "pause=\"{\\\"until\\\":{\\\"intent\\\":\\\"later\\\"}}\"",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::pause), PauseState::none()); } },
        BadEntry { "pauseAsPlainText", "pause=untilResumed",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::pause), PauseState::none()); } },
        BadEntry { "listOfNumbers", "challengeNotificationsSent=\"[1,2]\"",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::challengeNotificationsSent), QStringList()); } },
        BadEntry { "listAsObject", "challengeNotificationsSent={\"a\":\"b\"}",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::challengeNotificationsSent), QStringList()); } },
        BadEntry { "iniListFromAnotherTool", "units=metric, imperial",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::units), std::nullopt); } },
        BadEntry { "byteArrayUnderBool", "hasLaunchedBefore=@ByteArray(true)",
            [](const SettingsStore& s) { EXPECT_FALSE(s.value(SettingKeys::hasLaunchedBefore)); } },
        BadEntry { "impossibleDate", "keyboardCountingSince=2025-13-45T99:00:00Z",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::keyboardCountingSince), std::nullopt); } },
        BadEntry { "dateUnderBool", "loginHintShown=2025-03-07T10:00:00.000Z",
            [](const SettingsStore& s) { EXPECT_FALSE(s.value(SettingKeys::loginHintShown)); } },
        BadEntry { "numberUnderLanguage", "appLanguage=42",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::appLanguage), std::nullopt); } },
        BadEntry { "textUnderData", "leaderboardLastPosted=scores",
            [](const SettingsStore& s) { EXPECT_EQ(s.value(SettingKeys::leaderboardLastPosted), std::nullopt); } }),
    [](const ::testing::TestParamInfo<BadEntry>& info) { return std::string(info.param.name); });

TEST(SettingsStore, DamagedFileReadsAsDefaults)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("damaged.conf"));
    writeFile(path, QByteArray("\x00\xff\xfe[General\nmenuBarText\n=\n\x01\x02=\x03", 20));
    // The store opens the file directly, without SettingsFileCheck before it, so it has to cope
    // with such content by itself.
    const UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    // The same list as for a fresh store: a caller of the typed keys sees no difference between a
    // damaged file and none.
    expectCatalogueDefaults(store);
}

} // namespace

namespace {

// Texts read back as the text they were stored as, whether this store wrote
// them or they were already in the file (an earlier version wrote versions
// the same way), even where the text looks like a number, a Boolean or a
// date; entries that hold no text read as nothing.
struct StoredTextRow {
    const char* name;
    // Written through the store, or, without one, the raw line in the file.
    std::optional<QString> written;
    // Used only when written has no value. It holds the whole line, key included, because a row
    // may want a different key or none of this name.
    QByteArray fileLine;
    // No value means that the entry is missing or holds something other than a text.
    std::optional<QString> read;
};

void PrintTo(const StoredTextRow& row, std::ostream* os) { *os << row.name; }

class SettingsStoredText : public ::testing::TestWithParam<StoredTextRow> { };

TEST_P(SettingsStoredText, ReadsTheTextAsStored)
{
    const StoredTextRow& row = GetParam();
    // The raw lines in the table below spell this key out, so it has to be changed in both places.
    const QString key = QStringLiteral("WhatsNewLastSeenVersion");
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("text.conf"));
    // The writer lives only inside this block, so it is gone before the reader opens the file.
    if (row.written) {
        UserDefaultsSettingsStore writer = UserDefaultsSettingsStore::atFile(path);
        writer.setStoredValue(SettingsValue::string(*row.written), key);
    } else {
        writeFile(path, "[General]\n" + row.fileLine + "\n");
    }
    const UserDefaultsSettingsStore reader = UserDefaultsSettingsStore::atFile(path);
    EXPECT_EQ(reader.storedText(key), row.read);

    // A store that keeps values as they are gives the same text back.
    if (row.written) {
        // The memory store involves no text file, so a difference between the two answers would
        // point to the file's encoding.
        InMemorySettingsStore memory;
        memory.setStoredValue(SettingsValue::string(*row.written), key);
        EXPECT_EQ(memory.storedText(key), row.read);
    }
}

// "1.10" and "1.1" are different versions but equal as numbers, "1.0" would lose its zero, and "2"
// and "true" have the shape of an integer and a Boolean. The raw rows show that storedText returns
// the spelling found in the file even where the entry is a bare number. The last row has an
// unquoted comma, which QSettings reads as a list, and a list gives no text.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsStoredText,
    ::testing::Values(StoredTextRow { "versionWithTwoDigitMinor", QStringLiteral("1.10"), {}, QStringLiteral("1.10") },
        StoredTextRow { "versionLikeADecimal", QStringLiteral("1.1"), {}, QStringLiteral("1.1") },
        StoredTextRow { "wholeVersion", QStringLiteral("2"), {}, QStringLiteral("2") },
        StoredTextRow { "threePartVersion", QStringLiteral("1.4.0"), {}, QStringLiteral("1.4.0") },
        StoredTextRow { "trailingZero", QStringLiteral("1.0"), {}, QStringLiteral("1.0") },
        StoredTextRow { "looksBoolean", QStringLiteral("true"), {}, QStringLiteral("true") },
        StoredTextRow { "plainText", QStringLiteral("en-GB"), {}, QStringLiteral("en-GB") },
        StoredTextRow { "earlierFileDecimalVersion", std::nullopt, "WhatsNewLastSeenVersion=1.1", QStringLiteral("1.1") },
        StoredTextRow { "earlierFileTwoDigitMinor", std::nullopt, "WhatsNewLastSeenVersion=1.10",
            QStringLiteral("1.10") },
        StoredTextRow { "earlierFileThreeParts", std::nullopt, "WhatsNewLastSeenVersion=0.9.0", QStringLiteral("0.9.0") },
        StoredTextRow { "absent", std::nullopt, "other=1", std::nullopt },
        StoredTextRow { "aListIsNoText", std::nullopt, "WhatsNewLastSeenVersion=1.1, 1.2", std::nullopt }),
    [](const ::testing::TestParamInfo<StoredTextRow>& info) { return std::string(info.param.name); });

TEST(SettingsStore, AVersionStoredAsTextIsNotANumber)
{
    // The shape of the text alone would make "1.10" the number 1.1, the same
    // value as "1.1": both stay the texts they were.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("shape.conf"));
    UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    store.setStoredValue(SettingsValue::string(QStringLiteral("1.10")), QStringLiteral("a"));
    store.setStoredValue(SettingsValue::string(QStringLiteral("1.1")), QStringLiteral("b"));
    // The raw value is checked besides the text: its kind must be a string, not a floating number
    // that happens to print alike.
    EXPECT_EQ(store.storedValue(QStringLiteral("a")), SettingsValue::string(QStringLiteral("1.10")));
    EXPECT_EQ(store.storedValue(QStringLiteral("b")), SettingsValue::string(QStringLiteral("1.1")));
    EXPECT_NE(store.storedText(QStringLiteral("a")), store.storedText(QStringLiteral("b")));
}

// A text is kept as a text, whatever it looks like: through the file, by a
// second reader, and through the typed keys, where a text read as another
// kind would give the key's default.
class SettingsTextShapes : public ::testing::TestWithParam<const char*> { };

TEST_P(SettingsTextShapes, ReadBackAsTheSameText)
{
    const QString text = QString::fromUtf8(GetParam());
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("texts.conf"));
    {
        // The block ends the writer before the reader is made, so the reader depends on what the
        // writer left in the file.
        UserDefaultsSettingsStore writer = UserDefaultsSettingsStore::atFile(path);
        writer.setStoredValue(SettingsValue::string(text), QStringLiteral("raw"));
        // The same text under a typed key. Were it read back as a Boolean or a number, appLanguage
        // would give nullopt, as the numberUnderLanguage row shows for a bare 42.
        writer.set(std::optional<QString>(text), SettingKeys::appLanguage);
        // Read through the writer itself, so the value must be right before any other store loads
        // the file.
        EXPECT_EQ(writer.storedValue(QStringLiteral("raw")), SettingsValue::string(text));
    }
    const UserDefaultsSettingsStore reader = UserDefaultsSettingsStore::atFile(path);
    EXPECT_EQ(reader.storedValue(QStringLiteral("raw")), SettingsValue::string(text));
    EXPECT_EQ(reader.storedText(QStringLiteral("raw")), text);
    EXPECT_EQ(reader.value(SettingKeys::appLanguage), std::optional<QString>(text));
}

// The texts imitate Booleans, numbers, dates and JSON, both whole and broken off. Those that carry
// quotes of their own check that these are not mistaken for quotes put there by the file format.
// The tests are named by index because the texts hold characters a test name may not have, so a
// row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsTextShapes,
    ::testing::Values("true", "false", "12", "-3", "1.5", "1e5", "inf", "nan", "2025-03-07T10:15:30.250Z",
        "{not json", "{\"a\":1}", "[1]", "[", "\"true\"", "\"hi\"", "\"", "\"\"\"12\"\"\"", "@home", "en-GB",
        "Grüße, \"Welt\"", ""),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::to_string(info.index); });

// Files an earlier build wrote read as they did: its texts stood as they
// are, so one that looks like another kind reads as that kind, and a quoted
// text it wrote reads with its quotes.
struct EarlierLine {
    const char* name;
    // The value alone, escaped as it stands in the file. The test puts "entry=" before it.
    QByteArray line;
    SettingsValue read;
};

void PrintTo(const EarlierLine& row, std::ostream* os) { *os << row.name; }

class SettingsEarlierFiles : public ::testing::TestWithParam<EarlierLine> { };

// Uses storedValue and not storedText, because the kind is what matters here. A bare true in the
// file is a Boolean, yet a text "true" written by the present store must come back as a text, so
// the store has to write the two differently.
TEST_P(SettingsEarlierFiles, ReadAsTheyDid)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("earlier.conf"));
    writeFile(path, "[General]\nentry=" + GetParam().line + "\n");
    EXPECT_EQ(UserDefaultsSettingsStore::atFile(path).storedValue(QStringLiteral("entry")), GetParam().read);
}

// In the quotedText row the file holds an outer pair of quotes with escaped quotes inside.
// QSettings removes the outer pair and the backslashes, which leaves "hi" with its own quotes, and
// these must stay. The json row is unwrapped the same way, and the object that remains is read as
// data, not as a text.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsEarlierFiles,
    ::testing::Values(EarlierLine { "boolean", "true", SettingsValue::boolean(true) },
        EarlierLine { "integer", "12", SettingsValue::integer(12) },
        EarlierLine { "text", "metric", SettingsValue::string(QStringLiteral("metric")) },
        EarlierLine { "quotedText", "\"\\\"hi\\\"\"", SettingsValue::string(QStringLiteral("\"hi\"")) },
        EarlierLine { "json", "\"{\\\"none\\\":{}}\"", SettingsValue::data(QByteArrayLiteral("{\"none\":{}}")) }),
    [](const ::testing::TestParamInfo<EarlierLine>& info) { return std::string(info.param.name); });

} // namespace
