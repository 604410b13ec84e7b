// The window on a real X server (the xcb platform, as people run it), shown and closed: under
// the sanitizers the run must end with status 0, no leak reported but those the suppressions
// name.

#include "mainform.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 3;
    form.close();
    QApplication::processEvents();
    return 0;
}
