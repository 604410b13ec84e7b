/*
 * Presents the binary line to assistive technology as a group of 64 check boxes. A factory given
 * to Qt builds the group for a QLabel that has a bit cursor as a direct child, and the group makes
 * each bit's interface on demand. Both keep no copy of the pattern, the geometry or the focus but
 * read them through the cursor, and the bits' actions go back through it. Bits and child indexes
 * run in opposite directions, so every crossing goes through BitsAccessibleChild.
 */
#include "bitsaccessible.h"

#include "bitcursor.h"
#include "views/views.h"

#include <QLabel>
#include <QWidget>

#include <string>

namespace {

// One bit of the line. It holds no state: its parent's cursor knows the pattern.
class TBitAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // Takes a bit number, not a child index: child 0 is built with bit 63.
    TBitAccessible(const TBitsAccessible &line, int bit) : line(line), bit(bit) {}

    bool isValid() const override { return line.isValid(); }
    // A digit is no QObject; events about it name the line and a child index instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return line.window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return const_cast<TBitsAccessible *>(&line); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const std::string name = views::BitSpokenName(line.Cursor()->Pattern(), bit);
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        }
        if (t == QAccessible::Description) {
            const std::string name = views::BitName(bit);
            return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        // DigitRect answers in the line's coordinates, while accessibility works in screen
        // coordinates: the corner is mapped and the size kept.
        const QLabel &box = line.Cursor()->Box();
        const QRect digit = line.Cursor()->DigitRect(bit);
        return {box.mapToGlobal(digit.topLeft()), digit.size()};
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const TBitCursor &cursor = *line.Cursor();
        state.checkable = true;
        // With the pattern 0x3FF0000000000000, shifting by 52 leaves 0x3FF, which is odd: bit 52
        // is checked, bit 63 is not.
        state.checked = ((cursor.Pattern() >> bit) & 1) != 0;
        state.focusable = true;
        // Both tests are needed, as the cursor keeps its bit when the line loses the focus.
        state.focused = cursor.Box().hasFocus() && cursor.Bit() == bit;
        state.invisible = !cursor.Box().isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // The pointer leaves as void*, so it must first be cast to the action base, which lies at
        // another address than the first base.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString &name) override {
        TBitCursor &cursor = *line.Cursor();
        if (name == setFocusAction()) {
            // The focus goes first: SetBit shows and announces the bit only while the line has it.
            cursor.Box().setFocus(Qt::OtherFocusReason);
            cursor.SetBit(bit);
        } else if (name == toggleAction()) {
            cursor.SetBit(bit);
            // This only asks for the flip; the checked state follows once the cursor is given the
            // new pattern.
            Q_EMIT cursor.FlipRequested(bit);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

  private:
    const TBitsAccessible &line;
    const int bit;
};

QAccessibleInterface *BitsAccessibleFactory(const QString &, QObject *object) {
    auto *line = qobject_cast<QLabel *>(object);
    if (line == nullptr)
        return nullptr;
    // The cursor is a direct child because TFocusMark takes the label as its parent. A label
    // without one gets null, which leaves it to Qt's other factories.
    auto *cursor = line->findChild<TBitCursor *>(QString(), Qt::FindDirectChildrenOnly);
    return cursor ? new TBitsAccessible(line, cursor) : nullptr;
}

} // namespace

TBitsAccessible::TBitsAccessible(QWidget *line, TBitCursor *cursor)
    : QAccessibleWidget(line, QAccessible::Grouping), cursor(cursor) {}

TBitsAccessible::~TBitsAccessible() {
    // The children refer to this object, so they must not outlive it. An id of 0 marks a child
    // that was never made.
    for (const QAccessible::Id id : children)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

int TBitsAccessible::childCount() const {
    return 64;
}

// The children are made when first asked for and kept in Qt's register of interfaces, so
// that a screen reader finds the same child again under the same id.
QAccessibleInterface *TBitsAccessible::child(int index) const {
    if (index < 0 || index >= 64)
        return nullptr;
    QAccessible::Id &id = children[index];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new TBitAccessible(*this, BitsAccessibleChild(index)));
    return QAccessible::accessibleInterface(id);
}

int TBitsAccessible::indexOfChild(const QAccessibleInterface *child) const {
    // Only children already made are compared, so a search never creates one.
    for (int index = 0; index < 64; ++index)
        if (children[index] != 0 && QAccessible::accessibleInterface(children[index]) == child)
            return index;
    return -1;
}

QAccessibleInterface *TBitsAccessible::childAt(int x, int y) const {
    const int bit = cursor->BitAt(cursor->Box().mapFromGlobal(QPoint(x, y)));
    return bit < 0 ? nullptr : child(BitsAccessibleChild(bit));
}

QAccessibleInterface *TBitsAccessible::focusChild() const {
    return cursor->Box().hasFocus() ? child(BitsAccessibleChild(cursor->Bit())) : nullptr;
}

void InstallBitsAccessible() {
    // The initialiser of a static local runs once, so only the first call installs the factory.
    static const bool installed = [] {
        QAccessible::installFactory(BitsAccessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}
