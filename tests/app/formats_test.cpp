// The laboratory's Formats tab in the running window: it shows every lane of the main
// window's pattern, and an edit of one cell commits the pattern with that lane alone replaced.
#include "lab/formats_tab.h"
#include "lab/lab_window.h"
#include "mainform.h"
#include "window_driver.h"

#include "views/formats_tab.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <cstdint>

using window_driver::Enter;
using window_driver::FindLab;

namespace {

QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

class tst_Formats : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        QVERIFY(Open());
        QTest::keyClick(edInt, Qt::Key_F2);
        lab = FindLab();
        QVERIFY(lab != nullptr && lab->isVisible());
        tab = qobject_cast<TFormatsTab *>(lab->Tabs().currentWidget());
        QVERIFY(tab != nullptr);
        QCOMPARE(lab->Tabs().tabText(lab->Tabs().currentIndex()), QStringLiteral("Formats"));
        grid = &tab->Grid();
        QVERIFY(QTest::qWaitForWindowActive(lab));
    }
    void cleanup() { form.reset(); }

    void showsEveryLaneHighestFirst();
    void typingIntoACellCommitsThatLaneAlone();
    void enterAndDoubleClickEditTheCell();
    void refusedTextPutsTheCellBackAndSaysWhy();
    void cellTipsHoldTheLanesDetail();
    void anEditorOpenAtTheEndCommitsNothing();

  private:
    QTableWidgetItem *Cell(views::LaneType type, int lane) const {
        return grid->item(TFormatsTab::Row(type), TFormatsTab::Column(type, lane));
    }
    // The laboratory made active again (typing into the main window activates that), and the
    // lane's cell made current.
    void Select(views::LaneType type, int lane) {
        lab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(lab));
        grid->setFocus();
        grid->setCurrentCell(TFormatsTab::Row(type), TFormatsTab::Column(type, lane));
    }
    // Types into the grid as into a spreadsheet: the first key opens the editor.
    void TypeIntoGrid(const QString &text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        PressEnter();
    }

    // Enter in the cell's editor: the view takes its text on one turn of the event loop, the
    // tab reads it on the next.
    static void PressEnter() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    TLabWindow *lab = nullptr;
    TFormatsTab *tab = nullptr;
    QTableWidget *grid = nullptr;
};

void tst_Formats::showsEveryLaneHighestFirst() {
    Enter(edInt, QStringLiteral("$3F800000BF800000"));
    QCOMPARE(Cell(views::LaneType::f32, 1)->text(), QStringLiteral("1"));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("-1"));
    QCOMPARE(grid->columnSpan(0, 4), 4);
    QCOMPARE(Cell(views::LaneType::f16, 3)->text(), QStringLiteral("1.875"));
    QCOMPARE(Cell(views::LaneType::e4m3, 3)->text(), QStringLiteral("-1.9"));
    QCOMPARE(Cell(views::LaneType::e4m3, 2)->text(), QStringLiteral("-0"));
    QCOMPARE(Cell(views::LaneType::u8, 7)->text(), QStringLiteral("63"));
    QCOMPARE(grid->item(TFormatsTab::Row(views::LaneType::i8), 7)->text(), QStringLiteral("0"));
    QCOMPARE(grid->verticalHeaderItem(1)->text(), QStringLiteral("4 × f16"));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Octet 7"));
    // Every cell follows a commit in the main window.
    Enter(edInt, QStringLiteral("-1"));
    for (const views::LaneType type : views::kLaneTypes)
        for (int lane = 0; lane < views::LaneCount(type); ++lane)
            QCOMPARE(Cell(type, lane)->text(), FromUtf8(views::LaneText(~0ull, type, lane)));
}

void tst_Formats::typingIntoACellCommitsThatLaneAlone() {
    Enter(edInt, QStringLiteral("$0123456789ABCDEF"));
    Select(views::LaneType::f16, 2);
    TypeIntoGrid(QStringLiteral("-2"));
    QCOMPARE(edInt->text(), QString::number(static_cast<qint64>(0x0123C00089ABCDEF)));
    QCOMPARE(Cell(views::LaneType::f16, 2)->text(), QStringLiteral("-2"));
    Select(views::LaneType::u8, 0);
    TypeIntoGrid(QStringLiteral("7"));
    QCOMPARE(edInt->text(), QString::number(static_cast<qint64>(0x0123C00089ABCD07)));
    QCOMPARE(txtHexa->text().simplified(), QStringLiteral("01 23 C0 00 89 AB CD 07"));
}

void tst_Formats::enterAndDoubleClickEditTheCell() {
    Enter(edInt, QStringLiteral("0"));
    Select(views::LaneType::i32, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-1"));
    PressEnter();
    QCOMPARE(edInt->text(), QStringLiteral("-4294967296"));

    Select(views::LaneType::u8, 0);
    const QRect cell = grid->visualItemRect(Cell(views::LaneType::bf16, 0));
    // A double click as a mouse gives it: a click, then the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1"));
    PressEnter();
    QCOMPARE(edInt->text(), QString::number(static_cast<qint64>(0xFFFFFFFF00003F80)));
}

void tst_Formats::refusedTextPutsTheCellBackAndSaysWhy() {
    Enter(edInt, QStringLiteral("5"));
    Select(views::LaneType::i8, 0);
    TypeIntoGrid(QStringLiteral("300"));
    QCOMPARE(edInt->text(), QStringLiteral("5"));
    QCOMPARE(Cell(views::LaneType::i8, 0)->text(), QStringLiteral("5"));
    QCOMPARE(QToolTip::text(), QStringLiteral("« 300 » n'est pas un entier i8 de -128 à 127"));
    Select(views::LaneType::f32, 0);
    TypeIntoGrid(QStringLiteral("1.2.3"));
    QCOMPARE(edInt->text(), QStringLiteral("5"));
    QCOMPARE(Cell(views::LaneType::f32, 0)->text(), QStringLiteral("7e-45"));
    QCOMPARE(QToolTip::text(), FromUtf8(views::LaneRefusal(views::LaneType::f32, "1.2.3")));
}

void tst_Formats::cellTipsHoldTheLanesDetail() {
    Enter(edInt, QStringLiteral("$C049000000000000"));
    const QRect cell = grid->visualItemRect(Cell(views::LaneType::bf16, 3));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    QCOMPARE(QToolTip::text(),
             QStringLiteral("Voie 3 (bf16), bits 63 à 48 : $C049\n"
                            "Signe 1, exposant 128 (8 bits), mantisse $49 (7 bits)\n"
                            "Classe : nombre normal\n"
                            "Valeur exacte : -3.140625"));
}

// The main window goes while a cell's editor holds typed text: the editor hands it over as
// the windows are destroyed, when nothing may be committed.
void tst_Formats::anEditorOpenAtTheEndCommitsNothing() {
    Select(views::LaneType::u16, 1);
    QTest::keyClick(grid, '9');
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr);
    form.reset();
    QCOMPARE(FindLab(), nullptr);
}

QTEST_MAIN(tst_Formats)
#include "formats_test.moc"
