#include "placement.h"

namespace {

// One axis: the frame [start, start + length) inside [low, low + room).
int FitAxis(int start, int length, int low, int room) {
    if (start + length > low + room)
        start = low + room - length;
    return start < low ? low : start;
}

} // namespace

QPoint PlaceInside(QPoint wanted, QSize frame, const QRect &available) {
    return {FitAxis(wanted.x(), frame.width(), available.x(), available.width()),
            FitAxis(wanted.y(), frame.height(), available.y(), available.height())};
}
