#include "appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

QPixmap velmoraIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-unit grid, so the shapes land on whole pixels at 16 px.
    p.scale(size / 16.0, size / 16.0);

    const QColor cover(30, 90, 160);
    const QColor page(250, 248, 240);
    const QColor ink(70, 70, 70);
    const QColor ribbon(40, 160, 70);

    // Cover, a little wider than the pages so it shows as a rim.
    p.setPen(Qt::NoPen);
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 1.2, 1.2);

    // Two facing pages with the spine between them.
    p.setBrush(page);
    p.drawRect(QRectF(1.5, 2.5, 6, 11));
    p.drawRect(QRectF(8.5, 2.5, 6, 11));
    p.setBrush(cover.darker(130));
    p.drawRect(QRectF(7.5, 1.5, 1, 13));

    // Ledger lines on both pages, one pixel each at the smallest size.
    p.setPen(QPen(ink, 0.7));
    for (double y : {5.0, 7.5, 10.0}) {
        p.drawLine(QPointF(2.5, y), QPointF(6.5, y));
        p.drawLine(QPointF(9.5, y), QPointF(13.5, y));
    }
    // A column rule on the right page, as in an account book.
    p.setPen(QPen(QColor(200, 40, 40), 0.7));
    p.drawLine(QPointF(12, 3.5), QPointF(12, 12.5));

    // The bookmark ribbon hanging from the top of the right page.
    QPainterPath band;
    band.moveTo(10, 0.5);
    band.lineTo(11.8, 0.5);
    band.lineTo(11.8, 5.5);
    band.lineTo(10.9, 4.6);
    band.lineTo(10, 5.5);
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ribbon);
    p.drawPath(band);
    return pm;
}

} // namespace velmora
