// A keystroke in "+ Integer" in the real window, Qt's work included: the text set, the sum
// line and the laboratory's tab rewritten, and the pending paints done, on the offscreen
// platform unless another is chosen. BM_AddendKeystroke/lab_closed is the same keystroke
// with the laboratory never opened. BM_BitFlip flips bit 52 of the binary line with Space at
// its cursor (the tooltip and the accessibility events follow the cursor) or with a click on
// its digit: the window rewrites every view either way. BM_HistoryStep walks a full history
// with Alt+Left and Alt+Right, the laboratory's Historique tab in sight or the laboratory
// never opened; a step should cost no more than BM_IntegerCommit/lab_closed.

#include "lab/lab_window.h"
#include "mainform.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabWidget>

#include <memory>
#include <random>

namespace {

QApplication &Application() {
    static int argc = 1;
    static char name[] = "quadra-bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals go first, and a QApplication destroyed after
    // them crashes.
    static auto *application = new QApplication(argc, argv);
    return *application;
}

void AddendKeystroke(benchmark::State &state, bool lab) {
    Application();
    auto form = std::make_unique<TMainForm>();
    form->show();
    if (lab) {
        form->actions().front()->trigger(); // F2
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TLabWindow *>(widget))
                for (int i = 0; i < window->Tabs().count(); ++i)
                    if (window->Tabs().widget(i)->objectName() == QStringLiteral("FlagsTab"))
                        window->Tabs().setCurrentIndex(i);
    }
    QCoreApplication::processEvents();
    auto *edIntAdd = form->findChild<QLineEdit *>(QStringLiteral("edIntAdd"));

    // Keys as a person types them: a digit, then Backspace, behind a number already typed.
    edIntAdd->setFocus();
    edIntAdd->setText(QStringLiteral("-1234567890123"));
    edIntAdd->end(false);
    std::mt19937_64 random(0x4B4559);
    std::size_t i = 0;
    for (auto _ : state) {
        const int digit = static_cast<int>(random() % 10);
        QKeyEvent key(QEvent::KeyPress, i % 2 == 0 ? Qt::Key_0 + digit : Qt::Key_Backspace,
                      Qt::NoModifier, i % 2 == 0 ? QString::number(digit) : QString());
        QCoreApplication::sendEvent(edIntAdd, &key);
        QCoreApplication::processEvents();
        ++i;
    }
    form.reset();
    QCoreApplication::processEvents();
}

void BM_AddendKeystroke_LabOpen(benchmark::State &state) {
    AddendKeystroke(state, true);
}
void BM_AddendKeystroke_LabClosed(benchmark::State &state) {
    AddendKeystroke(state, false);
}
// A commit of a new pattern from the integer entry (its text set, Enter pressed, the views
// rewritten and painted), with the laboratory's Formats tab open or with the laboratory
// never opened.
void IntegerCommit(benchmark::State &state, bool lab) {
    Application();
    auto form = std::make_unique<TMainForm>();
    form->show();
    if (lab)
        form->actions().front()->trigger(); // F2, the Formats tab first
    QCoreApplication::processEvents();
    auto *edInt = form->findChild<QLineEdit *>(QStringLiteral("edInt"));
    edInt->setFocus();
    std::mt19937_64 random(0xC0111);
    for (auto _ : state) {
        edInt->setText(QString::number(static_cast<qint64>(random())));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edInt, &key);
        QCoreApplication::processEvents();
    }
    form.reset();
    QCoreApplication::processEvents();
}

void BM_IntegerCommit_FormatsOpen(benchmark::State &state) {
    IntegerCommit(state, true);
}
void BM_IntegerCommit_LabClosed(benchmark::State &state) {
    IntegerCommit(state, false);
}
BENCHMARK(BM_IntegerCommit_FormatsOpen)->Name("BM_IntegerCommit/formats_open")->UseRealTime();
BENCHMARK(BM_IntegerCommit_LabClosed)->Name("BM_IntegerCommit/lab_closed")->UseRealTime();

BENCHMARK(BM_AddendKeystroke_LabOpen)->Name("BM_AddendKeystroke/lab_open")->UseRealTime();
BENCHMARK(BM_AddendKeystroke_LabClosed)->Name("BM_AddendKeystroke/lab_closed")->UseRealTime();

void HistoryStep(benchmark::State &state, bool tab) {
    Application();
    auto form = std::make_unique<TMainForm>();
    form->show();
    QCoreApplication::processEvents();
    auto *edInt = form->findChild<QLineEdit *>(QStringLiteral("edInt"));
    edInt->setFocus();
    constexpr int kEntries = 1000;
    for (int i = 1; i < kEntries; ++i) {
        edInt->setText(QString::number(i));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edInt, &key);
    }
    if (tab) {
        form->actions().front()->trigger(); // F2
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TLabWindow *>(widget))
                window->Tabs().setCurrentIndex(window->Tabs().count() - 1);
    }
    QCoreApplication::processEvents();
    // What Alt+Left and Alt+Right do once the shortcut map has matched them.
    QShortcut *back = nullptr, *forward = nullptr;
    for (QShortcut *shortcut : form->findChildren<QShortcut *>()) {
        if (shortcut->key() == QKeySequence(Qt::AltModifier | Qt::Key_Left))
            back = shortcut;
        if (shortcut->key() == QKeySequence(Qt::AltModifier | Qt::Key_Right))
            forward = shortcut;
    }
    if (back == nullptr || forward == nullptr) {
        state.SkipWithError("no Alt+Left or Alt+Right shortcut");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Back through most of the history, then forward to its end again.
        Q_EMIT(i++ % (2 * (kEntries - 100)) < kEntries - 100 ? back : forward)->activated();
        QCoreApplication::processEvents();
    }
    form.reset();
    QCoreApplication::processEvents();
}

void BM_HistoryStep_TabShown(benchmark::State &state) {
    HistoryStep(state, true);
}
void BM_HistoryStep_LabClosed(benchmark::State &state) {
    HistoryStep(state, false);
}
BENCHMARK(BM_HistoryStep_TabShown)->Name("BM_HistoryStep/history_shown")->UseRealTime();
BENCHMARK(BM_HistoryStep_LabClosed)->Name("BM_HistoryStep/lab_closed")->UseRealTime();

void BitFlip(benchmark::State &state, bool key) {
    Application();
    auto form = std::make_unique<TMainForm>();
    form->show();
    QCoreApplication::processEvents();
    auto *txtBin = form->findChild<QLabel *>(QStringLiteral("txtBin"));
    txtBin->setFocus(Qt::TabFocusReason);
    for (int n = 0; n < 11; ++n) { // from bit 63 to bit 52
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(txtBin, &right);
    }
    // The digit's middle, where the bit's accessible child says it lies.
    const QRect digit = QAccessible::queryAccessibleInterface(txtBin)->child(63 - 52)->rect();
    const QPointF at = txtBin->mapFromGlobal(digit.center());
    const QPointF global = digit.center();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (key) {
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(txtBin, &space);
        } else {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, at, global, Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(txtBin, &click);
            }
        }
        QCoreApplication::processEvents();
    }
    form.reset();
    QCoreApplication::processEvents();
}

void BM_BitFlip_Key(benchmark::State &state) {
    BitFlip(state, true);
}
void BM_BitFlip_Click(benchmark::State &state) {
    BitFlip(state, false);
}
BENCHMARK(BM_BitFlip_Key)->Name("BM_BitFlip/key")->UseRealTime();
BENCHMARK(BM_BitFlip_Click)->Name("BM_BitFlip/click")->UseRealTime();

} // namespace
