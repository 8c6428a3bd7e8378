// Times the site check on a generated page of 100 KB with 500
// references (stylesheets, pictures with srcset, links, url() in style
// attributes and a <style> element), half of them relative and a tenth
// missing, against what libxml2 alone takes to parse the same page,
// measured in the same run. The check's budget is 50 ms.
// Usage: sitecheck_bench [references]   (default: 500)

#include "check/PageReferences.h"
#include "check/SiteCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <libxml/HTMLparser.h>
#include <vector>

namespace {

constexpr int Runs = 21;

bool PutBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The page's reference number i, as a tag that holds it and, for a
// picture, the next one in its srcset: every second one relative, every
// tenth to a file that is not there; the files of the others are written
// into root.
QByteArray Reference(int& i, const QString& root)
{
    const auto url = [&](int n) {
        const QByteArray path =
            "bilder/datei-" + QByteArray::number(n % 97) + (n % 10 == 9 ? "-fehlt" : "") + ".png";
        if (n % 10 != 9 && !QFile::exists(root + QString::fromLatin1(path))
            && !PutBytes(root + QString::fromLatin1(path), "png"))
            qFatal("cannot write the site");
        return (n % 2 ? "../" : "/") + path;
    };
    switch (i % 5) {
    case 0: return "<link rel=\"stylesheet\" href=\"" + url(i) + "\">\n";
    case 1:
        ++i;
        return "<img src=\"" + url(i - 1) + "\" srcset=\"" + url(i) + " 2x\" alt=\"Bild\">\n";
    case 2:
        return "<p>Ein Absatz mit <a href=\"" + url(i)
            + "\">einem Verweis</a> und etwas Text, damit die Seite die Größe einer echten "
              "hat.</p>\n";
    case 3: return "<div style=\"background: url('" + url(i) + "') no-repeat\">Kasten</div>\n";
    default:
        return "<style>/* Stil */ .k" + QByteArray::number(i) + " { background: url(" + url(i)
            + ") }</style>\n";
    }
}

QByteArray GeneratedPage(int references, const QString& root)
{
    QByteArray page =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<title>Seite nicht gefunden</title></head>\n<body>\n";
    const QByteArray filler =
        "<p>Die gesuchte Seite gibt es hier nicht (mehr). Bitte nutzen Sie die Suche oder "
        "die Startseite, um weiterzukommen.</p>\n";
    for (int i = 0; i < references; ++i)
        page += Reference(i, root) + filler;
    while (page.size() < qsizetype(100) * 1024)
        page += filler;
    return page + "</body></html>\n";
}

// The median of the runs' times in milliseconds.
double MedianMs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int references = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString root = dir.filePath("site") + '/';
    const QByteArray page = GeneratedPage(references, root);
    if (!PutBytes(root + "fehler/404.htm", page))
        qFatal("cannot write the page");

    SiteCheck::Site site;
    site.webRoot = root;
    site.pagePath = "/fehler/404.htm";
    std::size_t found = 0;
    std::size_t findings = 0;
    const double parse = MedianMs([&] {
        xmlFreeDoc(htmlReadMemory(page.constData(), int(page.size()), nullptr, nullptr,
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    });
    const double links =
        MedianMs([&] { found = SiteCheck::PageReferences(page, "/fehler/404.htm").size(); });
    const double check = MedianMs([&] { findings = SiteCheck::CheckSite(site).findings.size(); });

    std::printf("page %lld KB, %zu references, %zu findings\n",
                static_cast<long long>(page.size() / 1024), found, findings);
    std::printf("%16s %16s %16s %12s %12s\n", "libxml2 parse ms", "references ms", "site check ms",
                "check/parse", "budget 50 ms");
    std::printf("%16.2f %16.2f %16.2f %12.1f %12s\n", parse, links, check, check / parse,
                check < 50 ? "kept" : "exceeded");
    return 0;
}
