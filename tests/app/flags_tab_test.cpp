// The laboratory's flags tab as a person uses it: it follows the pattern and the addend as
// they are typed, its width and carry-in change the rows, and a chosen row lists its
// conditions.
#include "lab/flags_tab.h"
#include "lab/lab_table.h"
#include "lab/lab_window.h"
#include "mainform.h"
#include "views/flags_tab.h"
#include "views/history.h"
#include "window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::FindLab;
using window_driver::Type;

namespace {

// The texts from machine and views are std::string, and fromStdString decodes them as UTF-8, which
// the dashes and accented letters need.
QString Utf8(const std::string &text) {
    return QString::fromStdString(text);
}

// An instruction's row is its enumerator value. isATabOfTheLaboratory checks every row's name
// against kOpNames, which keeps this mapping honest.
int RowOf(machine::Op op) {
    return static_cast<int>(op);
}

} // namespace

// The form is rebuilt around every test function and data row, so each one starts at 64 bits with
// the carry-in clear; several tests count on that and set no width.
class tst_FlagsTab : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup() { form.reset(); }

    void isATabOfTheLaboratory();
    void rowsFollowTheEntriesAsTyped();
    void cellsShowTheInstruction_data();
    void cellsShowTheInstruction();
    void carryInCountsForAdcAndSbbOnly();
    void chosenRowListsItsConditions();
    void keepWritesTheDestinationRegister_data();
    void keepWritesTheDestinationRegister();
    void cmpAndTestKeepNothing();
    void ctrlCCopiesTheCurrentCell();
    void columnsShowSixtyFourBitsWhole();

  private:
    TFlagsTab *tab = nullptr;
    QComboBox *cbWidth = nullptr;
    QCheckBox *chkCarryIn = nullptr;
    TLabTable *tblFlags = nullptr, *tblConditions = nullptr;

    // Takes the table as an argument to serve both tables, and the role so that tooltips are read
    // the same way as texts.
    static QString Text(const QTableView *table, int row, int column, int role = Qt::DisplayRole) {
        return table->model()->index(row, column).data(role).toString();
    }
    // Columns by number: 0 the name, 1 the result, 2 the high half of a product, 3 to 8 the flags
    // CF, OF, ZF, SF, PF and AF.
    QString Cell(machine::Op op, int column) const { return Text(tblFlags, RowOf(op), column); }
    // Chooses by the item's data, not by its label. For a width not on the list findData gives -1,
    // the current data becomes invalid and reads as 0, and the comparison fails. A failed QCOMPARE
    // in a helper is recorded but leaves only the helper.
    void SetWidth(unsigned width) {
        cbWidth->setCurrentIndex(cbWidth->findData(width));
        QCOMPARE(cbWidth->currentData().toUInt(), width);
    }
    // A real click and not setCurrentIndex, so that the selection takes the path a person's would;
    // the check after it confirms that the click landed on the row.
    void ChooseRow(machine::Op op) {
        const QRect cell = tblFlags->visualRect(tblFlags->model()->index(RowOf(op), 0));
        QTest::mouseClick(tblFlags->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(tblFlags->currentIndex().row(), RowOf(op));
    }
};

void tst_FlagsTab::init() {
    QVERIFY(Open());
    // Opens the laboratory, which FindLab can find only afterwards.
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = FindLab();
    QVERIFY(lab != nullptr);
    // Later steps click at positions taken from visualRect, so the window has to be on screen
    // before any test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    tab = lab->findChild<TFlagsTab *>(QStringLiteral("FlagsTab"));
    QVERIFY(tab != nullptr);
    lab->Tabs().setCurrentWidget(tab);
    cbWidth = tab->findChild<QComboBox *>(QStringLiteral("cbWidth"));
    chkCarryIn = tab->findChild<QCheckBox *>(QStringLiteral("chkCarryIn"));
    tblFlags = tab->findChild<TLabTable *>(QStringLiteral("tblFlags"));
    tblConditions = tab->findChild<TLabTable *>(QStringLiteral("tblConditions"));
    // One missing child stops the case here; Qt Test does not run a test function whose init
    // failed.
    QVERIFY(cbWidth && chkCarryIn && tblFlags && tblConditions);
}

void tst_FlagsTab::isATabOfTheLaboratory() {
    TLabWindow *lab = FindLab();
    const int index = lab->Tabs().indexOf(tab);
    QVERIFY(index >= 0);
    QCOMPARE(lab->Tabs().tabText(index), QStringLiteral("Drapeaux"));
    QCOMPARE(tblFlags->model()->rowCount(), 19);
    QCOMPARE(tblFlags->model()->columnCount(), 9);
    // Compares all the names in order, so a row inserted in the table but not in Op, or the
    // reverse, fails here before it confuses the other tests.
    for (std::size_t i = 0; i < machine::kOpCount; ++i)
        QCOMPARE(Text(tblFlags, static_cast<int>(i), 0), Utf8(std::string(machine::kOpNames[i])));
    QStringList widths;
    for (int i = 0; i < cbWidth->count(); ++i)
        widths << cbWidth->itemText(i);
    QCOMPARE(widths, (QStringList{"8 bits", "16 bits", "32 bits", "64 bits"}));
    // The starting state that tests without a SetWidth call rely on.
    QCOMPARE(cbWidth->currentText(), QStringLiteral("64 bits"));
    QCOMPARE(chkCarryIn->text(), QStringLiteral("CF entrant"));
    QVERIFY(!chkCarryIn->isChecked());
}

void tst_FlagsTab::rowsFollowTheEntriesAsTyped() {
    // The pattern is committed with Enter, but the addend below is only typed, since the rows must
    // follow uncommitted text.
    Enter(edInt, QStringLiteral("255"));
    Type(edIntAdd, QStringLiteral("1"));
    // 255 + 1 is 0x100, padded to the sixteen hex digits of the 64-bit width.
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0000000000000100"));
    SetWidth(8);
    // At 8 bits the same sum is FF + 01: the result wraps to 00, with a carry out and the zero
    // flag set.
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("00"));
    QCOMPARE(Cell(machine::Op::Add, 3), QStringLiteral("1")); // CF
    QCOMPARE(Cell(machine::Op::Add, 5), QStringLiteral("1")); // ZF
    // Each keystroke in "+ Integer", before any commit.
    QTest::keyClick(edIntAdd, Qt::Key_2);
    // The key joins the "1" already there to make 12, and FF + 0C is 0x10B, whose low byte is 0B.
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0B"));
    QCOMPARE(Cell(machine::Op::Shl, 1), QStringLiteral("00")); // 255 << (12 & 31)
    QCOMPARE(Cell(machine::Op::Shl, 3), QStringLiteral("?"));  // a count of 12 is past 8 bits
    // A refused text leaves the rows as they were.
    QTest::keyClick(edIntAdd, Qt::Key_X);
    // "12X" is no number, so the sum for 12 stays on show.
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0B"));
    // A commit of the pattern, with the addend committed.
    Enter(edIntAdd, QStringLiteral("12"));
    // -2.0 has the pattern C000000000000000. Its low 8 and 16 bits are zero, so at these widths
    // the first operand is 0: neg gives 00, and both halves of the product with 12 are 0000.
    Enter(edDouble, QStringLiteral("-2"));
    QCOMPARE(Cell(machine::Op::Neg, 1), QStringLiteral("00"));
    SetWidth(16);
    QCOMPARE(Cell(machine::Op::Mul, 1), QStringLiteral("0000"));
    QCOMPARE(Cell(machine::Op::Mul, 2), QStringLiteral("0000"));
    // 0 - 12 at 16 bits wraps to 65524, which is FFF4.
    QCOMPARE(Cell(machine::Op::Sub, 1), QStringLiteral("FFF4"));
}

void tst_FlagsTab::cellsShowTheInstruction_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("addend");
    // In the order CF, OF, ZF, SF, PF, AF: a dash for a flag left as it was, a question mark for
    // one left undefined.
    QTest::addColumn<QString>("marks"); // the six flags
    // 7FFF + 1 is 8000: signed overflow and a negative result. The low byte 00 has even parity,
    // the low four bits carry, and CF keeps its dash.
    QTest::newRow("inc keeps CF") << RowOf(machine::Op::Inc) << 16u << "32767"
                                  << "0"
                                  << "– 1 0 1 1 1";
    // 16 x 16 is 256, so the high byte is 1 and not 0, which sets CF and OF; the other four are
    // undefined after mul.
    QTest::newRow("mul defines CF and OF") << RowOf(machine::Op::Mul) << 8u << "16"
                                           << "16"
                                           << "1 1 ? ? ? ?";
    // The count is masked to five bits at this width, so 32 becomes 0 and no flag is written.
    QTest::newRow("rol by 0 changes nothing") << RowOf(machine::Op::Rol) << 32u << "5"
                                              << "32"
                                              << "– – – – – –";
    // -1 and 0 give 0: ZF and PF are set, and CF and OF are cleared as they are by every and.
    QTest::newRow("and leaves AF undefined") << RowOf(machine::Op::And) << 64u << "-1"
                                             << "0"
                                             << "0 0 1 0 1 ?";
    // 129 is 81 in hex. Shifting it right by one while keeping the sign gives C0, and the 1 that
    // falls out goes to CF; C0 has two bits set, so PF is 1.
    QTest::newRow("sar by 1") << RowOf(machine::Op::Sar) << 8u << "129"
                              << "1"
                              << "1 0 0 1 1 ?";
}

// Every cell and its tooltip say what the instruction does to these operands.
void tst_FlagsTab::cellsShowTheInstruction() {
    QFETCH(int, op);
    QFETCH(unsigned, width);
    QFETCH(QString, pattern);
    QFETCH(QString, addend);
    QFETCH(QString, marks);
    Enter(edInt, pattern);
    Enter(edIntAdd, addend);
    SetWidth(width);
    QStringList shown;
    for (int column = 3; column < 9; ++column)
        shown << Text(tblFlags, op, column);
    // The literal marks are compared first, because the comparison with Execute below uses the
    // same model as the tab and could not notice an error common to both.
    QCOMPARE(shown.join(QLatin1Char(' ')), marks);

    // The operands in the data are decimal, which toLongLong can read; the cast then keeps the
    // bits, so -1 becomes all ones. No carry-in is passed, in step with the box that init leaves
    // unchecked.
    const machine::Execution e = machine::Execute(
        static_cast<machine::Op>(op), width, std::bit_cast<std::uint64_t>(pattern.toLongLong()),
        std::bit_cast<std::uint64_t>(addend.toLongLong()));
    const auto cells = views::FlagsRowCells(e);
    for (int column = 0; column < 9; ++column) {
        QCOMPARE(Text(tblFlags, op, column), Utf8(cells[static_cast<std::size_t>(column)]));
        QCOMPARE(Text(tblFlags, op, column, Qt::ToolTipRole),
                 Utf8(views::FlagsCellTip(e, static_cast<std::size_t>(column))));
    }
    // Each flag's tooltip begins with the value it explains.
    for (int column = 3; column < 9; ++column)
        QVERIFY(Text(tblFlags, op, column, Qt::ToolTipRole)
                    .startsWith(tblFlags->model()->headerData(column, Qt::Horizontal).toString() +
                                " = " + Text(tblFlags, op, column) + " : "));
}

// Equal operands make the carry visible in both directions: 5 + 5 + 1 is 0B, and 5 - 5 - 1 is FF
// with a borrow in CF. Add and sub, checked with the box ticked, keep the results they have
// without it.
void tst_FlagsTab::carryInCountsForAdcAndSbbOnly() {
    Enter(edInt, QStringLiteral("5"));
    Enter(edIntAdd, QStringLiteral("5"));
    SetWidth(8);
    QCOMPARE(Cell(machine::Op::Adc, 1), QStringLiteral("0A"));
    QCOMPARE(Cell(machine::Op::Sbb, 1), QStringLiteral("00"));
    QTest::mouseClick(chkCarryIn, Qt::LeftButton);
    // Confirms that the click reached the box; otherwise the values below would fail for a
    // misleading reason.
    QVERIFY(chkCarryIn->isChecked());
    QCOMPARE(Cell(machine::Op::Adc, 1), QStringLiteral("0B"));
    QCOMPARE(Cell(machine::Op::Sbb, 1), QStringLiteral("FF"));
    QCOMPARE(Cell(machine::Op::Sbb, 3), QStringLiteral("1"));
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0A"));
    QCOMPARE(Cell(machine::Op::Sub, 1), QStringLiteral("00"));
}

void tst_FlagsTab::chosenRowListsItsConditions() {
    Enter(edInt, QStringLiteral("3"));
    Type(edIntAdd, QStringLiteral("5"));
    ChooseRow(machine::Op::Cmp);
    QCOMPARE(tblConditions->model()->rowCount(), 16);
    // Collects a condition's whole row, so one comparison covers its name, its other names,
    // whether it is taken and what it means for a and b.
    const auto conditionRow = [this](machine::Condition condition) {
        QStringList texts;
        for (int column = 0; column < tblConditions->model()->columnCount(); ++column)
            texts << Text(tblConditions, static_cast<int>(condition), column);
        return texts;
    };
    // 3 against 5: below, and less in signed.
    QCOMPARE(conditionRow(machine::Condition::B),
             (QStringList{"B", "C/NAE", "pris", "a < b (non signé)"}));
    // 3 - 5 is -2 without signed overflow, so SF differs from OF: greater is not taken and less
    // is.
    QCOMPARE(conditionRow(machine::Condition::G),
             (QStringList{"G", "NLE", "non pris", "a > b (signé)"}));
    QCOMPARE(conditionRow(machine::Condition::L),
             (QStringList{"L", "NGE", "pris", "a < b (signé)"}));
    // The width in the label is the initial 64 bits, as this test never sets one.
    QVERIFY(tab->findChild<QLabel *>(QStringLiteral("lblConditions"))
                ->text()
                .startsWith(QStringLiteral("Conditions après cmp sur 64 bits")));
    // The conditions follow the addend as it is typed.
    Type(edIntAdd, QStringLiteral("3"));
    // 3 - 3 is 0, so ZF is set and equality is taken, with the row still chosen and nothing
    // committed.
    QCOMPARE(conditionRow(machine::Condition::E), (QStringList{"E", "Z", "pris", "a == b"}));

    // After add no comparison is meant; after mul, the flags that it leaves undefined make
    // their conditions unknown.
    ChooseRow(machine::Op::Add);
    // 3 + 3 is 6, so ZF is clear. The last column is empty because after add the flags do not
    // compare a with b.
    QCOMPARE(conditionRow(machine::Condition::E), (QStringList{"E", "Z", "non pris", ""}));
    ChooseRow(machine::Op::Mul);
    QCOMPARE(conditionRow(machine::Condition::E)[2], QStringLiteral("inconnu"));
    // OF stays defined after mul: 3 x 3 fits the low half, so it is 0 and the condition is known
    // not to hold.
    QCOMPARE(conditionRow(machine::Condition::O)[2], QStringLiteral("non pris"));
    QVERIFY(Text(tblConditions, static_cast<int>(machine::Condition::E), 0, Qt::ToolTipRole)
                .startsWith(QStringLiteral("JE : ZF = 1 : inconnu")));
}

// The ways to keep a result. Only MenuHigh asks for the upper half of a product; the other three
// keep the result in column 1.
enum class KeepBy { Enter, DoubleClick, Menu, MenuHigh };
// Test data columns hold their values in QVariant, which needs the enum declared as a metatype, at
// namespace scope and before its first use.
Q_DECLARE_METATYPE(KeepBy)

void tst_FlagsTab::keepWritesTheDestinationRegister_data() {
    QTest::addColumn<KeepBy>("by");
    QTest::addColumn<int>("op");
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("addend");
    QTest::addColumn<quint64>("kept");
    QTest::addColumn<QString>("origin");
    // The rows follow how x86-64 writes a register: a 32-bit result clears the upper half, while
    // 8-bit and 16-bit results leave the bits above them alone.
    QTest::newRow("64 bits replace")
        << KeepBy::Enter << RowOf(machine::Op::Add) << 64u << "$FFFFFFFF00000001"
        << "1" << quint64{0xFFFFFFFF00000002} << "add 64 bits";
    QTest::newRow("32 bits clear the upper half")
        << KeepBy::DoubleClick << RowOf(machine::Op::Add) << 32u << "$FFFFFFFF00000001"
        << "1" << quint64{2} << "add 32 bits";
    // 0005 - 6 wraps to FFFF, and the 48 bits above it stay 112233445566.
    QTest::newRow("16 bits keep the others")
        << KeepBy::Menu << RowOf(machine::Op::Sub) << 16u << "$1122334455660005"
        << "6" << quint64{0x112233445566FFFF} << "sub 16 bits";
    QTest::newRow("8 bits keep the others")
        << KeepBy::Enter << RowOf(machine::Op::Neg) << 8u << "$1122334455667701"
        << "0" << quint64{0x11223344556677FF} << "neg 8 bits";
    // 10 hex times 16 is 0100 hex. Its high byte 01 is what gets kept, written over the low byte
    // of the pattern, not into its second byte.
    QTest::newRow("mul's high half")
        << KeepBy::MenuHigh << RowOf(machine::Op::Mul) << 8u << "$AA00000000000010"
        << "16" << quint64{0xAA00000000000001} << "mul 8 bits, moitié haute";
    // The product -6 is FFFFFFFA at 32 bits, and a 32-bit write clears the upper half, so the kept
    // value is not a 64-bit -6.
    QTest::newRow("imul's low half") << KeepBy::Enter << RowOf(machine::Op::Imul) << 32u << "-2"
                                     << "3" << quint64{0xFFFFFFFA} << "imul 32 bits";
    // As a 128-bit number -6 has an upper half of all ones: the sign extension of the product.
    QTest::newRow("imul's high half at 64 bits")
        << KeepBy::MenuHigh << RowOf(machine::Op::Imul) << 64u << "-2"
        << "3" << quint64{0xFFFFFFFFFFFFFFFF} << "imul 64 bits, moitié haute";
}

// The chosen menu item of the current row's menu, opened from the keyboard.
static void ChooseFromMenu(QWidget *table, const QString &item) {
    // Stays false when no menu opens, when the item is absent and when it is disabled, so the one
    // check at the end covers all three.
    bool found = false;
    // Armed before the key is pressed, so that the lambda runs while the menu is open and found is
    // settled by the time it is checked.
    QTimer::singleShot(0, [&found, item] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == item && action->isEnabled()) {
                found = true;
                action->trigger();
            }
        // Closes the menu even when the item was not found; left open, it would hold up the test
        // and never reach the check.
        menu->close();
    });
    QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY2(found, qPrintable(item));
}

// Enter, a double-click or the row's menu make the result the pattern, as the processor
// writes its destination; the history names the instruction and its width.
void tst_FlagsTab::keepWritesTheDestinationRegister() {
    QFETCH(KeepBy, by);
    QFETCH(int, op);
    QFETCH(unsigned, width);
    QFETCH(QString, pattern);
    // Decimal in all the rows, because the last check also reads it with toLongLong. The patterns
    // may use the "$" form, as they only pass through the entry.
    QFETCH(QString, addend);
    QFETCH(quint64, kept);
    QFETCH(QString, origin);
    Enter(edInt, pattern);
    Enter(edIntAdd, addend);
    SetWidth(width);
    ChooseRow(static_cast<machine::Op>(op));
    // Counted after the entries are committed, since those commits can add to the history
    // themselves; what follows must add exactly one.
    const std::size_t entries = TMainFormPeer::CommitHistory(*form).Size();
    switch (by) {
    case KeepBy::Enter:
        QTest::keyClick(tblFlags, Qt::Key_Return);
        break;
    case KeepBy::DoubleClick: {
        // Double-clicks the result column, while ChooseRow clicked the name, so activation is
        // shown to work from another cell of the row.
        const QRect cell = tblFlags->visualRect(tblFlags->model()->index(op, 1));
        QTest::mouseClick(tblFlags->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(tblFlags->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    case KeepBy::Menu:
        ChooseFromMenu(tblFlags, QStringLiteral("Garder le résultat"));
        break;
    case KeepBy::MenuHigh:
        ChooseFromMenu(tblFlags, QStringLiteral("Garder la moitié haute"));
        break;
    }
    // The form holds the pattern as a signed integer; the cast compares it bit for bit with the
    // unsigned expectation.
    QCOMPARE(std::bit_cast<quint64>(TMainFormPeer::Value(*form)), kept);
    QCOMPARE(TMainFormPeer::CommitHistory(*form).Size(), entries + 1);
    // Looks up the entry at the history's current position, which has to be the one just added.
    const views::HistoryEntry &last =
        TMainFormPeer::CommitHistory(*form)[TMainFormPeer::CommitHistory(*form).Current()];
    QCOMPARE(last.pattern, kept);
    QCOMPARE(Utf8(last.origin), origin);
    // The tab shows the new pattern at once.
    QCOMPARE(
        Cell(machine::Op::Or, 1),
        Utf8(views::WidthHex(machine::Execute(machine::Op::Or, width, kept,
                                              std::bit_cast<std::uint64_t>(addend.toLongLong()))
                                 .result,
                             width)));
}

// cmp and test write no register: Enter does nothing, and their menu's keep is disabled.
void tst_FlagsTab::cmpAndTestKeepNothing() {
    Enter(edInt, QStringLiteral("7"));
    Enter(edIntAdd, QStringLiteral("3"));
    // Taken once, before the loop, so the final comparison covers both instructions.
    const std::size_t entries = TMainFormPeer::CommitHistory(*form).Size();
    for (const machine::Op op : {machine::Op::Cmp, machine::Op::Test}) {
        ChooseRow(op);
        QTest::keyClick(tblFlags, Qt::Key_Return);
        // The pattern alone would not reveal a commit of the same 7; the history count at the end
        // does.
        QCOMPARE(TMainFormPeer::Value(*form), std::int64_t{7});
        // False until a disabled keep item is actually seen, so a menu that never opened, or one
        // without the item, fails as well.
        bool disabled = false;
        QTimer::singleShot(0, [&disabled] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction *action : menu->actions())
                if (action->text() == QStringLiteral("Garder le résultat"))
                    disabled = !action->isEnabled();
            menu->close();
        });
        // Opens the menu with the Menu key, where ChooseFromMenu uses Shift+F10, so both keyboard
        // routes are exercised.
        QTest::keyClick(tblFlags, Qt::Key_Menu);
        // The offscreen platform gives the activation back to no window when a menu closes.
        tab->window()->activateWindow();
        // The next turn of the loop sends keys to the table again, so the window must be active
        // before it starts.
        QVERIFY(QTest::qWaitForWindowActive(tab->window()));
        QVERIFY(disabled);
    }
    QCOMPARE(TMainFormPeer::CommitHistory(*form).Size(), entries);
}

void tst_FlagsTab::ctrlCCopiesTheCurrentCell() {
    Enter(edInt, QStringLiteral("$123456789ABCDEF0"));
    Enter(edIntAdd, QStringLiteral("1"));
    // The click lands in column 0. The current cell then moves to the result, so a copy of the
    // name or of the whole row would fail.
    ChooseRow(machine::Op::Add);
    tblFlags->setCurrentIndex(tblFlags->model()->index(RowOf(machine::Op::Add), 1));
    // Emptied first, so that text from an earlier copy cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    QTest::keyClick(tblFlags, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("123456789ABCDEF1"));
    // And "Copier", first in every cell's menu, in the conditions' table too.
    tblConditions->setCurrentIndex(tblConditions->model()->index(0, 1));
    tblConditions->setFocus();
    // Emptied again, because it still holds the sum copied from the first table.
    QApplication::clipboard()->clear();
    ChooseFromMenu(tblConditions, QStringLiteral("Copier"));
    QCOMPARE(QApplication::clipboard()->text(), Text(tblConditions, 0, 1));
}

// At the window's starting size, every 64-bit text is whole: no column narrower than its
// text, and the instruction table wholly in view.
void tst_FlagsTab::columnsShowSixtyFourBitsWhole() {
    // Qt's item views leave the focus frame margin plus one pixel on both sides of a text, so a
    // column needs this much beyond the text's advance to avoid an ellipsis.
    const int margin = 2 * (tblFlags->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // Digits can differ in width in a proportional font, so the patterns fill the cells with
    // different ones: F, 8, D and 0.
    for (const char *pattern :
         {"-1", "$8888888888888888", "$DDDDDDDDDDDDDDDD", "$0000000000000000"}) {
        Enter(edInt, QString::fromLatin1(pattern));
        // As 64 bits, -3 is FFFFFFFFFFFFFFFD, so the second operand has its high bits set and
        // brings long results into more rows.
        Enter(edIntAdd, QStringLiteral("-3"));
        for (int row = 0; row < tblFlags->model()->rowCount(); ++row)
            for (int column = 0; column < tblFlags->model()->columnCount(); ++column) {
                const QString text = Text(tblFlags, row, column);
                QVERIFY2(tblFlags->fontMetrics().horizontalAdvance(text) + margin <=
                             tblFlags->columnWidth(column),
                         qPrintable(text));
            }
    }
    // Proves that the high half was really on show at full length; with short or empty cells the
    // width checks above would pass without testing anything.
    QCOMPARE(Cell(machine::Op::Mul, 2).size(), 16);
    // The header's length is the sum of the column widths, so this holds only when all nine
    // columns fit side by side.
    QVERIFY(tblFlags->horizontalHeader()->length() <= tblFlags->viewport()->width());
    QVERIFY(!tblFlags->horizontalScrollBar()->isVisible());
    // The conditions' columns show their texts whole as well.
    ChooseRow(machine::Op::Cmp);
    // Measured after cmp because its rows fill the last column with a comparison, which add leaves
    // empty.
    for (int row = 0; row < tblConditions->model()->rowCount(); ++row)
        for (int column = 0; column < tblConditions->model()->columnCount(); ++column)
            QVERIFY(
                tblConditions->fontMetrics().horizontalAdvance(Text(tblConditions, row, column)) +
                    margin <=
                tblConditions->columnWidth(column));
}

QTEST_MAIN(tst_FlagsTab)
#include "flags_tab_test.moc"
