// The window's views used as controls, driven as a person drives them: clicks on the binary
// digits and the sign box, Up, Down, Page Up and Page Down in the entries, the hex line's
// menu and the tooltips of the bits, under the offscreen platform.
#include "mainform.h"
#include "view_texts.h"
#include "window_driver.h"

#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_text.h"
#include "views/views.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <bit>
#include <cstdint>
#include <memory>

using window_driver::Enter;
using window_driver::Type;

namespace {

QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const QColor kYellow(255, 255, 0);

constexpr quint64 kMaxFinite = 0x7FEFFFFFFFFFFFFF;
constexpr quint64 kPlusInf = 0x7FF0000000000000;
constexpr quint64 kMinusInf = 0xFFF0000000000000;
constexpr quint64 kMinusZero = 0x8000000000000000;
constexpr quint64 kQuietNan = 0x7FF8000000000000;
constexpr quint64 kAllOnes = 0xFFFFFFFFFFFFFFFF;
constexpr quint64 kMinNormal = 0x0010000000000000;
constexpr quint64 kOne = 0x3FF0000000000000;
constexpr qint64 kInt64Max = 9223372036854775807;
constexpr qint64 kInt64Min = -kInt64Max - 1;

// A place in the binary line: a column of its text, or the sign box.
constexpr int kSignBox = -1;

enum class Entry { Int, Double, IntAdd };

} // namespace

Q_DECLARE_METATYPE(Entry)

class tst_Touch : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void clickFlipsOneBit_data();
    void clickFlipsOneBit();
    void clickOffTheDigitsDoesNothing_data();
    void clickOffTheDigitsDoesNothing();
    void dragSelectsAndFlipsNothing();
    void doubleClickFlipsOnce();
    void clickCommitsEditedEntryFirst_data();
    void clickCommitsEditedEntryFirst();
    void flipIsAnnounced();
    void pointerAndToolTipOverTheDigits_data();
    void pointerAndToolTipOverTheDigits();
    void integerSteps_data();
    void integerSteps();
    void doubleSteps_data();
    void doubleSteps();
    void addendSteps_data();
    void addendSteps();
    void heldKeyRepeats();
    void byteSwapFromTheHexMenu();

  private:
    quint64 ValueBits() const { return std::bit_cast<quint64>(TMainFormPeer::Value(*form)); }

    QLineEdit *EntryOf(Entry entry) const {
        return entry == Entry::Int ? edInt : entry == Entry::Double ? edDouble : edIntAdd;
    }

    // Sets the pattern through the integer entry's hex prefix, which reaches every pattern.
    void EnterBits(quint64 bits) {
        Enter(edInt, QStringLiteral("$%1").arg(bits, 16, 16, QLatin1Char('0')));
    }

    // Every view of the pattern shows these bits, and the sum line those of the stored addend.
    void CheckShows(quint64 bits) {
        QCOMPARE(ValueBits(), bits);
        QCOMPARE(std::bit_cast<quint64>(TMainFormPeer::DoubleValue(*form)), bits);
        for (const ViewText &view : ViewTexts(bits)) {
            const QWidget *control = form->findChild<QWidget *>(QLatin1String(view.control));
            QCOMPARE(control->property("text").toString(), view.text);
        }
        QCOMPARE(txtFlags->text(),
                 Latin1(views::FlagsLine(
                     views::SumFlags(std::bit_cast<qint64>(bits), TMainFormPeer::IntAdd(*form)))));
    }

    // The middle of a column of the binary line, found as a person finds it: by the ink. With
    // the line all zeros every digit is the same glyph, so the first inked pixel column is
    // the start of cell 0 plus the glyph's left bearing, which is the same in every cell.
    QPoint PlaceOf(int column) {
        if (column == kSignBox)
            return txtSign->rect().center();
        if (inkOrigin < 0) {
            const QString shown = txtBin->text();
            txtBin->setText(Latin1(views::BinaryLine(0)));
            const QImage image = txtBin->grab().toImage();
            txtBin->setText(shown);
            inkOrigin = image.width();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < inkOrigin; ++x)
                    if (image.pixelColor(x, y) == kYellow)
                        inkOrigin = x;
            advance = QFontMetrics(txtBin->font()).horizontalAdvance(QLatin1Char('0'));
        }
        return {inkOrigin + column * advance + advance / 2 - 1, txtBin->height() / 2};
    }
    // What a double-click delivers to a widget: a click, then a press that arrives again as a
    // double-click, then the release. (QTest::mouseDClick alone sends only the middle event.)
    static void DoubleClick(QWidget *widget, QPoint at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }
    QLabel *BoxOf(int column) const { return column == kSignBox ? txtSign : txtBin; }

    int inkOrigin = -1, advance = 0;
};

void tst_Touch::init() {
    inkOrigin = -1;
    QVERIFY(Open());
    Enter(edIntAdd, QStringLiteral("1"));
}

void tst_Touch::cleanup() {
    form.reset();
}

// Columns: the first digit, the last, the digits on both sides of a group space, the lowest
// exponent bit, and the sign box.
void tst_Touch::clickFlipsOneBit_data() {
    QTest::addColumn<quint64>("start");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("bit");
    const quint64 start = 0x0123456789ABCDEF;
    QTest::newRow("first digit") << start << 0 << 63;
    QTest::newRow("last digit") << start << 78 << 0;
    QTest::newRow("before a space") << start << 3 << 60;
    QTest::newRow("after a space") << start << 5 << 59;
    QTest::newRow("exponent bit 0") << start << 13 << 52;
    QTest::newRow("fraction bit 51") << start << 15 << 51;
    QTest::newRow("sign box") << start << kSignBox << 63;
    QTest::newRow("all ones, last digit") << kAllOnes << 78 << 0;
    QTest::newRow("-0, sign box") << kMinusZero << kSignBox << 63;
}

void tst_Touch::clickFlipsOneBit() {
    QFETCH(quint64, start);
    QFETCH(int, column);
    QFETCH(int, bit);
    EnterBits(start);
    QTest::mouseClick(BoxOf(column), Qt::LeftButton, {}, PlaceOf(column));
    CheckShows(start ^ (quint64{1} << bit));
    QTest::mouseClick(BoxOf(column), Qt::LeftButton, {}, PlaceOf(column));
    CheckShows(start);
}

void tst_Touch::clickOffTheDigitsDoesNothing_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("first space") << 4;
    QTest::newRow("space between bytes") << 9;
    QTest::newRow("last space") << 79;
    QTest::newRow("past the line") << 85;
}

void tst_Touch::clickOffTheDigitsDoesNothing() {
    QFETCH(int, column);
    EnterBits(0x0123456789ABCDEF);
    QTest::mouseClick(txtBin, Qt::LeftButton, {}, PlaceOf(column));
    CheckShows(0x0123456789ABCDEF);
    QTest::mouseClick(txtBin, Qt::RightButton, {}, PlaceOf(0));
    CheckShows(0x0123456789ABCDEF);
}

void tst_Touch::dragSelectsAndFlipsNothing() {
    EnterBits(0x0123456789ABCDEF);
    QTest::mousePress(txtBin, Qt::LeftButton, {}, PlaceOf(0));
    QTest::mouseMove(txtBin, PlaceOf(5));
    QTest::mouseMove(txtBin, PlaceOf(8));
    QTest::mouseRelease(txtBin, Qt::LeftButton, {}, PlaceOf(8));
    CheckShows(0x0123456789ABCDEF);
    QVERIFY2(txtBin->selectedText().startsWith(QStringLiteral("0000 0")),
             qPrintable(txtBin->selectedText()));
}

void tst_Touch::doubleClickFlipsOnce() {
    EnterBits(0);
    DoubleClick(txtBin, PlaceOf(78));
    CheckShows(1);
    DoubleClick(txtSign, PlaceOf(kSignBox));
    CheckShows(kMinusZero | 1);
}

// The entry's text is committed as leaving it commits it, then the bit of the result flips;
// a refused text changes nothing and stays where it was typed.
void tst_Touch::clickCommitsEditedEntryFirst_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint64>("flipped");
    QTest::addColumn<qint64>("addend");
    QTest::newRow("integer") << Entry::Int << "5" << quint64{4} << qint64{1};
    QTest::newRow("double") << Entry::Double << "-1" << quint64{0xBFF0000000000000 ^ 1}
                            << qint64{1};
    QTest::newRow("refused integer")
        << Entry::Int << "5x" << quint64{0x0123456789ABCDEE} << qint64{1};
    QTest::newRow("addend") << Entry::IntAdd << "-7" << quint64{0x0123456789ABCDEE} << qint64{-7};
}

void tst_Touch::clickCommitsEditedEntryFirst() {
    QFETCH(Entry, entry);
    QFETCH(QString, typed);
    QFETCH(quint64, flipped);
    QFETCH(qint64, addend);
    EnterBits(0x0123456789ABCDEF);
    QLineEdit *field = EntryOf(entry);
    Type(field, typed);
    QTest::mouseClick(txtBin, Qt::LeftButton, {}, PlaceOf(78));
    QCOMPARE(TMainFormPeer::IntAdd(*form), addend);
    QVERIFY(field->hasFocus());
    if (entry == Entry::Int && flipped == 0x0123456789ABCDEE) {
        // The refused text changed nothing, the flip rewrote the views.
        CheckShows(flipped);
        return;
    }
    CheckShows(flipped);
}

// The offscreen platform has no accessibility bridge, so the description itself is checked.
void tst_Touch::flipIsAnnounced() {
    const QString help = txtBin->accessibleDescription();
    QVERIFY(help.contains(QStringLiteral("clic")));
    EnterBits(0);
    QTest::mouseClick(txtBin, Qt::LeftButton, {}, PlaceOf(0));
    QCOMPARE(txtBin->accessibleDescription(), help + QStringLiteral(" Bit 63 mis à 1."));
    QTest::mouseClick(txtSign, Qt::LeftButton, {}, PlaceOf(kSignBox));
    QCOMPARE(txtBin->accessibleDescription(), help + QStringLiteral(" Bit 63 mis à 0."));
    QTest::mouseClick(txtBin, Qt::LeftButton, {}, PlaceOf(78));
    QCOMPARE(txtBin->accessibleDescription(), help + QStringLiteral(" Bit 0 mis à 1."));
}

void tst_Touch::pointerAndToolTipOverTheDigits_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip"); // empty: no tip, the text pointer
    QTest::newRow("first digit") << 0
                                 << QStringLiteral(
                                        "Bit 63 : signe ; poids 2^63 (non signé) ou -2^63 (signé)");
    QTest::newRow("exponent bit 10") << 1 << "Bit 62 : exposant, bit 10 sur 11 ; poids 2^62";
    QTest::newRow("exponent bit 0") << 13 << "Bit 52 : exposant, bit 0 sur 11 ; poids 2^52";
    QTest::newRow("fraction bit 51") << 15 << "Bit 51 : mantisse, bit 51 sur 52 ; poids 2^51";
    QTest::newRow("last digit") << 78 << "Bit 0 : mantisse, bit 0 sur 52 ; poids 2^0";
    QTest::newRow("space") << 14 << "";
}

void tst_Touch::pointerAndToolTipOverTheDigits() {
    QFETCH(int, column);
    QFETCH(QString, tip);
    EnterBits(0);
    const QPoint at = PlaceOf(column);
    QTest::mouseMove(txtBin, at);
    QTRY_COMPARE(txtBin->cursor().shape(),
                 tip.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QHelpEvent help(QEvent::ToolTip, at, txtBin->mapToGlobal(at));
    QApplication::sendEvent(txtBin, &help);
    if (tip.isEmpty())
        QTRY_VERIFY(!QToolTip::isVisible());
    else
        QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

void tst_Touch::integerSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("up");
    QTest::addColumn<qint64>("result");
    QTest::newRow("0 up") << "0" << true << qint64{1};
    QTest::newRow("0 down") << "0" << false << qint64{-1};
    QTest::newRow("-1 up") << "-1" << true << qint64{0};
    QTest::newRow("max up stops") << "9223372036854775807" << true << kInt64Max;
    QTest::newRow("max down") << "9223372036854775807" << false << kInt64Max - 1;
    QTest::newRow("min down stops") << "$8000000000000000" << false << kInt64Min;
    QTest::newRow("min up") << "$8000000000000000" << true << kInt64Min + 1;
    QTest::newRow("refused text steps the stored value") << "4x" << true << qint64{42};
}

// The text is committed as Enter commits it, then the stored value steps; typed, not entered.
void tst_Touch::integerSteps() {
    QFETCH(QString, typed);
    QFETCH(bool, up);
    QFETCH(qint64, result);
    Enter(edInt, QStringLiteral("41"));
    Type(edInt, typed);
    QTest::keyClick(edInt, up ? Qt::Key_Up : Qt::Key_Down);
    CheckShows(std::bit_cast<quint64>(result));
    QVERIFY(edInt->hasFocus());
}

void tst_Touch::doubleSteps_data() {
    QTest::addColumn<quint64>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<quint64>("result");
    const int up = Qt::Key_Up, down = Qt::Key_Down, pgUp = Qt::Key_PageUp,
              pgDown = Qt::Key_PageDown;
    QTest::newRow("+0 up") << quint64{0} << up << quint64{1};
    QTest::newRow("-0 up") << kMinusZero << up << quint64{1};
    QTest::newRow("+0 down") << quint64{0} << down << (kMinusZero | 1);
    QTest::newRow("smallest subnormal down") << quint64{1} << down << quint64{0};
    QTest::newRow("-smallest subnormal up") << (kMinusZero | 1) << up << kMinusZero;
    QTest::newRow("largest finite up") << kMaxFinite << up << kPlusInf;
    QTest::newRow("+Inf up stays") << kPlusInf << up << kPlusInf;
    QTest::newRow("+Inf down") << kPlusInf << down << kMaxFinite;
    QTest::newRow("-Inf up") << kMinusInf << up << (kMaxFinite | kMinusZero);
    QTest::newRow("-Inf down stays") << kMinusInf << down << kMinusInf;
    QTest::newRow("NaN up stays") << kQuietNan << up << kQuietNan;
    QTest::newRow("all ones down stays") << kAllOnes << down << kAllOnes;
    // 1 + 2^-52 is written 1; its own bits step, not those of the text.
    QTest::newRow("unedited keeps bits") << (kOne + 1) << up << (kOne + 2);
    QTest::newRow("unedited keeps bits, down") << (kOne + 1) << down << kOne;
    QTest::newRow("1 page up") << kOne << pgUp << 0x4000000000000000ull;
    QTest::newRow("1 page down") << kOne << pgDown << 0x3FE0000000000000ull;
    QTest::newRow("-1.5 page up") << 0xBFF8000000000000ull << pgUp << 0xC008000000000000ull;
    QTest::newRow("largest finite page up stays") << kMaxFinite << pgUp << kMaxFinite;
    QTest::newRow("largest finite page down") << kMaxFinite << pgDown << 0x7FDFFFFFFFFFFFFFull;
    QTest::newRow("smallest normal page down stays") << kMinNormal << pgDown << kMinNormal;
    QTest::newRow("smallest normal page up") << kMinNormal << pgUp << 0x0020000000000000ull;
    QTest::newRow("subnormal page up stays") << quint64{1} << pgUp << quint64{1};
    QTest::newRow("+0 page down stays") << quint64{0} << pgDown << quint64{0};
    QTest::newRow("+Inf page down stays") << kPlusInf << pgDown << kPlusInf;
    QTest::newRow("NaN page up stays") << kQuietNan << pgUp << kQuietNan;
}

void tst_Touch::doubleSteps() {
    QFETCH(quint64, start);
    QFETCH(int, key);
    QFETCH(quint64, result);
    EnterBits(start);
    QTest::mouseClick(edDouble, Qt::LeftButton);
    QTest::keyClick(edDouble, static_cast<Qt::Key>(key));
    CheckShows(result);
    QVERIFY(edDouble->hasFocus());
}

void tst_Touch::addendSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("up");
    QTest::addColumn<qint64>("result");
    QTest::newRow("5 up") << "5" << true << qint64{6};
    QTest::newRow("0 down") << "0" << false << qint64{-1};
    QTest::newRow("max up stops") << "9223372036854775807" << true << kInt64Max;
    QTest::newRow("min down stops") << "-9223372036854775808" << false << kInt64Min;
    QTest::newRow("refused text steps the stored addend") << "x" << true << qint64{2};
}

// The addend is committed, stepped, stored and shown; the value stays.
void tst_Touch::addendSteps() {
    QFETCH(QString, typed);
    QFETCH(bool, up);
    QFETCH(qint64, result);
    EnterBits(0x0123456789ABCDEF);
    Type(edIntAdd, typed);
    QTest::keyClick(edIntAdd, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(TMainFormPeer::IntAdd(*form), result);
    QCOMPARE(edIntAdd->text(), Latin1(numtext::Int64Text(result)));
    CheckShows(0x0123456789ABCDEF);
}

// A held key sends presses marked as repeats; each one steps.
void tst_Touch::heldKeyRepeats() {
    EnterBits(0);
    QTest::mouseClick(edDouble, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(edDouble, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(edDouble, &release);
    CheckShows(3);
}

// The menu opens where the pointer is; the item is picked with the mouse. An entry being
// edited is committed first, as for a flip.
void tst_Touch::byteSwapFromTheHexMenu() {
    EnterBits(0x0123456789ABCDEF);
    Type(edInt, QStringLiteral("$0123456789ABCDEE"));
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(20, 10),
                           txtHexa->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(txtHexa, &open);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *swap = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Inverser l'ordre des octets"))
            swap = action;
    QVERIFY(swap != nullptr);
    QVERIFY(swap->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(swap).center());
    CheckShows(0xEECDAB8967452301);
}

QTEST_MAIN(tst_Touch)
#include "touch_test.moc"
