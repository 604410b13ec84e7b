#pragma once

class QCoreApplication;

// Puts Qt's own French texts (the entries' standard menu, the command-line parser's words)
// into the application, whatever the system's language: every other text of the window is
// French. False when Qt's French catalogue is not installed; Qt's English texts remain.
bool InstallQtFrench(QCoreApplication &app);
