/*
 * Scans CSS text once, left to right, for the URLs a browser would load. References skips comments
 * and strings, remembers an @import until a semicolon, brace or found reference ends it, and on
 * the name url followed directly by ( hands over to ReadUrl. Each URL goes through Add, which
 * records its resolved text, start offset and whether an @import was pending.
 */
#include "check/CssReferences.h"

namespace SiteCheck {

namespace {

bool IsNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || IsNewline(c);
}

// The digit's value, or -1 for a character that is no hex digit.
int HexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool IsNameCharacter(QChar c)
{
    // Every character from U+0080 up counts as a name character.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

class CssScanner {
public:
    explicit CssScanner(QStringView css) : css_(css) {}

    std::vector<CssReference> References()
    {
        while (!AtEnd()) {
            const QChar c = css_[at_];
            if (c == u'/' && Next() == u'*') {
                const qsizetype end = css_.indexOf(u"*/", at_ + 2);
                // An unclosed comment runs to the end of the text.
                at_ = end < 0 ? css_.size() : end + 2;
            } else if (c == u'"' || c == u'\'') {
                const qsizetype start = at_;
                const QString text = ReadString();
                // Strings are read whole even when not kept, so url( or @import inside them is
                // never scanned; after @import the string is the URL and its offset is the opening
                // quote.
                if (importPending_)
                    Add(text, start);
            } else if (c == u'@') {
                ++at_;
                importPending_ = ReadName().compare(u"import", Qt::CaseInsensitive) == 0;
            } else if (c == u';' || c == u'{' || c == u'}') {
                importPending_ = false;
                ++at_;
            } else if (IsNameCharacter(c) || StartsEscape()) {
                const qsizetype start = at_;
                const QString name = ReadName();
                // Only url directly followed by ( counts, compared without case after escapes
                // resolve: u\72l( reads as url, hex 72 being r.
                if (!AtEnd() && css_[at_] == u'('
                    && name.compare(u"url", Qt::CaseInsensitive) == 0) {
                    ++at_;
                    ReadUrl(start);
                }
            } else {
                ++at_;
            }
        }
        // The list is moved out, so a scanner yields its references once.
        return std::move(references_);
    }

private:
    bool AtEnd() const { return at_ >= css_.size(); }
    QChar Next() const { return at_ + 1 < css_.size() ? css_[at_ + 1] : QChar(); }

    // A backslash that escapes: not one before a line break or the end.
    bool StartsEscape() const
    {
        return css_[at_] == u'\\' && at_ + 1 < css_.size() && !IsNewline(Next());
    }

    void SkipWhitespace()
    {
        while (!AtEnd() && IsWhitespace(css_[at_]))
            ++at_;
    }

    // After the backslash: up to six hex digits and one blank after them
    // name a code point; any other character stands for itself.
    void AppendEscape(QString& text)
    {
        ++at_;
        // Every caller has checked StartsEscape, so a character follows the backslash and this
        // read stays in range.
        if (HexValue(css_[at_]) < 0) {
            text.append(css_[at_++]);
            return;
        }
        char32_t code = 0;
        for (int digits = 0; digits < 6 && !AtEnd() && HexValue(css_[at_]) >= 0; ++digits)
            code = code * 16 + static_cast<char32_t>(HexValue(css_[at_++]));
        // One blank after the hex digits ends the escape and is dropped, CR LF counting as one:
        // \26 B gives & directly followed by B.
        if (!AtEnd() && css_[at_] == u'\r' && Next() == u'\n')
            at_ += 2;
        else if (!AtEnd() && IsWhitespace(css_[at_]))
            ++at_;
        // Zero, surrogate code points and values beyond U+10FFFF become U+FFFD.
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = 0xFFFD;
        text.append(QString::fromUcs4(&code, 1));
    }

    QString ReadName()
    {
        QString name;
        while (!AtEnd()) {
            if (IsNameCharacter(css_[at_]))
                name.append(css_[at_++]);
            else if (StartsEscape())
                AppendEscape(name);
            else
                break;
        }
        return name;
    }

    // From the opening quote to the closing one; a line break ends the
    // string early, as the browser ends it.
    QString ReadString()
    {
        const QChar quote = css_[at_++];
        QString text;
        while (!AtEnd()) {
            const QChar c = css_[at_];
            if (c == quote) {
                ++at_;
                break;
            }
            // The line break is left unread, so the main loop goes on from it.
            if (IsNewline(c))
                break;
            if (c != u'\\')
                text.append(css_[at_++]);
            else if (at_ + 1 == css_.size())
                ++at_;
            else if (IsNewline(Next()))
                at_ += css_[at_ + 1] == u'\r' && at_ + 2 < css_.size() && css_[at_ + 2] == u'\n'
                    ? 3
                    : 2;
            else
                AppendEscape(text);
        }
        return text;
    }

    // After "url(": a quoted or a bare URL, then the closing parenthesis.
    void ReadUrl(qsizetype start)
    {
        SkipWhitespace();
        if (AtEnd())
            return;
        QString text;
        if (css_[at_] == u'"' || css_[at_] == u'\'') {
            text = ReadString();
            SkipWhitespace();
        } else {
            while (!AtEnd() && css_[at_] != u')' && !IsWhitespace(css_[at_])) {
                const QChar c = css_[at_];
                // A quote, ( or a backslash that does not escape makes the URL malformed, as in
                // url(a(b).
                if (c == u'"' || c == u'\'' || c == u'(' || (c == u'\\' && !StartsEscape()))
                    return SkipBadUrl();
                if (c == u'\\')
                    AppendEscape(text);
                else
                    text.append(css_[at_++]);
            }
            SkipWhitespace();
        }
        // After blanks only ) may follow, so url( a b ) is skipped and yields no reference.
        if (AtEnd() || css_[at_] != u')')
            return SkipBadUrl();
        ++at_;
        Add(text, start);
    }

    void SkipBadUrl()
    {
        while (!AtEnd() && css_[at_] != u')') {
            // An escaped ) does not end the skip.
            if (StartsEscape())
                at_ += 2;
            else
                ++at_;
        }
        if (!AtEnd())
            ++at_;
    }

    void Add(const QString& text, qsizetype offset)
    {
        // Clearing the flag marks only the first URL after an @import as an import.
        references_.push_back({text, offset, importPending_});
        importPending_ = false;
    }

    QStringView css_;
    qsizetype at_ = 0;
    bool importPending_ = false;
    std::vector<CssReference> references_;
};

}  // namespace

std::vector<CssReference> CssReferences(QStringView css)
{
    return CssScanner(css).References();
}

}  // namespace SiteCheck
