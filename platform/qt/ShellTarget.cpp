#include "platform/qt/ShellTarget.h"

#include <QFileInfo>

QUrl ShellTargetUrl(const QString& document)
{
    const QFileInfo file(document);
    if (file.isAbsolute() && file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    // The mail link carries its subject with blanks and parentheses as they
    // are; tolerant parsing percent-encodes them on the way out.
    if (document.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return QUrl(document, QUrl::TolerantMode);
    // An address written without a scheme is opened over https; one that
    // names its scheme keeps it.
    QUrl url = QUrl::fromUserInput(document);
    if (url.scheme() == QLatin1String("http")
        && !document.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
        url.setScheme(QStringLiteral("https"));
    return url;
}
