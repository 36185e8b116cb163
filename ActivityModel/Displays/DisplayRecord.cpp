/*
 * Turns stored displays and daily sightings into JSON and back, compares them exactly, and makes a
 * sighting from a connected display. toJson builds a tree with encodeTree and dumps it; fromJson
 * parses the text and hands the tree to the matching decode function. Both start from an empty
 * path that grows by one name per nested member, so a failure can tell where in the document it
 * happened. A record's scale is not part of its JSON but is computed on request from the sizes and
 * diagonal.
 */
#include "ActivityModel/Displays/DisplayRecord.h"

#include "ActivityModel/Displays/Geometry.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "ActivityModel/Displays/OdometerDisplay.h"

namespace stridelog {

using namespace jsoncoding;

// A usable manual diagonal takes precedence over the reported size, so setting or clearing it
// changes the next result with no other field touched. Without a usable pointSize even the
// diagonal is ignored: a default record, with sizes of 0 x 0, gives the 110 points per inch
// fallback.
DisplayScale DisplayRecord::scale() const
{
    return Odometry::scale(pointSize, reportedSizeMM, pixelSize, manualDiagonalMM);
}

// Sizes go through exactlyEqual because the == of QSizeF is fuzzy and would hide small changes. An
// absent diagonal equals only another absent one, so absent and 0 differ here although scale()
// treats them alike. A NaN in a size makes a record unequal even to itself.
bool operator==(const DisplayRecord& a, const DisplayRecord& b)
{
    return a.key == b.key && a.name == b.name && geometry::exactlyEqual(a.pointSize, b.pointSize)
        && geometry::exactlyEqual(a.pixelSize, b.pixelSize)
        && geometry::exactlyEqual(a.reportedSizeMM, b.reportedSizeMM) && a.scaleSource == b.scaleSource
        && a.manualDiagonalMM == b.manualDiagonalMM && a.firstSeen == b.firstSeen && a.lastSeen == b.lastSeen;
}

bool operator==(const DisplaySighting& a, const DisplaySighting& b)
{
    return a.key == b.key && a.name == b.name && geometry::exactlyEqual(a.pointSize, b.pointSize)
        && geometry::exactlyEqual(a.pixelSize, b.pixelSize)
        && geometry::exactlyEqual(a.reportedSizeMM, b.reportedSizeMM) && a.detectedSource == b.detectedSource
        && a.day == b.day;
}

// Keeps only the size of the bounds, so moving a display in the arrangement does not alter its
// sighting. The source comes from detectedSource() and not from scale.source, which reads manual
// while a usable diagonal is in force.
DisplaySighting OdometerDisplay::sighting(const DayKey& day) const
{
    return DisplaySighting { key, name, bounds.size(), pixelSize, reportedSizeMM, detectedSource(), day };
}

QByteArray DisplayRecord::toJson() const
{
    return dump(encodeTree(*this, {}));
}
DisplayRecord DisplayRecord::fromJson(QByteArrayView json)
{
    return decodeDisplayRecord(parse(json), {});
}
QByteArray DisplaySighting::toJson() const
{
    return dump(encodeTree(*this, {}));
}
DisplaySighting DisplaySighting::fromJson(QByteArrayView json)
{
    return decodeDisplaySighting(parse(json), {});
}

namespace jsoncoding {

// The order of the assignments is the order of the members in the text, so moving a line changes
// the output.
OrderedJson encodeTree(const DisplayRecord& record, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["key"] = encodeTree(record.key);
    object["name"] = toStd(record.name);
    object["pointSize"] = encodeSize(record.pointSize, childPath(path, "pointSize"));
    object["pixelSize"] = encodeSize(record.pixelSize, childPath(path, "pixelSize"));
    object["reportedSizeMM"] = encodeSize(record.reportedSizeMM, childPath(path, "reportedSizeMM"));
    object["scaleSource"] = toStd(rawValue(record.scaleSource));
    // Leaving the member out, rather than writing 0 or null, keeps "no diagonal" apart from a
    // number; decodeDisplayRecord reads the gap back as absent.
    if (record.manualDiagonalMM)
        object["manualDiagonalMM"]
            = finiteNumber(*record.manualDiagonalMM, childPath(path, "manualDiagonalMM"));
    object["firstSeen"] = encodeTree(record.firstSeen);
    object["lastSeen"] = encodeTree(record.lastSeen);
    return object;
}

// Members are read one after the other and the first bad one throws, so no half-filled record is
// returned. Members it does not ask for are not looked at here.
DisplayRecord decodeDisplayRecord(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    DisplayRecord record;
    record.key = decodeDisplayKey(object.require("key"), object.pathTo("key"));
    record.name = object.requireString("name");
    record.pointSize = decodeSize(object.require("pointSize"), object.pathTo("pointSize"));
    record.pixelSize = decodeSize(object.require("pixelSize"), object.pathTo("pixelSize"));
    record.reportedSizeMM = decodeSize(object.require("reportedSizeMM"), object.pathTo("reportedSizeMM"));
    // Taken as stored and not compared with the diagonal read next; scale() works from the sizes
    // and the diagonal alone.
    record.scaleSource = requireRaw<ScaleSource>(object, "scaleSource", "ScaleSource");
    record.manualDiagonalMM = object.optionalDouble("manualDiagonalMM");
    record.firstSeen = decodeDayKey(object.require("firstSeen"), object.pathTo("firstSeen"));
    record.lastSeen = decodeDayKey(object.require("lastSeen"), object.pathTo("lastSeen"));
    return record;
}

OrderedJson encodeTree(const DisplaySighting& sighting, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["key"] = encodeTree(sighting.key);
    object["name"] = toStd(sighting.name);
    object["pointSize"] = encodeSize(sighting.pointSize, childPath(path, "pointSize"));
    object["pixelSize"] = encodeSize(sighting.pixelSize, childPath(path, "pixelSize"));
    object["reportedSizeMM"] = encodeSize(sighting.reportedSizeMM, childPath(path, "reportedSizeMM"));
    object["detectedSource"] = toStd(rawValue(sighting.detectedSource));
    object["day"] = encodeTree(sighting.day);
    return object;
}

// Mirrors encodeTree for sightings: a member name changed in one has to change in the other, or
// stored sightings no longer load.
DisplaySighting decodeDisplaySighting(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    DisplaySighting sighting;
    sighting.key = decodeDisplayKey(object.require("key"), object.pathTo("key"));
    sighting.name = object.requireString("name");
    sighting.pointSize = decodeSize(object.require("pointSize"), object.pathTo("pointSize"));
    sighting.pixelSize = decodeSize(object.require("pixelSize"), object.pathTo("pixelSize"));
    sighting.reportedSizeMM = decodeSize(object.require("reportedSizeMM"), object.pathTo("reportedSizeMM"));
    sighting.detectedSource = requireRaw<ScaleSource>(object, "detectedSource", "ScaleSource");
    sighting.day = decodeDayKey(object.require("day"), object.pathTo("day"));
    return sighting;
}

} // namespace jsoncoding

} // namespace stridelog
