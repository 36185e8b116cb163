/*
 * Checks the stored form of a display: the record kept over time and the single-day sighting taken
 * from a connected display. A record holds the sizes and an optional manual diagonal, and works
 * its scale out from them on request instead of storing it. Both types are compared with exact
 * JSON text, so the member order and the treatment of absent values are fixed, and damaged members
 * must fail with a specific kind of error.
 */
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::fixtures;

namespace {

// A complete record with a manual diagonal. The quotes in the name make the JSON test cover
// escaping as well.
DisplayRecord studio()
{
    return DisplayRecord { DisplayKey(QStringLiteral("uuid:3C9B")), QStringLiteral("Studio \"5K\""),
        { 2560, 1440 }, { 5120, 2880 }, { 597, 336 }, ScaleSource::manual, 685.8, day("2024-03-01"),
        day("2024-03-07") };
}

// Returns the kind of error that decoding throws. If decoding succeeds, the test is already marked
// as failed before the return, so the typeMismatch value is only a filler and cannot make a test
// pass.
JsonDecodingError::Kind decodeFailure(const QByteArray& json)
{
    try {
        DisplayRecord::fromJson(json);
    } catch (const JsonDecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << json.constData() << " decoded";
    return JsonDecodingError::Kind::typeMismatch;
}

} // namespace

// The stored source is a note, not an instruction: once the diagonal is gone, scaleSource still
// says manual but the computed scale says reported.
TEST(DisplayRecord, ScaleIsWorkedOutFromTheStoredSizesAlone)
{
    DisplayRecord record = studio();
    EXPECT_EQ(record.scale().source, ScaleSource::manual);
    // Marked manual but without a diagonal: the reported size decides.
    record.manualDiagonalMM.reset();
    EXPECT_EQ(record.scale(), Odometry::scale({ 2560, 1440 }, { 597, 336 }, { 5120, 2880 }));
    EXPECT_EQ(record.scale().source, ScaleSource::reported);
}

// An absent diagonal equals another absent one and differs from a present one. The last-seen day
// takes part in equality as well.
TEST(DisplayRecord, EqualityTellsAbsentFromPresentDiagonal)
{
    DisplayRecord a = studio();
    DisplayRecord b = studio();
    EXPECT_EQ(a, b);
    b.manualDiagonalMM.reset();
    EXPECT_NE(a, b);
    a.manualDiagonalMM.reset();
    EXPECT_EQ(a, b);
    b.lastSeen = day("2024-03-08");
    EXPECT_NE(a, b);
}

// The text is compared byte by byte, so reordering members or changing how whole numbers are
// written (2560, not 2560.0) fails here.
TEST(DisplayRecordJson, RoundTripsAndLeavesOutAnAbsentDiagonal)
{
    const DisplayRecord record = studio();
    EXPECT_EQ(record.toJson(),
        QByteArray(
            R"({"key":"uuid:3C9B","name":"Studio \"5K\"","pointSize":[2560,1440],"pixelSize":[5120,2880],)"
            R"("reportedSizeMM":[597,336],"scaleSource":"manual","manualDiagonalMM":685.8,)"
            R"("firstSeen":"2024-03-01","lastSeen":"2024-03-07"})"));
    EXPECT_EQ(DisplayRecord::fromJson(record.toJson()), record);

    DisplayRecord detected = record;
    detected.manualDiagonalMM.reset();
    detected.scaleSource = ScaleSource::reported;
    // An absent diagonal is left out on writing, not written as null. Reading accepts both forms,
    // as the null case below shows.
    EXPECT_FALSE(detected.toJson().contains("manualDiagonalMM"));
    EXPECT_EQ(DisplayRecord::fromJson(detected.toJson()), detected);

    jsoncoding::Json tree = jsoncoding::parse(record.toJson());
    tree["manualDiagonalMM"] = nullptr;
    EXPECT_FALSE(DisplayRecord::fromJson(jsoncoding::dump(tree)).manualDiagonalMM.has_value());
}

TEST(DisplayRecordJson, BadMembersFail)
{
    const QByteArray good = studio().toJson();
    // Parses the good text afresh on each call, so a broken member does not carry over into the
    // next check.
    const auto with = [&](const char* key, jsoncoding::Json value) {
        jsoncoding::Json tree = jsoncoding::parse(good);
        tree[key] = std::move(value);
        return jsoncoding::dump(tree);
    };
    // A string with an unacceptable value is dataCorrupted: source names are case-sensitive, and
    // 30 February does not exist.
    EXPECT_EQ(decodeFailure(with("scaleSource", "Manual")), JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodeFailure(with("firstSeen", "2024-02-30")), JsonDecodingError::Kind::dataCorrupted);
    // An array that ends before its second number is valueNotFound, while an object in place of
    // the array is a typeMismatch.
    EXPECT_EQ(decodeFailure(with("pointSize", jsoncoding::Json::array({ 1 }))),
        JsonDecodingError::Kind::valueNotFound);
    EXPECT_EQ(
        decodeFailure(with("pixelSize", jsoncoding::Json::object())), JsonDecodingError::Kind::typeMismatch);
    // A number written as a string is refused, not converted.
    EXPECT_EQ(decodeFailure(with("manualDiagonalMM", "685.8")), JsonDecodingError::Kind::typeMismatch);
    jsoncoding::Json tree = jsoncoding::parse(good);
    // Unlike the manual diagonal, the last-seen day is required, so removing it must fail.
    tree.erase("lastSeen");
    EXPECT_EQ(decodeFailure(jsoncoding::dump(tree)), JsonDecodingError::Kind::keyNotFound);
}

// The diagonal of 400 mm makes the display's own scale manual, which shows that the sighting takes
// the detected source instead. Its point size is the size of the bounds, without their position.
TEST(DisplaySighting, FromAConnectedDisplay)
{
    const OdometerDisplay display = OdometerDisplay::withComputedScale(7, DisplayKey::vms(1552, 41011, 0),
        QStringLiteral("Built-in"), { 0, 0, 1512, 982 }, { 3024, 1964 }, { 302, 196 }, 400.0, false);
    const DisplaySighting sighting = display.sighting(day("2024-03-07"));
    // The detected source, never the manual one.
    EXPECT_EQ(sighting,
        (DisplaySighting { DisplayKey::vms(1552, 41011, 0), QStringLiteral("Built-in"), { 1512, 982 },
            { 3024, 1964 }, { 302, 196 }, ScaleSource::reported, day("2024-03-07") }));
    EXPECT_EQ(DisplaySighting::fromJson(sighting.toJson()), sighting);
    EXPECT_EQ(sighting.toJson(),
        QByteArray(
            R"({"key":"vms:1552-41011-0","name":"Built-in","pointSize":[1512,982],"pixelSize":[3024,1964],)"
            R"("reportedSizeMM":[302,196],"detectedSource":"reported","day":"2024-03-07"})"));
}
