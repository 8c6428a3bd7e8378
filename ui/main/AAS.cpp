#include "AAS.h"

#include "DesktopServices.h"
#include "StringHelpers.h"

namespace AAS {

QString BrowseForFolder(DesktopServices& desktop, QObject* owner, const QString& prompt)
{
    return QUASTSAMMLUNG::CutAtNul(desktop.BrowseForFolder(owner, prompt).value_or(QString()));
}

}  // namespace AAS
