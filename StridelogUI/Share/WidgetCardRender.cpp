/*
 * Draws a card widget through a painter supplied by the caller. Both functions set the same
 * environment values and size the widget; the returned closure does so again at each call, so its
 * drawing doesn't depend on changes made since prepare.
 */
#include "StridelogUI/Share/WidgetCardRender.h"

#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace stridelog::WidgetCardRender {

void prepare(QWidget* card, const ShareCardContext& context, CardAppearance appearance, ShareCardFormat format)
{
    if (!card)
        return;
    ViewEnvironment::modify(card, [&](ViewEnvironment& environment) {
        environment.locale = context.locale;
        environment.calendar = context.calendar;
        environment.colorScheme = appearance == CardAppearance::dark ? ColorScheme::dark : ColorScheme::light;
        environment.renderMode = RenderMode::offscreen;
    });
    card->resize(pixelSize(format));
}

ShareCardRenderer::CardPainter painter(QWidget* card, const ShareCardContext& context, CardAppearance appearance)
{
    // The closure may outlive the card; it then draws nothing.
    QPointer<QWidget> widget(card);
    return [widget, context, appearance](QPainter& painter, const QSizeF& size) {
        if (!widget)
            return;
        // Rounds to the nearest whole pixel: 1079.6 becomes 1080.
        const QSize pixels(int(std::lround(size.width())), int(std::lround(size.height())));
        ViewEnvironment::modify(widget, [&](ViewEnvironment& environment) {
            environment.locale = context.locale;
            environment.calendar = context.calendar;
            environment.colorScheme = appearance == CardAppearance::dark ? ColorScheme::dark : ColorScheme::light;
            environment.renderMode = RenderMode::offscreen;
        });
        // Comes before the render, which paints the widget at its current size.
        widget->resize(pixels);
        // DrawChildren without DrawWindowBackground includes the child widgets but leaves the
        // card's window background unfilled.
        widget->render(&painter, QPoint(0, 0), QRegion(QRect(QPoint(0, 0), pixels)), QWidget::DrawChildren);
    };
}

} // namespace stridelog::WidgetCardRender
