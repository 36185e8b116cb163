// The six record rows: their order, values, and the key-press row's
// dependence on the keyboard availability.
#include "StridelogFeatures/History/RecordsModel.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace stridelog {

// GoogleTest finds this printer through the namespace of the type it prints, so it has to live in
// stridelog. In the unnamed namespace further down it would not be found for a RecordRow::Value.
void PrintTo(const RecordRow::Value& value, std::ostream* out)
{
    // The number and the day are read in the record case alone; none() and keysOff() are made
    // without either.
    switch (value.kind()) {
    case RecordRow::Value::Case::record:
        *out << "record(" << value.value() << ", " << value.day().string().toStdString() << ")";
        return;
    case RecordRow::Value::Case::none:
        *out << "none";
        return;
    case RecordRow::Value::Case::keysOff:
        *out << "keysOff";
        return;
    }
}

void PrintTo(const RecordRow& row, std::ostream* out)
{
    *out << rawValue(row.kind).toStdString() << ": ";
    // This is an ordinary function, so the overload for the value must be declared above it to be
    // picked here.
    PrintTo(row.value, out);
}

} // namespace stridelog

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Value = RecordRow::Value;

TEST(RecordKind, RawTextsAreTheCaseNamesInRowOrder)
{
    // Spelled out by hand rather than derived from the enum, so renaming or moving a case fails
    // here. The model test below relies on the same order to pair expected values with rows.
    const std::vector<QString> expected { QStringLiteral("longestDay"), QStringLiteral("mostClicks"),
        QStringLiteral("mostScroll"), QStringLiteral("mostKeys"), QStringLiteral("longestScrollSession"),
        QStringLiteral("bestWeek") };
    std::vector<QString> texts;
    for (RecordKind kind : allCases<RecordKind>()) {
        texts.push_back(rawValue(kind));
        // Reading a text back must give the case it came from, which also proves that no two cases
        // share a text.
        EXPECT_EQ(fromRawValue<RecordKind>(rawValue(kind)), kind);
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(fromRawValue<RecordKind>(u"LongestDay"), std::nullopt) << "case-sensitive";
    // One trailing space is enough to miss: the text is matched whole, without trimming.
    EXPECT_EQ(fromRawValue<RecordKind>(u"longestDay "), std::nullopt);
    EXPECT_EQ(fromRawValue<RecordKind>(u""), std::nullopt);
}

TEST(RecordRowValue, EqualCaseByCaseAndRecordsByNumberAndDay)
{
    const DayKey day = dayKey("2026-03-10");
    EXPECT_EQ(Value::record(5, day), Value::record(5, day));
    EXPECT_NE(Value::record(5, day), Value::record(6, day));
    EXPECT_NE(Value::record(5, day), Value::record(5, dayKey("2026-03-11")));
    EXPECT_EQ(Value::none(), Value::none());
    EXPECT_NE(Value::none(), Value::keysOff());
    EXPECT_NE(Value::record(0, DayKey()), Value::none()) << "a record of 0 is still a record";
    EXPECT_EQ(RecordRow(RecordKind::mostKeys, Value::keysOff()).id(), RecordKind::mostKeys);
}

Records fullRecords()
{
    // Each record has its own day and figure, so a row that reads the wrong record or the wrong
    // total shows up. The distance of 10 m on the click, scroll and key days is a decoy that none
    // of those rows may show.
    Records records;
    records.longestDay = DayTotal { dayKey("2026-03-02"), Totals(8123.5, { 1, 2, 3 }, 4, 1, 9) };
    records.mostClicks = DayTotal { dayKey("2026-03-03"), Totals(10, { 700, 20, 5 }, 0, 0, std::nullopt) };
    records.mostScroll = DayTotal { dayKey("2026-03-04"), Totals(10, {}, 312.25, 40, std::nullopt) };
    records.mostKeys = DayTotal { dayKey("2026-03-05"), Totals(10, {}, 0, 0, 15000) };
    records.longestScrollSession = Records::ScrollSessionRecord { dayKey("2026-03-06"), 48.5 };
    records.bestWeek = Records::WeekRecord { dayKey("2026-03-01"), 30500 };
    return records;
}

// The expected list must hold six values, because the test indexes it from 0 to 5 without checking
// its size.
struct ModelCase {
    const char* name;
    Records records;
    KeyboardAvailability keyboard;
    std::vector<Value> expected; // in RecordKind order
};

void PrintTo(const ModelCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordsModelRows : public testing::TestWithParam<ModelCase> { };

TEST_P(RecordsModelRows, SixRowsInKindOrder)
{
    const ModelCase& c = GetParam();
    const RecordsModel model(c.records, c.keyboard);
    ASSERT_EQ(model.rows.size(), 6u);
    std::vector<RecordRow> expected;
    for (size_t i = 0; i < 6; ++i)
        expected.emplace_back(allCases<RecordKind>()[i], c.expected[i]);
    EXPECT_EQ(model.rows, expected);
    // Looking a value up by kind must agree with the row list.
    for (const RecordRow& row : expected)
        EXPECT_EQ(model.value(row.kind), row.value);
}

// What fullRecords() must yield, row by row. The clicks are the sum of the three counts, 700 + 20
// + 5 = 725.
const std::vector<Value> fullValues { Value::record(8123.5, dayKey("2026-03-02")),
    Value::record(725, dayKey("2026-03-03")), Value::record(312.25, dayKey("2026-03-04")),
    Value::record(15000, dayKey("2026-03-05")), Value::record(48.5, dayKey("2026-03-06")),
    Value::record(30500, dayKey("2026-03-01")) };

// Index 3 is mostKeys, the one row whose empty value depends on the keyboard, so the caller
// supplies it.
std::vector<Value> emptyValues(Value keys)
{
    return { Value::none(), Value::none(), Value::none(), keys, Value::none(), Value::none() };
}

Records keysWithoutCount()
{
    // The record exists but its day has no key count. The row is then expected to be a record of 0
    // on that day, even with the keyboard off, rather than none or keysOff.
    Records records;
    records.mostKeys = DayTotal { dayKey("2026-03-05"), Totals(10, {}, 0, 0, std::nullopt) };
    return records;
}

// Without a key record the key row is none while the keyboard is on, and keysOff when it is off,
// paused or unavailable. With a record, the tested availabilities make no difference. The lambda
// turns each name into part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rows, RecordsModelRows,
    testing::Values(ModelCase { "emptyKeysOn", Records::empty(), KeyboardAvailability::on, emptyValues(Value::none()) },
        ModelCase { "emptyKeysOff", Records::empty(), KeyboardAvailability::off, emptyValues(Value::keysOff()) },
        ModelCase { "emptyKeysPaused", Records::empty(), KeyboardAvailability::paused, emptyValues(Value::keysOff()) },
        ModelCase { "emptyKeysUnavailable", Records::empty(), KeyboardAvailability::unavailable,
            emptyValues(Value::keysOff()) },
        ModelCase { "fullKeysOn", fullRecords(), KeyboardAvailability::on, fullValues },
        // A key record earned earlier stays on show after counting was turned off.
        ModelCase { "fullKeysOff", fullRecords(), KeyboardAvailability::off, fullValues },
        ModelCase { "fullKeysUnavailable", fullRecords(), KeyboardAvailability::unavailable, fullValues },
        ModelCase { "keyRecordWithoutCount", keysWithoutCount(), KeyboardAvailability::off,
            { Value::none(), Value::none(), Value::none(), Value::record(0, dayKey("2026-03-05")), Value::none(),
                Value::none() } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
