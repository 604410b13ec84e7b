#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

bool InstallQtFrench(QCoreApplication &app) {
    // Owned by the application, so that it lives exactly as long as the texts it serves.
    auto *french = new QTranslator(&app);
    if (!french->load(QStringLiteral("qtbase_fr"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(french)) {
        delete french;
        return false;
    }
    return true;
}
