/*
 * Reads the whole .htaccess in webRoot and builds the 404 directive for the page. It then writes
 * the file anew, with RewriteHtaccess filling the sink from the old bytes.
 */
#include "HtaccessRewriter.h"

#include "ErrorDocumentDirective.h"
#include "HtaccessText.h"
#include "WholeFile.h"

void WriteHtaccess(const QString& webRoot, const QString& pagePath,
                   QUASTSAMMLUNG::PathConvention convention)
{
    const QString path = webRoot + QStringLiteral(".htaccess");
    const QByteArray oldText = QUASTSAMMLUNG::ReadWholeFile(path);
    const QByteArray directive = ErrorDocumentDirective(pagePath, convention);
    // The lambda captures oldText and directive by reference; both live until WriteWholeFile
    // returns.
    QUASTSAMMLUNG::WriteWholeFile(path, webRoot, [&](const QUASTSAMMLUNG::ByteSink& sink) {
        RewriteHtaccess(oldText, directive, sink);
    });
}
