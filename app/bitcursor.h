#pragma once

#include "focusmark.h"

#include <cstdint>

class QKeyEvent;

// The keyboard's way into the binary line: a cursor on one bit, which Left, Right, Home and
// End move and Space or Enter flips. The line keeps showing the plain digits; the cursor is
// the mark under its digit while the line has the focus, the bit's tooltip beside it, and
// the focused child that assistive technology is told of.
class TBitCursor : public TFocusMark {
    Q_OBJECT

  public:
    explicit TBitCursor(QLabel &line);

    int Bit() const { return bit; }
    void SetBit(int bit);
    std::uint64_t Pattern() const { return pattern; }
    // The pattern the line shows, for the names of the bits.
    void SetPattern(std::uint64_t pattern);

    // The bit whose digit is under `pos` (the line's coordinates), -1 between or past the
    // digits; and the digit's cell. The line is left-aligned in a fixed-pitch face, so a
    // column is a fixed number of pixels wide from the start of the text.
    int BitAt(QPoint pos) const;
    QRect DigitRect(int bit) const;

  Q_SIGNALS:
    void FlipRequested(int bit);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QRect Spot() const override { return DigitRect(bit); }
    void FocusChanged(bool focused) override;

  private:
    bool KeyDown(const QKeyEvent &event); // true when the key is used up here
    void ShowBit();

    int bit = 63;
    std::uint64_t pattern = 0;
};
