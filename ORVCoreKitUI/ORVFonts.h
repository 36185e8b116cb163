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

// A font of `family` at `points` interface points.
QFont make(const QString& family, double points, int weight = QFont::Normal);

} // namespace orv::ORVFonts
