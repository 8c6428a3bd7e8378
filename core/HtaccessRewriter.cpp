#include "HtaccessRewriter.h"

#include "ErrorDocumentDirective.h"
#include "HtaccessText.h"
#include "WholeFile.h"

void WriteHtaccess(const QString& webRoot, const QString& pagePath,
                   QUASTSAMMLUNG::PathConvention convention)
{
    const QString path = webRoot + QStringLiteral(".htaccess");
    const QByteArray newText = RewrittenHtaccess(QUASTSAMMLUNG::ReadWholeFile(path),
                                                 ErrorDocumentDirective(pagePath, convention));
    QUASTSAMMLUNG::WriteWholeFile(path, newText);
}
