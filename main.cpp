#include "cli/CommandLine.h"
#include "cli/WindowOptions.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/system/FileSizeSignal.h"
#include "program/ProgramInfo.h"
#include "ui/AccessibleControls.h"
#include "ui/main/AccessibleMainWindow.h"
#include "ui/main/Form1.h"
#include "util/QtGermanTexts.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    SystemCalls::IgnoreFileSizeSignal();
    // Decided before any application object exists: the command line needs
    // no display and loads no GUI plugin.
    if (Cli::IsCommandLineCall(argc, argv))
        return Cli::RunCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ProgramInfo::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(ProgramInfo::Version));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("seitenlotse"));

    QTranslator qtTexts;
    QUASTSAMMLUNG::InstallQtGermanTexts(qtTexts);

    InstallAccessibleControls();
    InstallAccessibleMainWindow();
    QtDesktopServices desktop;
    Form1 form1(desktop);
    form1.show();
    return QApplication::exec();
}
