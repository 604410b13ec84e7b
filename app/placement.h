#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window's frame of size `frame` goes when it asks for the top-left corner `wanted`:
// there when the whole frame lies inside `available`, otherwise moved along each axis just
// enough to fit, and to the left or top edge of `available` when it is too big for it.
QPoint PlaceInside(QPoint wanted, QSize frame, const QRect &available);
