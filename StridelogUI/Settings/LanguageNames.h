#pragma once
// A shipped language's name as the language menu shows it: in the language
// itself, as every menu of languages does, unless no installed font has the
// glyphs of its script (a Japanese name without a CJK font would be a row of
// empty boxes); then in Latin letters, which every font has.
#include "StridelogFeatures/Settings/AppLanguages.h"

#include <QFontDatabase>
#include <QString>

#include <functional>

namespace stridelog {

using FontCoverage = std::function<bool(QFontDatabase::WritingSystem)>;

// Whether some installed font family supports the writing system.
bool installedFontsCover(QFontDatabase::WritingSystem system);

QString shownLanguageName(const AppLanguage& language, const FontCoverage& covered = installedFontsCover);

} // namespace stridelog
