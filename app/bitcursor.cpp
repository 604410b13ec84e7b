#include "bitcursor.h"

#include "bitsaccessible.h"
#include "views/views.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>

#include <algorithm>
#include <string>

namespace {

// Column of bit b in the binary line: 63 - b digits before it, and a group space after every
// fourth of them.
int ColumnOf(int bit) {
    const int before = 63 - bit;
    return before + before / 4;
}

// The keys the cursor takes: without Ctrl, Alt or Meta, which are left to the window.
bool CursorKey(const QKeyEvent &event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

TBitCursor::TBitCursor(QLabel &line) : TFocusMark(line) {
    InstallBitsAccessible();
    // Qt makes the line's interface as soon as the line is built (a change of its text
    // asks for it), before it has a cursor; that one would hide the bits.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&line);
    if (made != nullptr && dynamic_cast<TBitsAccessible *>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void TBitCursor::SetBit(int to) {
    bit = std::clamp(to, 0, 63);
    Box().update();
    ShowBit();
}

void TBitCursor::SetPattern(std::uint64_t to) {
    const std::uint64_t changed = pattern ^ to;
    pattern = to;
    // Without assistive technology listening, no one is told.
    if (!QAccessible::isActive())
        return;
    for (int b = 0; b < 64; ++b) {
        if (((changed >> b) & 1) == 0)
            continue;
        QAccessibleEvent event(&Box(), QAccessible::NameChanged);
        event.setChild(BitsAccessibleChild(b));
        QAccessible::updateAccessibility(&event);
    }
}

int TBitCursor::BitAt(QPoint pos) const {
    const QLabel &line = Box();
    if (!line.rect().contains(pos))
        return -1;
    const int left = line.contentsRect().left() + line.margin() + std::max(line.indent(), 0);
    const int advance = line.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    if (pos.x() < left || advance <= 0)
        return -1;
    return views::BinaryLineBit((pos.x() - left) / advance);
}

QRect TBitCursor::DigitRect(int of) const {
    const QLabel &line = Box();
    const int left = line.contentsRect().left() + line.margin() + std::max(line.indent(), 0);
    const int top = line.contentsRect().top() + line.margin();
    const QFontMetrics metrics = line.fontMetrics();
    const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
    return {left + ColumnOf(of) * advance, top, advance,
            std::min(metrics.height(), line.contentsRect().bottom() + 1 - top)};
}

bool TBitCursor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &Box()) {
        if (event->type() == QEvent::KeyPress && KeyDown(static_cast<const QKeyEvent &>(*event)))
            return true;
        // A context menu asked for from the keyboard opens at the cursor's digit, wherever
        // the platform placed the request (X11 sends the Menu key's at the line's centre).
        if (event->type() == QEvent::ContextMenu) {
            const auto &request = static_cast<const QContextMenuEvent &>(*event);
            const QPoint at = DigitRect(bit).bottomLeft();
            if (request.reason() == QContextMenuEvent::Keyboard && request.pos() != at) {
                QContextMenuEvent moved(QContextMenuEvent::Keyboard, at, Box().mapToGlobal(at),
                                        request.modifiers());
                QCoreApplication::sendEvent(&Box(), &moved);
                return true;
            }
        }
        // Qt hides any tooltip as a key goes up, the Tab that brought the focus here
        // included; the cursor's comes back at once.
        if (event->type() == QEvent::KeyRelease) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            if (CursorKey(key) || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
                ShowBit();
        }
    }
    return TFocusMark::eventFilter(watched, event);
}

// Left goes to the higher bit, the digit on the left; the cursor stops at both ends.
bool TBitCursor::KeyDown(const QKeyEvent &event) {
    if (!CursorKey(event))
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
        SetBit(bit + 1);
        return true;
    case Qt::Key_Right:
        SetBit(bit - 1);
        return true;
    case Qt::Key_Home:
        SetBit(63);
        return true;
    case Qt::Key_End:
        SetBit(0);
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT FlipRequested(bit);
        ShowBit();
        return true;
    default:
        return false; // not reached: CursorKey knows the same keys
    }
}

void TBitCursor::FocusChanged(bool focused) {
    if (focused)
        ShowBit();
    else
        QToolTip::hideText();
}

// The tooltip that the pointer would show over the digit, under it; and the bit as the
// focused child for assistive technology.
void TBitCursor::ShowBit() {
    QLabel &line = Box();
    if (!line.hasFocus())
        return;
    const QRect digit = DigitRect(bit);
    const std::string name = views::BitName(bit);
    QToolTip::showText(line.mapToGlobal(digit.bottomLeft() + QPoint(0, 4)),
                       QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), &line,
                       digit);
    QAccessibleEvent event(&line, QAccessible::Focus);
    event.setChild(BitsAccessibleChild(bit));
    QAccessible::updateAccessibility(&event);
}
