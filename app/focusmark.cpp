#include "focusmark.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>

TFocusMark::TFocusMark(QLabel &box) : QWidget(&box), box(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box.rect());
    setVisible(box.hasFocus());
    box.installEventFilter(this);
}

bool TFocusMark::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &box) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool focused = event->type() == QEvent::FocusIn;
            setGeometry(box.rect());
            setVisible(focused);
            FocusChanged(focused);
            break;
        }
        case QEvent::Resize:
            setGeometry(box.rect());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// In the box's own text colour, which is drawn to stand out on its background.
void TFocusMark::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor ink = box.palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect spot = Spot();
    if (spot.isValid())
        painter.fillRect(QRect(spot.left(), spot.bottom() - 1, spot.width(), 2), ink);
}
