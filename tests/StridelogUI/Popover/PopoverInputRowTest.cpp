// Each popover row sets its own name: a name too long for the name column
// shrinks (to 80 % at most) before it is cut, and the names beside it keep
// their size, the keys row's as much as the others' (Italian "Scorrimento"
// shrinks, "Clic" and "Tasti" do not).
#include "StridelogUI/Popover/PopoverRows.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace stridelog;

PopoverInputRowContent named(const char* name)
{
    PopoverInputRowContent content;
    content.symbol = QStringLiteral("cursorarrow");
    content.name = QString::fromUtf8(name);
    content.value = QStringLiteral("12");
    return content;
}

struct NameCase {
    const char* name;
    bool shrinks;
};

TEST(PopoverInputRow, EachRowsNameTakesItsOwnScale)
{
    const NameCase cases[] = { { "Puntatore", false }, { "Clic", false }, { "Scorrimento", true }, { "Tasti", false },
        { "Bildlauf", false }, { "Défilement horizontal", true } };
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    std::vector<PopoverInputRow*> rows;
    for (const NameCase& c : cases) {
        rows.push_back(new PopoverInputRow(named(c.name), {}, &column));
        layout->addWidget(rows.back());
    }
    // The keys row stands in a group of its own in the popover.
    QWidget keysGroup;
    auto* keys = new PopoverInputRow(named("Tasti"), {}, &keysGroup);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = QString::fromUtf8(cases[i].name);
        EXPECT_DOUBLE_EQ(rows[i]->nameScale(), PopoverInputRow::nameScaleFor(name)) << cases[i].name;
        if (cases[i].shrinks) {
            EXPECT_LT(rows[i]->nameScale(), 1.0) << cases[i].name;
            EXPECT_GE(rows[i]->nameScale(), 0.8) << cases[i].name;
        } else {
            EXPECT_EQ(rows[i]->nameScale(), 1.0) << cases[i].name << " is set at size 12 beside a longer name";
        }
    }
    EXPECT_EQ(keys->nameScale(), rows[3]->nameScale());

    // A new name sets its own row's scale and leaves the others'.
    rows[1]->setContent(named("Scorrimento"));
    EXPECT_LT(rows[1]->nameScale(), 1.0);
    rows[2]->setContent(named("Rullo"));
    EXPECT_EQ(rows[2]->nameScale(), 1.0);
    EXPECT_EQ(rows[0]->nameScale(), 1.0);
}

} // namespace
