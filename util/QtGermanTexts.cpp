/*
 * Loads Qt's German qtbase translations from Qt's own translations folder and installs them for
 * the whole application.
 */
#include "util/QtGermanTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QUASTSAMMLUNG {

bool InstallQtGermanTexts(QTranslator& translator)
{
    // The && installs only after a successful load, so a missing catalog installs nothing and
    // returns false.
    return translator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(&translator);
}

}  // namespace QUASTSAMMLUNG
