// The diagonal field: arrows step and stop at the bounds, a typed value
// reaches the binding as typed, also outside the range, for its owner to
// refuse (text that is not a number is dropped), the locale's separator both
// ways, and the replica's footprint.
#include "StridelogUI/Controls/DiagonalField.h"

#include "ControlTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Shared by all the tests in this file. The typed rows step over both ends on purpose, with 270
// above 120 and -3 below 5.
constexpr DiagonalField::Range displays { 5, 120 };

// One press of key with the binding at from must leave the binding at to.
struct StepRow {
    const char* name;
    double from;
    Qt::Key key;
    double to;
};

class DiagonalFieldArrows : public testing::TestWithParam<StepRow> { };

// The result is read from the binding, not from the text, so the row checks what the owner of the
// value receives.
TEST_P(DiagonalFieldArrows, StepAndClamp)
{
    const StepRow& row = GetParam();
    auto value = Binding<double>::stored(row.from);
    auto* field = new DiagonalField(QStringLiteral("Diagonal"), value, displays, 0.1, QStringLiteral("in"));
    auto hosted = hostLive(field, 200);
    // A field hosted as a replica has no line edit, and the next lines dereference it, so the test
    // has to stop here on null.
    ASSERT_NE(field->lineEdit(), nullptr);
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), row.key);
    // Adding 0.1 in binary floating point need not give exactly 23.94, hence the tolerance.
    EXPECT_NEAR(value.get(), row.to, 1e-9);
}

// A step adds 0.1 to the value as it stands, so 23.84 becomes 23.94 rather than 23.9 or 24. The
// result is then held to the range: 500 less a step is still above 120, so it lands on 120.
INSTANTIATE_TEST_SUITE_P(Keys, DiagonalFieldArrows,
    testing::Values(StepRow { "upNotSnapped", 23.84, Qt::Key_Up, 23.94 }, StepRow { "down", 27, Qt::Key_Down, 26.9 },
        StepRow { "upAtTheTop", 120, Qt::Key_Up, 120 }, StepRow { "downAtTheBottom", 5, Qt::Key_Down, 5 },
        StepRow { "outsideToTheNearestBound", 500, Qt::Key_Down, 120 }),
    [](const testing::TestParamInfo<StepRow>& info) { return info.param.name; });

struct TypedRow {
    const char* name;
    const char* locale;
    const char* text;
    double expected;
    bool written;
};

class DiagonalFieldTyped : public testing::TestWithParam<TypedRow> { };

TEST_P(DiagonalFieldTyped, WrittenAsTypedOrDropped)
{
    const TypedRow& row = GetParam();
    auto value = Binding<double>::stored(27);
    auto* field = new DiagonalField(QStringLiteral("Diagonal"), value, displays, 0.1, QStringLiteral("in"));
    auto hosted = hostLive(field, 200);
    // The locale changes after the field is built and hosted, so the field has to pick it up from
    // its environment for both reading and showing the number.
    ViewEnvironment::modify(hosted.get(), [&](ViewEnvironment& e) { e.locale = Locale(QString::fromLatin1(row.locale)); });
    QLineEdit* edit = field->lineEdit();
    edit->setFocus();
    // The field already shows 27. Typing has to replace that text, or the new characters would be
    // mixed into it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(row.text));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NEAR(value.get(), row.expected, 1e-9);
    // A dropped text must go too: after "big" the edit has to show 27 again. The expected text
    // comes from the same format function, so the test holds whatever number of decimals that
    // function writes.
    EXPECT_EQ(edit->text(), DiagonalField::format(row.expected, Locale(QString::fromLatin1(row.locale))))
        << "the field shows what the binding holds";
}

// Typing is not clamped as the arrows are: 270 arrives as 270, not 120. "23,8" under de_DE arrives
// as 23.8 because the comma is the decimal separator there.
INSTANTIATE_TEST_SUITE_P(Texts, DiagonalFieldTyped,
    testing::Values(TypedRow { "inside", "en_US", "23.84", 23.84, true },
        TypedRow { "aboveTheRange", "en_US", "270", 270, true },
        TypedRow { "belowTheRange", "en_US", "-3", -3, true },
        TypedRow { "notANumber", "en_US", "big", 27, false },
        TypedRow { "decimalComma", "de_DE", "23,8", 23.8, true }),
    [](const testing::TestParamInfo<TypedRow>& info) { return info.param.name; });

TEST(DiagonalField, ParseRefusesWhatIsNotAFiniteNumber)
{
    const Locale en(QStringLiteral("en_US"));
    EXPECT_EQ(DiagonalField::parse(QStringLiteral("inf"), en), std::nullopt);
    EXPECT_EQ(DiagonalField::parse(QStringLiteral("nan"), en), std::nullopt);
    EXPECT_EQ(DiagonalField::parse(QString(), en), std::nullopt);
    // Outer spaces and the group separator are accepted. Exact comparison works because 1234.5 has
    // an exact binary form.
    EXPECT_EQ(DiagonalField::parse(QStringLiteral(" 1,234.5 "), en), 1234.5);
    // What the format writes parses back to what it shows.
    for (const char* id : { "en_US", "de_DE", "fr_FR" }) {
        const Locale locale { QString::fromLatin1(id) };
        EXPECT_EQ(DiagonalField::parse(DiagonalField::format(1234.5, locale), locale), 1234.5) << id;
    }
}

TEST(DiagonalField, DisabledLetsArrowsTravelOn)
{
    auto value = Binding<double>::stored(27);
    auto* field = new DiagonalField(QStringLiteral("Diagonal"), value, displays, 0.1, QStringLiteral("in"));
    auto hosted = hostLive(field, 200);
    // The field is live, so the refusal below comes from the disabled state and not from being a
    // replica.
    field->setEnabled(false);
    // False reports that the step was not taken, and the binding keeps its 27.
    EXPECT_FALSE(field->nudge(0.1));
    EXPECT_EQ(value.get(), 27);
}

TEST(DiagonalField, ReplicaFootprintAndSpokenValue)
{
    auto* field = new DiagonalField(QStringLiteral("Diagonal"), Binding<double>::constant(23.84), displays, 0.1,
        QStringLiteral("in"));
    auto hosted = host(field, 200);
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.locale = Locale(QStringLiteral("de_DE")); });
    EXPECT_EQ(field->lineEdit(), nullptr);
    EXPECT_EQ(field->height(), 24);
    // 23.84 is spoken with one decimal, the German comma and the unit.
    EXPECT_EQ(accessible(field)->text(QAccessible::Value), QStringLiteral("23,8 in"));
    const QImage image = draw(*field);
    const StridelogTheme theme = ViewEnvironment::of(field).theme();
    EXPECT_TRUE(near(pixelAt(image, QPointF(4, 12)), theme.surface(ThemeSurface::content), 2));
    // The host is 200 wide, so a field stretched to fill it would paint at x 66 and fail here.
    EXPECT_EQ(pixelAt(image, QPointF(66, 3)).alpha(), 0) << "the field ends at 64";
}

} // namespace
