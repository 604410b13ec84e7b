#pragma once

#include <QAccessibleWidget>

class TBitCursor;

// What assistive technology sees of the binary line: a group of 64 children, bit 63 first,
// each a check box named for its index, field and value ("bit 52, exposant, 1") whose
// action flips the bit; the cursor's bit is the focused child.
class TBitsAccessible : public QAccessibleWidget {
  public:
    TBitsAccessible(QWidget *line, TBitCursor *cursor);
    ~TBitsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    TBitCursor *Cursor() const { return cursor; }

  private:
    TBitCursor *cursor;
    mutable QAccessible::Id children[64] = {};
};

// The child index of a bit: bit 63, the leftmost digit, is child 0. The map is its own
// inverse, so it also gives the bit of a child.
constexpr int BitsAccessibleChild(int bit) {
    return 63 - bit;
}

// Lets Qt build the interface above for every binary line that has a bit cursor. Call it
// before the line is first shown to assistive technology; more calls change nothing.
void InstallBitsAccessible();
