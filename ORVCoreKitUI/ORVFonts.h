#pragma once
// The font families of the interface, chosen once per process from what the
// system has installed: a sans serif for text (Inter, else Noto Sans, else
// DejaVu Sans, else the toolkit's general font), a serif and a monospaced
// design. Both the kit and the application draw with these, so their pages
// look alike. Sizes are points, one point being one device-independent pixel.
#include <QFont>
#include <QString>

namespace orv::ORVFonts {

QString sansFamily();
QString serifFamily();
QString monospacedFamily();

QFont system(double points, int weight = QFont::Normal);
QFont serif(double points, int weight = QFont::Normal);
QFont monospaced(double points, int weight = QFont::Normal);

// Whether `text` is written in a script that has no italics: Japanese
// (a kana or a kanji). A renderer asked for italics would only lean its
// glyphs, so such text is set upright and its emphasis carried otherwise.
bool hasNoItalics(const QString& text);

// `font` in italics for `text`, or upright where the text has no italics.
QFont italicFor(QFont font, const QString& text);

// The serif `font` in one family for `text`: a Japanese line ("≈ 1.3×
// ブルックリン橋") would take its kana from a Gothic fallback beside serif
// Latin letters and figures, so it is set in the Japanese serif (Noto Serif
// CJK JP), whose Latin glyphs match its kana; where that is not installed,
// in the Japanese sans serif (Noto Sans CJK JP), the family the kana would
// be drawn in anyway. Other text, and a font of another family, stay as
// they are.
QFont serifFor(QFont font, const QString& text);
// The family serifFor() sets Japanese in; empty when neither is installed.
QString japaneseSerifFamily();

// A font of `family` at `points` interface points.
QFont make(const QString& family, double points, int weight = QFont::Normal);

} // namespace orv::ORVFonts
