// The laboratory's flags tab as a person uses it: it follows the pattern and the addend as
// they are typed, its width and carry-in change the rows, and a chosen row lists its
// conditions.
#include "lab/flags_tab.h"
#include "lab/lab_window.h"
#include "mainform.h"
#include "views/flags_tab.h"
#include "window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::Type;

namespace {

QString Utf8(const std::string &text) {
    return QString::fromStdString(text);
}

TLabWindow *FindLab() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *lab = qobject_cast<TLabWindow *>(widget))
            return lab;
    return nullptr;
}

int RowOf(machine::Op op) {
    return static_cast<int>(op);
}

} // namespace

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

  private:
    TFlagsTab *tab = nullptr;
    QComboBox *cbWidth = nullptr;
    QCheckBox *chkCarryIn = nullptr;
    QTableWidget *tblFlags = nullptr, *tblConditions = nullptr;

    QString Cell(machine::Op op, int column) const {
        return tblFlags->item(RowOf(op), column)->text();
    }
    void SetWidth(unsigned width) {
        cbWidth->setCurrentIndex(cbWidth->findData(width));
        QCOMPARE(cbWidth->currentData().toUInt(), width);
    }
    void ChooseRow(machine::Op op) {
        const QRect cell = tblFlags->visualItemRect(tblFlags->item(RowOf(op), 0));
        QTest::mouseClick(tblFlags->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(tblFlags->currentRow(), RowOf(op));
    }
};

void tst_FlagsTab::init() {
    QVERIFY(Open());
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = FindLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    tab = lab->findChild<TFlagsTab *>(QStringLiteral("FlagsTab"));
    QVERIFY(tab != nullptr);
    lab->Tabs().setCurrentWidget(tab);
    cbWidth = tab->findChild<QComboBox *>(QStringLiteral("cbWidth"));
    chkCarryIn = tab->findChild<QCheckBox *>(QStringLiteral("chkCarryIn"));
    tblFlags = tab->findChild<QTableWidget *>(QStringLiteral("tblFlags"));
    tblConditions = tab->findChild<QTableWidget *>(QStringLiteral("tblConditions"));
    QVERIFY(cbWidth && chkCarryIn && tblFlags && tblConditions);
}

void tst_FlagsTab::isATabOfTheLaboratory() {
    TLabWindow *lab = FindLab();
    const int index = lab->Tabs().indexOf(tab);
    QVERIFY(index >= 0);
    QCOMPARE(lab->Tabs().tabText(index), QStringLiteral("Drapeaux"));
    QCOMPARE(tblFlags->rowCount(), 19);
    QCOMPARE(tblFlags->columnCount(), 9);
    for (std::size_t i = 0; i < machine::kOpCount; ++i)
        QCOMPARE(tblFlags->item(static_cast<int>(i), 0)->text(),
                 Utf8(std::string(machine::kOpNames[i])));
    QStringList widths;
    for (int i = 0; i < cbWidth->count(); ++i)
        widths << cbWidth->itemText(i);
    QCOMPARE(widths, (QStringList{"8 bits", "16 bits", "32 bits", "64 bits"}));
    QCOMPARE(cbWidth->currentText(), QStringLiteral("64 bits"));
    QCOMPARE(chkCarryIn->text(), QStringLiteral("CF entrant"));
    QVERIFY(!chkCarryIn->isChecked());
}

void tst_FlagsTab::rowsFollowTheEntriesAsTyped() {
    Enter(edInt, QStringLiteral("255"));
    Type(edIntAdd, QStringLiteral("1"));
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0000000000000100"));
    SetWidth(8);
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("00"));
    QCOMPARE(Cell(machine::Op::Add, 3), QStringLiteral("1")); // CF
    QCOMPARE(Cell(machine::Op::Add, 5), QStringLiteral("1")); // ZF
    // Each keystroke in "+ Integer", before any commit.
    QTest::keyClick(edIntAdd, Qt::Key_2);
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0B"));
    QCOMPARE(Cell(machine::Op::Shl, 1), QStringLiteral("00")); // 255 << (12 & 31)
    QCOMPARE(Cell(machine::Op::Shl, 3), QStringLiteral("?"));  // a count of 12 is past 8 bits
    // A refused text leaves the rows as they were.
    QTest::keyClick(edIntAdd, Qt::Key_X);
    QCOMPARE(Cell(machine::Op::Add, 1), QStringLiteral("0B"));
    // A commit of the pattern, with the addend committed.
    Enter(edIntAdd, QStringLiteral("12"));
    Enter(edDouble, QStringLiteral("-2"));
    QCOMPARE(Cell(machine::Op::Neg, 1), QStringLiteral("00"));
    SetWidth(16);
    QCOMPARE(Cell(machine::Op::Mul, 1), QStringLiteral("0000"));
    QCOMPARE(Cell(machine::Op::Mul, 2), QStringLiteral("0000"));
    QCOMPARE(Cell(machine::Op::Sub, 1), QStringLiteral("FFF4"));
}

void tst_FlagsTab::cellsShowTheInstruction_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("addend");
    QTest::addColumn<QString>("marks"); // the six flags
    QTest::newRow("inc keeps CF") << RowOf(machine::Op::Inc) << 16u << "32767"
                                  << "0"
                                  << "– 1 0 1 1 1";
    QTest::newRow("mul defines CF and OF") << RowOf(machine::Op::Mul) << 8u << "16"
                                           << "16"
                                           << "1 1 ? ? ? ?";
    QTest::newRow("rol by 0 changes nothing") << RowOf(machine::Op::Rol) << 32u << "5"
                                              << "32"
                                              << "– – – – – –";
    QTest::newRow("and leaves AF undefined") << RowOf(machine::Op::And) << 64u << "-1"
                                             << "0"
                                             << "0 0 1 0 1 ?";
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
        shown << tblFlags->item(op, column)->text();
    QCOMPARE(shown.join(QLatin1Char(' ')), marks);

    const machine::Execution e = machine::Execute(
        static_cast<machine::Op>(op), width, std::bit_cast<std::uint64_t>(pattern.toLongLong()),
        std::bit_cast<std::uint64_t>(addend.toLongLong()));
    const auto cells = views::FlagsRowCells(e);
    for (int column = 0; column < 9; ++column) {
        QCOMPARE(tblFlags->item(op, column)->text(), Utf8(cells[static_cast<std::size_t>(column)]));
        QCOMPARE(tblFlags->item(op, column)->toolTip(),
                 Utf8(views::FlagsCellTip(e, static_cast<std::size_t>(column))));
    }
    // Each flag's tooltip begins with the value it explains.
    for (int column = 3; column < 9; ++column)
        QVERIFY(tblFlags->item(op, column)
                    ->toolTip()
                    .startsWith(tblFlags->horizontalHeaderItem(column)->text() + " = " +
                                tblFlags->item(op, column)->text() + " : "));
}

void tst_FlagsTab::carryInCountsForAdcAndSbbOnly() {
    Enter(edInt, QStringLiteral("5"));
    Enter(edIntAdd, QStringLiteral("5"));
    SetWidth(8);
    QCOMPARE(Cell(machine::Op::Adc, 1), QStringLiteral("0A"));
    QCOMPARE(Cell(machine::Op::Sbb, 1), QStringLiteral("00"));
    QTest::mouseClick(chkCarryIn, Qt::LeftButton);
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
    QCOMPARE(tblConditions->rowCount(), 16);
    const auto conditionRow = [this](machine::Condition condition) {
        QStringList texts;
        for (int column = 0; column < tblConditions->columnCount(); ++column)
            texts << tblConditions->item(static_cast<int>(condition), column)->text();
        return texts;
    };
    // 3 against 5: below, and less in signed.
    QCOMPARE(conditionRow(machine::Condition::B),
             (QStringList{"B", "C/NAE", "pris", "a < b (non signé)"}));
    QCOMPARE(conditionRow(machine::Condition::G),
             (QStringList{"G", "NLE", "non pris", "a > b (signé)"}));
    QCOMPARE(conditionRow(machine::Condition::L),
             (QStringList{"L", "NGE", "pris", "a < b (signé)"}));
    QVERIFY(tab->findChild<QLabel *>(QStringLiteral("lblConditions"))
                ->text()
                .startsWith(QStringLiteral("Conditions après cmp sur 64 bits")));
    // The conditions follow the addend as it is typed.
    Type(edIntAdd, QStringLiteral("3"));
    QCOMPARE(conditionRow(machine::Condition::E), (QStringList{"E", "Z", "pris", "a == b"}));

    // After add no comparison is meant; after mul, the flags that it leaves undefined make
    // their conditions unknown.
    ChooseRow(machine::Op::Add);
    QCOMPARE(conditionRow(machine::Condition::E), (QStringList{"E", "Z", "non pris", ""}));
    ChooseRow(machine::Op::Mul);
    QCOMPARE(conditionRow(machine::Condition::E)[2], QStringLiteral("inconnu"));
    QCOMPARE(conditionRow(machine::Condition::O)[2], QStringLiteral("non pris"));
    QVERIFY(tblConditions->item(static_cast<int>(machine::Condition::E), 0)
                ->toolTip()
                .startsWith(QStringLiteral("JE : ZF = 1 : inconnu")));
}

QTEST_MAIN(tst_FlagsTab)
#include "flags_tab_test.moc"
