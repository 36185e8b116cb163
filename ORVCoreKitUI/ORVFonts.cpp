/*
 * Picks installed font families and builds fonts from them. Each family is looked up on first use
 * and then kept in a static, so a font installed later is not noticed while the process runs.
 * system(), serif() and monospaced() all end in make(), while italicFor() and serifFor() adjust a
 * finished font to the text it will show.
 */
#include "ORVCoreKitUI/ORVFonts.h"

#include <QFontDatabase>
#include <QChar>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace orv::ORVFonts {

namespace {

// Candidates are tried in order and must match an installed family name exactly. The font database
// needs a running QGuiApplication, so no family may be asked for before that exists.
QString firstInstalled(std::initializer_list<const char*> candidates, QFontDatabase::SystemFont fallback)
{
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : candidates) {
        const QString family = QString::fromLatin1(candidate);
        if (families.contains(family))
            return family;
    }
    return QFontDatabase::systemFont(fallback).family();
}

} // namespace

QString sansFamily()
{
    static const QString family = firstInstalled({ "Inter", "Noto Sans", "DejaVu Sans" }, QFontDatabase::GeneralFont);
    return family;
}

QString serifFamily()
{
    static const QString family = firstInstalled({ "Noto Serif", "DejaVu Serif" }, QFontDatabase::GeneralFont);
    return family;
}

QString monospacedFamily()
{
    static const QString family = firstInstalled({ "DejaVu Sans Mono", "Noto Sans Mono" }, QFontDatabase::FixedFont);
    return family;
}

bool hasNoItalics(const QString& text)
{
    // One such character is enough, so mixed text counts as a whole. Decoding to full code points
    // matters because some ideographs lie outside the 16-bit range and would otherwise appear as
    // two surrogates.
    for (const char32_t c : QStringView(text).toUcs4()) {
        // Hiragana, katakana (with its phonetic extensions and half-width
        // forms) and the ideographs.
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)
            || QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

QFont italicFor(QFont font, const QString& text)
{
    font.setItalic(!hasNoItalics(text));
    return font;
}

QString japaneseSerifFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* candidate : { "Noto Serif CJK JP", "Noto Sans CJK JP" })
            if (families.contains(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        return QString();
    }();
    return family;
}

QFont serifFor(QFont font, const QString& text)
{
    // The font's family is compared with the chosen serif, so a font already switched to the
    // Japanese family passes through unchanged.
    if (font.family() != serifFamily() || !hasNoItalics(text) || japaneseSerifFamily().isEmpty())
        return font;
    font.setFamily(japaneseSerifFamily());
    return font;
}

QFont make(const QString& family, double points, int weight)
{
    QFont font(family);
    // Qt sizes fonts in typographic points at 96 logical dots per inch; the
    // interface's points are device-independent pixels.
    font.setPointSizeF(points * 72.0 / 96.0);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont system(double points, int weight)
{
    return make(sansFamily(), points, weight);
}

QFont serif(double points, int weight)
{
    return make(serifFamily(), points, weight);
}

QFont monospaced(double points, int weight)
{
    return make(monospacedFamily(), points, weight);
}

} // namespace orv::ORVFonts
