/*
 * Keeps one static table of widget kinds that the lookups by kind, identifier and size all read,
 * while the gallery texts and text tables depend only on whether the kind is the challenge.
 */
#include "StridelogWidgets/Kinds/WidgetKinds.h"

namespace stridelog::WidgetKinds {

const std::vector<Info>& all()
{
    static const std::vector<Info> list {
        { WidgetKind::small, QStringLiteral("Stridelog.small"), { WidgetFamilyKind::small } },
        { WidgetKind::medium, QStringLiteral("Stridelog.medium"), { WidgetFamilyKind::medium } },
        { WidgetKind::large, QStringLiteral("Stridelog.large"), { WidgetFamilyKind::large } },
        { WidgetKind::challenge, QStringLiteral("Stridelog.challenge"), { WidgetFamilyKind::small, WidgetFamilyKind::medium } },
    };
    return list;
}

const Info& info(WidgetKind kind)
{
    // The enum value is the index, so the rows of the table must keep the order of WidgetKind:
    // challenge is 3 and reads the fourth row.
    return all()[size_t(kind)];
}

std::optional<WidgetKind> fromIdentifier(QStringView identifier)
{
    // The match is exact and case-sensitive; an empty identifier equals no row and so gives
    // nothing.
    for (const Info& i : all())
        if (identifier == i.identifier)
            return i.kind;
    return std::nullopt;
}

bool isActivity(WidgetKind kind)
{
    return kind != WidgetKind::challenge;
}

bool supports(WidgetKind kind, WidgetFamilyKind family)
{
    const std::vector<WidgetFamilyKind>& families = info(kind).families;
    return std::find(families.begin(), families.end(), family) != families.end();
}

WidgetString galleryName(WidgetKind kind)
{
    return isActivity(kind) ? WidgetStrings::galleryName : ChallengeWidgetCopy::standard().galleryName;
}

WidgetString galleryDescription(WidgetKind kind)
{
    return isActivity(kind) ? WidgetStrings::galleryDescription : challengeGalleryDescription;
}

QStringList tables(WidgetKind kind)
{
    return isActivity(kind) ? QStringList { QStringLiteral("Localizable") } : WidgetLocalization::challengeTables;
}

} // namespace stridelog::WidgetKinds
