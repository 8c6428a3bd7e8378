/*
 * Learns which directives the installed Apache knows, so that a misspelt directive can be matched
 * to the one likely meant. DirectiveListing runs the binary with -L under a configuration that
 * loads every installed module, within a 15-second limit. It emits Listed with the parsed catalog,
 * or with an empty one on failure. ParseDirectiveListing keys each directive by its lower-case
 * name, and LikelyMeant picks the nearest key by edit distance.
 */
#include "check/live/DirectiveCatalog.h"

#include "check/live/ApacheProcess.h"
#include "check/live/PrivateApacheConfig.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace SiteCheck {

namespace {

constexpr int ListingMilliseconds = 15000;

// Edits (insert, delete, replace, swap of neighbours) from one word to the
// other.
qsizetype Distance(const QString& a, const QString& b)
{
    // Three rows of the distance table are kept: before is two rows back and serves the swap case.
    const qsizetype n = b.size();
    std::vector<qsizetype> before(n + 1), previous(n + 1), current(n + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= n; ++j) {
            const qsizetype replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            // A swap of neighbours costs one edit, so "ab" against "ba" gives 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    // After the final rotation, previous holds the last row; an empty a skips the loop and gives
    // the length of b.
    return previous[n];
}

}  // namespace

DirectiveCatalog ParseDirectiveListing(const QByteArray& listing)
{
    // "RewriteEngine (mod_rewrite.c)", "<IfModule (core.c)"
    static const QRegularExpression entry(R"(^(\S+) \((?:mod_)?([^)]+?)(?:\.c)?\)\s*$)");
    DirectiveCatalog catalog;
    for (const QByteArray& line : listing.split('\n')) {
        const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
        if (match.hasMatch())
            catalog.insert(match.captured(1).toLower(), {match.captured(1), match.captured(2)});
    }
    return catalog;
}

std::optional<KnownDirective> LikelyMeant(const DirectiveCatalog& catalog, const QString& written)
{
    const QString lower = written.toLower();
    // Names of up to five letters allow one edit, longer ones two; bestDistance starts one above
    // that, so nothing farther away is taken.
    const qsizetype allowed = lower.size() <= 5 ? 1 : 2;
    std::optional<KnownDirective> best;
    qsizetype bestDistance = allowed + 1;
    for (auto it = catalog.cbegin(); it != catalog.cend(); ++it) {
        const qsizetype distance = Distance(lower, it.key());
        // Ties go to the alphabetically first name, so the answer does not depend on the catalog's
        // iteration order.
        if (distance < bestDistance
            || (distance == bestDistance && best && it.value().name < best->name)) {
            bestDistance = distance;
            best = it.value();
        }
    }
    return best;
}

DirectiveListing::DirectiveListing(QObject* parent) : QObject(parent)
{
    deadline_.setSingleShot(true);
    // The kill ends in finished with a crash status, which yields an empty catalog.
    connect(&deadline_, &QTimer::timeout, this, [this] { process_.kill(); });
    connect(&process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                deadline_.stop();
                const QByteArray listing = process_.readAll();
                emit Listed(status == QProcess::NormalExit && exitCode == 0
                                ? ParseDirectiveListing(listing)
                                : DirectiveCatalog());
            });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which already emits Listed.
        if (error != QProcess::FailedToStart)
            return;
        deadline_.stop();
        emit Listed({});
    });
}

void DirectiveListing::Start(const ApacheInstallation& apache, const QString& folder,
                             const std::optional<SystemCalls::Account>& account)
{
    const QString config = folder + "/listing.conf";
    if (!PrepareApacheProcess(process_, config, DirectoryListingConfig(folder, apache.allModules),
                              account)
             .isEmpty()) {
        // Deferred to the event loop, so Listed never comes before Start returns, as on the other
        // paths.
        QTimer::singleShot(0, this, [this] { emit Listed({}); });
        return;
    }
    process_.start(apache.binary, {"-f", config, "-L"});
    deadline_.start(ListingMilliseconds);
}

void DirectiveListing::Abort()
{
    deadline_.stop();
    // Disconnecting first keeps the kill from emitting Listed; waitForFinished then waits for the
    // process to end.
    process_.disconnect(this);
    process_.kill();
    process_.waitForFinished(ListingMilliseconds);
}

}  // namespace SiteCheck
