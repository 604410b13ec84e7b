#pragma once

#include <QRect>
#include <QWidget>

class QLabel;

// A dotted frame over a boxed text while the box has the keyboard focus. The boxes paint
// their own background, so the mark is a transparent child drawn after its box, blind to the
// mouse; unfocused, the box looks as it always has.
class TFocusMark : public QWidget {
    Q_OBJECT

  public:
    explicit TFocusMark(QLabel &box);

    QLabel &Box() const { return box; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // A part of the box marked as well, in the box's coordinates; none by default.
    virtual QRect Spot() const { return {}; }

    // The box gained or lost the focus; the mark has been shown or hidden.
    virtual void FocusChanged(bool focused) { static_cast<void>(focused); }

  private:
    QLabel &box;
};
