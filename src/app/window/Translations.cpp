/*
 * Loads two Qt translators, Qt's own texts and the program's, and takes them out again on
 * destruction. Qt searches the latest installed first, so the program's texts win where both have
 * one.
 */
#include "app/window/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorvane {

namespace {

// The build puts quorvane_<language>.qm here.
constexpr const char* kResourceFolder = ":/i18n";
constexpr const char* kProgramFile = "quorvane";
constexpr const char* kQtFile = "qtbase";
constexpr const char* kPrefix = "_";

} // namespace

Translations::~Translations() {
    if (programInstalled) {
        QCoreApplication::removeTranslator(&program);
    }
    if (qtInstalled) {
        QCoreApplication::removeTranslator(&qt);
    }
}

bool Translations::Install(const QLocale& locale) {
    // A failed load here is not reported and does not stop the program's own texts below.
    if (qt.load(locale, kQtFile, kPrefix, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtInstalled = QCoreApplication::installTranslator(&qt);
    }
    if (program.load(locale, kProgramFile, kPrefix, kResourceFolder)) {
        programInstalled = QCoreApplication::installTranslator(&program);
    }
    return programInstalled;
}

} // namespace quorvane
