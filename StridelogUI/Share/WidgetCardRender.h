#pragma once
// Cards that arrive as widgets (a month's challenge stamp, a badge) drawn
// like the activity cards: sized to the format's full pixels, given the
// card's locale, calendar and colour scheme, and painted through the card
// renderer, which checks the size and encodes the PNG. Main thread.
#include "StridelogCards/ShareCardRenderer.h"

class QWidget;

namespace stridelog::WidgetCardRender {

// Sizes `card` to the format and gives it the context's locale and calendar
// and the appearance's colour scheme.
void prepare(QWidget* card, const ShareCardContext& context, CardAppearance appearance, ShareCardFormat format);
// The renderer's view of `card`: the widget rendered at the size asked.
ShareCardRenderer::CardPainter painter(QWidget* card, const ShareCardContext& context, CardAppearance appearance);

} // namespace stridelog::WidgetCardRender
