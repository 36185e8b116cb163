#include "StridelogUI/Settings/LanguageNames.h"

#include <QLocale>
#include <QStringView>

namespace stridelog {

namespace {

// The writing system a character needs beyond Latin, for the scripts of the
// languages the program ships; none for Latin and for punctuation, which
// every font draws.
std::optional<QFontDatabase::WritingSystem> neededWritingSystem(char32_t character)
{
    switch (QChar::script(character)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return QFontDatabase::Japanese;
    case QChar::Script_Hangul:
        return QFontDatabase::Korean;
    case QChar::Script_Greek:
        return QFontDatabase::Greek;
    case QChar::Script_Cyrillic:
        return QFontDatabase::Cyrillic;
    default:
        return std::nullopt;
    }
}

} // namespace

bool installedFontsCover(QFontDatabase::WritingSystem system)
{
    return !QFontDatabase::families(system).isEmpty();
}

QString shownLanguageName(const AppLanguage& language, const FontCoverage& covered)
{
    for (const char32_t character : QStringView(language.endonym).toUcs4()) {
        const std::optional<QFontDatabase::WritingSystem> needed = neededWritingSystem(character);
        if (needed && !covered(*needed)) {
            const QString name = QLocale::languageToString(QLocale(language.identifier).language());
            return name.isEmpty() ? language.identifier : name;
        }
    }
    return language.endonym;
}

} // namespace stridelog
