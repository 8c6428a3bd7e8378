#pragma once

#include "core/ChunkedOutput.h"
#include "core/HtaccessChange.h"
#include "util/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

// The most Apache 2.4 reads as one line of .htaccess, its line break
// included; lines joined by a backslash count together, without the
// backslash and the break that join them. A longer line makes Apache answer
// 500 for every URL of the site.
constexpr qsizetype ApacheLineLimit = 8192;

// True for a logical line (without its break, continued lines joined as
// Apache joins them) that Apache reads as a 404 error document: after any
// blanks (space, tab, VT, FF, CR) the command ErrorDocument in any case,
// quoted or not, then blanks and a first argument that C's atoi reads as
// 404 once one opening quote is taken off ("404", '404', 0404, 404x, +404).
// A comment line, whose first byte after the blanks is '#', counts when it
// holds "ErrorDocument " and " 404 " in any case.
bool IsOld404Directive(QByteArrayView line);

// Rewriting would change what Apache makes of the file, so it is not done.
// The reason is German and names no file; the caller adds its name.
class HtaccessRefusal : public std::runtime_error {
public:
    HtaccessRefusal(int number, const QString& reason);
    int Number() const { return number_; }
    const QString& Reason() const { return reason_; }

private:
    int number_;
    QString reason_;
};

// Rewrites the bytes of an old .htaccess, handed in pieces of any size, into
// the new one, handed on to the sink: every logical line that is no 404
// directive, then the directive and CR LF.
//
// Lines are read as Apache reads them. Only LF ends a line, and one CR right
// before it belongs to the break; any other CR is a byte of its line. A line
// whose last byte before the break is a backslash continues into the next,
// comment lines too; the lines so joined form one logical line, which goes
// or stays whole. A kept line stays byte for byte, and each of its breaks
// becomes CR LF, except where the CR would make the line longer than Apache
// reads: that break stays a bare LF. A line that Apache cannot read already
// is passed on unchanged. A kept last line that ends in a backslash is
// followed by an empty line, so that Apache does not join the directive to
// it. A UTF-8 byte-order mark at the start is dropped: Apache would read it
// as part of the first word.
//
// At most one logical line is held from one piece to the next, and only
// while its bytes are at most twice what Apache reads; a longer line, which
// Apache cannot read unless it is continued over thousands of lines, goes on
// unchanged as it comes.
//
// Refused, by HtaccessRefusal: a file that starts with a UTF-16 or UTF-32
// byte-order mark; a file whose lines end in CR alone (old Mac format),
// which Apache reads as one line; a last line that no break after it would
// leave readable. The refusal may come after pieces were handed to the sink.
class HtaccessRewrite {
public:
    HtaccessRewrite(QByteArray directive, QUASTSAMMLUNG::ByteSink sink);

    void Feed(QByteArrayView piece);

    // Ends the last line, appends the directive and hands on what is left.
    HtaccessChange Finish();

private:
    // Apache's count of the logical line that is being held or passed on,
    // kept as its bytes come in.
    struct Tally {
        bool open = false;
        qint64 firstLine = 0;
        qint64 joined = 0;    // its finished physical lines, as Apache joins them
        qint64 physical = 0;  // bytes of the unfinished physical line
        char last = 0;        // its last two bytes
        char beforeLast = 0;
        int lastBreak = 0;    // bytes of the last break: 2 for CR LF, 1 for LF
        bool allCrLf = true;  // every break so far is CR LF

        void Add(QByteArrayView bytes);
        // At an LF: true when the physical line continues into the next.
        bool EndPhysicalLine();
        // What Apache reads of the old line.
        qint64 OldLength(bool atEnd) const;
        // Its joined bytes once every break is written, so that a last
        // backslash continues too.
        qint64 WrittenJoined(bool atEnd) const;
        bool EndsInBackslash() const { return physical > 0 && last == '\\'; }
    };

    // What becomes of a logical line.
    enum class Fate { Unchanged, Dropped, Kept };

    void Start();
    void Consume(QByteArrayView bytes);
    void WatchForOldMacLines(const char* from, const char* end);
    const char* Hold(const char* from, const char* end);
    void Take(const char* from, const char* end);
    void EndLine(bool atEnd);
    const char* RewriteInPlace(const char* from, const char* lf, const char* end, const char*& run);
    const char* KeepShortContinued(const char* from, const char* lf, const char* end,
                                   const char*& run);
    void RewriteHeldLine(bool atEnd);
    Fate Judge(QByteArrayView raw, bool atEnd);
    void WriteKept(QByteArrayView raw, bool atEnd);
    void EndUnchangedLine(bool atEnd, QByteArrayView start);
    QByteArrayView Joined(QByteArrayView raw);
    void WriteFinalBreak(qint64 writtenJoined, QByteArrayView start);
    static QByteArrayView WithoutBreak(QByteArrayView raw);
    void Drop(qint64 number, QByteArrayView bytes);

    ChunkedOutput output_;
    QByteArray directive_;
    HtaccessChange change_;
    // The first bytes, until it is known whether they are a byte-order mark.
    QByteArray head_;
    bool started_ = false;
    // Until the first LF: whether some CR stood before a byte other than CR.
    bool lfSeen_ = false;
    bool crAtEnd_ = false;
    bool lineEndedByCr_ = false;
    qint64 lfCount_ = 0;
    // The logical line a piece ended in, while it is held.
    QByteArray held_;
    Tally tally_;
    // Too long to hold: its bytes go on as they come.
    bool passing_ = false;
    QByteArray passingStart_;
    QByteArray joined_;
};

// The whole old text at once.
HtaccessChange RewriteHtaccess(QByteArrayView oldText, QByteArrayView directive,
                               const QUASTSAMMLUNG::ByteSink& sink);
