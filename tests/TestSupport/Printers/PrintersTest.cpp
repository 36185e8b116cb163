// The shared printers reach every value a failure message shows: the
// project's time values, enumerations and table rows wherever they are
// declared (anonymous namespaces included), while a printer a test wrote for
// its own type still wins.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace stridelog;

namespace {

// Has neither a printer nor a text table, so it falls through to type name and number: busy is 1.
enum class Mood { calm, busy };
enum class Framed { one };
// Found through the namespace of Framed, which makes HasOwnPrinter true and so keeps the catch-all
// enumeration printer from applying.
void PrintTo(Framed, std::ostream* os) { *os << "framed by the test"; }

struct AnonymousRow {
    const char* name;
    int payload;
};

// A QString does not convert to std::string_view, so this row takes printRow's second branch; the
// name comes out as UTF-8, without the quotes a bare QString gets.
struct QtNamedRow {
    QString name;
    double payload;
};

struct RowWithItsOwnPrinter {
    const char* name;
};
void PrintTo(const RowWithItsOwnPrinter& row, std::ostream* os) { *os << "own:" << row.name; }

// Itself a row with a name, so GoogleTest lists each parameter by that name.
struct PrintCase {
    const char* name;
    std::function<std::string()> print;
    std::string expected;
};

// Hides the value's type behind one signature, so that values of different types fit in one table.
// The printer is chosen here from T; the printing waits until the test runs, on the captured copy.
template <typename T>
std::function<std::string()> printing(T value)
{
    return [value] { return ::testing::PrintToString(value); };
}

class Printing : public ::testing::TestWithParam<PrintCase> { };

TEST_P(Printing, ShowsTheValueNotItsBytes)
{
    EXPECT_EQ(GetParam().print(), GetParam().expected);
}

const DayKey kDay = *DayKey::fromString(u"2026-10-15");

// Each case's name becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores. The sign is read from the whole duration: -250 ms has 0 whole seconds and still
// prints "-0.25 s", its 18 digits cut after the last nonzero one. The instant with a fraction adds
// its seconds since 2001: 1760527800.25 - 978307200 = 782220600.25.
INSTANTIATE_TEST_SUITE_P(Values, Printing,
    ::testing::Values(
        PrintCase { "WholeSeconds", printing(Duration::seconds(90)), "90 s" },
        PrintCase { "NegativeFraction", printing(Duration::milliseconds(-1500)), "-1.5 s" },
        PrintCase { "NegativeBelowOneSecond", printing(Duration::milliseconds(-250)), "-0.25 s" },
        PrintCase { "OneNanosecond", printing(Duration::nanoseconds(1)), "0.000000001 s" },
        PrintCase { "OneAttosecond", printing(Duration::components(0, 1)), "0.000000000000000001 s" },
        PrintCase { "Zero", printing(Duration()), "0 s" },
        PrintCase { "Instant", printing(Instant::fromUnix(1'760'527'800)), "2025-10-15T11:30:00Z" },
        PrintCase { "InstantWithAFraction", printing(Instant::fromUnix(1'760'527'800.25)),
            "2025-10-15T11:30:00Z (782220600.25 s after 2001-01-01)" },
        PrintCase { "DayKey", printing(kDay), "2026-10-15" },
        PrintCase { "OptionalDayKey", printing(std::optional<DayKey>(kDay)), "(2026-10-15)" },
        PrintCase { "EnumTravellingAsText", printing(BadgeTier::seasoned), "seasoned" },
        PrintCase { "EnumWithoutText", printing(Mood::busy), "(anonymous namespace)::Mood(1)" },
        PrintCase { "EnumWithItsOwnPrinter", printing(Framed::one), "framed by the test" },
        PrintCase { "EnumsInAContainer", printing(std::vector { BadgeTier::spark, BadgeTier::legend }),
            "{ spark, legend }" },
        PrintCase { "RowInAnAnonymousNamespace", printing(AnonymousRow { "first row", 7 }), "first row" },
        PrintCase { "RowNamedByAQString", printing(QtNamedRow { QStringLiteral("Zürich"), 1.5 }), "Zürich" },
        PrintCase { "RowWithItsOwnPrinter", printing(RowWithItsOwnPrinter { "x" }), "own:x" }),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

} // namespace
