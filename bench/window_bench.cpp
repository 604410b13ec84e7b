// A keystroke in "+ Integer" in the real window, Qt's work included: the text set, the sum
// line and the laboratory's tab rewritten, and the pending paints done, on the offscreen
// platform unless another is chosen. BM_AddendKeystroke/lab_closed is the same keystroke
// with the laboratory never opened.

#include "lab/labwindow.h"
#include "mainform.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
BENCHMARK(BM_AddendKeystroke_LabOpen)->Name("BM_AddendKeystroke/lab_open")->UseRealTime();
BENCHMARK(BM_AddendKeystroke_LabClosed)->Name("BM_AddendKeystroke/lab_closed")->UseRealTime();

} // namespace
