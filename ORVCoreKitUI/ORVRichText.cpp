#include "ORVCoreKitUI/ORVRichText.h"

namespace orv::ORVRichText {

QString keepingNoBreakSpaces(const QString& html)
{
    constexpr QChar narrowNoBreakSpace { 0x202F };
    if (!html.contains(narrowNoBreakSpace))
        return html;
    // Within white-space: pre-wrap the reader leaves the character alone,
    // and the layout then holds the words on either side of it together.
    QString kept = html;
    kept.replace(narrowNoBreakSpace,
        QStringLiteral("<span style=\"white-space: pre-wrap\">") + narrowNoBreakSpace + QStringLiteral("</span>"));
    return kept;
}

QString escaped(const QString& text)
{
    return keepingNoBreakSpaces(text.toHtmlEscaped());
}

} // namespace orv::ORVRichText
