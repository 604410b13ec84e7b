#include "focusmark.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>

TFocusMark::TFocusMark(QLabel &box) : QObject(&box), box(box) {
    box.installEventFilter(this);
}

// A paint of the focused box is handed to the box first, so that the mark lands on top of
// its background and text; painting the box is allowed throughout its paint event.
bool TFocusMark::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        box.update();
        FocusChanged(event->type() == QEvent::FocusIn);
        break;
    case QEvent::Paint:
        if (painting || !box.hasFocus())
            break;
        painting = true;
        QCoreApplication::sendEvent(&box, event);
        painting = false;
        PaintMark();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// In the box's own text colour, which is chosen to stand out on its background.
void TFocusMark::PaintMark() {
    QPainter painter(&box);
    const QColor ink = box.palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawRect(box.rect().adjusted(0, 0, -1, -1));
    const QRect spot = Spot();
    if (spot.isValid())
        painter.fillRect(QRect(spot.left(), spot.bottom() - 1, spot.width(), 2), ink);
}
