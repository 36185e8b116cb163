#pragma once
// The texts of the tour's keys page and keyboard-consent page, handed in by
// the application (a tour without them has no keyboard pages): headline,
// lede, the odometer's unit, the typed-pages line, the spoken summary, and
// the consent page's button, help texts, footnote and title.
#include "StridelogFeatures/Texts/CopyText.h"

#include <QString>

#include <functional>

namespace stridelog {

class Localizer;

struct WelcomeKeyboardBeat {
    CopyText title;
    CopyText lede;
    CopyText unit;
    CopyText typedPages;
    std::function<QString(const Localizer&)> summary;
    CopyText turnOn;
    CopyText turnOnHelp;
    CopyText notNowHelp;
    CopyText footnote;
    CopyText consentTitle;
};

} // namespace stridelog
