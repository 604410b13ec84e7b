#pragma once

#include <QObject>
#include <QRect>

class QLabel;

// A dotted frame on a boxed text while the box has the keyboard focus, drawn over the box's
// own painting; unfocused, the box looks as it always has. It is no widget of its own, so
// that neither the layout nor assistive technology sees anything new in the box.
class TFocusMark : public QObject {
    Q_OBJECT

  public:
    explicit TFocusMark(QLabel &box);

    QLabel &Box() const { return box; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A part of the box marked as well, in the box's coordinates; none by default.
    virtual QRect Spot() const { return {}; }

    // The box gained or lost the focus.
    virtual void FocusChanged(bool focused) { static_cast<void>(focused); }

  private:
    void PaintMark();

    QLabel &box;
    bool painting = false; // the box is painting itself, from within the mark's filter
};
