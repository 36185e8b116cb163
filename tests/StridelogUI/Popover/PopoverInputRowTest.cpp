// The popover's rows set their names at one size: a name too long for the
// name column shrinks (to 80 % at most) and the names beside it with it, so
// Italian "Scorrimento" is not drawn smaller than "Puntatore" and "Clic".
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

TEST(PopoverInputRow, TheRowsNamesShareOneSize)
{
    ASSERT_LT(PopoverInputRow::nameScaleFor(QStringLiteral("Scorrimento")), 1.0)
        << "the case needs a name wider than the column";
    EXPECT_EQ(PopoverInputRow::nameScaleFor(QStringLiteral("Clic")), 1.0);
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    std::vector<PopoverInputRow*> rows;
    for (const char* name : { "Puntatore", "Clic", "Scorrimento" }) {
        rows.push_back(new PopoverInputRow(named(name), {}, &column));
        layout->addWidget(rows.back());
    }
    const double shared = PopoverInputRow::nameScaleFor(QStringLiteral("Scorrimento"));
    for (const PopoverInputRow* row : rows)
        EXPECT_DOUBLE_EQ(row->nameScale(), shared) << row->content().name.toStdString();

    // A shorter name lets them all grow back.
    rows[2]->setContent(named("Rullo"));
    for (const PopoverInputRow* row : rows)
        EXPECT_DOUBLE_EQ(row->nameScale(), 1.0) << row->content().name.toStdString();
}

} // namespace
