#include "platform/qt/QtDesktopServices.h"
#include "platform/system/FileSizeSignal.h"
#include "program/ProgramInfo.h"
#include "ui/AccessibleControls.h"
#include "ui/main/AccessibleMainWindow.h"
#include "ui/main/Form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    SystemCalls::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ProgramInfo::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(ProgramInfo::Version));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("seitenlotse"));

    // The program speaks German, so Qt's own dialogs do too where Qt's
    // translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    InstallAccessibleControls();
    InstallAccessibleMainWindow();
    QtDesktopServices desktop;
    Form1 form1(desktop);
    form1.show();
    return QApplication::exec();
}
