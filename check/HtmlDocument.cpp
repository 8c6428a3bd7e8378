/*
 * Parses a page with libxml2's HTML parser and keeps the result for walking its nodes. The first
 * parse lets libxml2 choose the encoding. That parse is replaced only when the page is not valid
 * UTF-8, has no byte-order mark and names no encoding libxml2 can decode. The replacement parse is
 * of a copy in which each byte outside a valid UTF-8 sequence becomes its Latin-1 character, read
 * as UTF-8. Utf8SequenceLength is the one validator behind both the UTF-8 test and that
 * conversion.
 */
#include "check/HtmlDocument.h"

#include <QByteArray>

#include <climits>
#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>

namespace SiteCheck {

namespace {

// Errors and warnings are kept quiet, and the parser never fetches anything over the network.
constexpr int ParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_COMPACT;

xmlDoc* Parse(QByteArrayView bytes, const char* encoding, int extraOptions = 0)
{
    // htmlReadMemory takes an int length, so a larger page gets no document, as if it could not be
    // parsed.
    if (bytes.size() > INT_MAX)
        return nullptr;
    return htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding,
                          ParseOptions | extraOptions);
}

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of bytes, or 0: no
// overlong forms, no surrogates, nothing beyond U+10FFFF.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // low and high bound the second byte, which is the one that rules out overlong forms,
    // surrogates and values past U+10FFFF. The later bytes need only be continuations.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes counts as invalid.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return length;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8SequenceLength(bytes.sliced(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Valid UTF-8 sequences as they are, every other byte as its Latin-1
// character.
QByteArray Latin1WhereNotUtf8(QByteArrayView bytes)
{
    QByteArray utf8;
    // Leaves room for one byte in eight to grow to two.
    utf8.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8SequenceLength(bytes.sliced(at));
        if (length > 0) {
            utf8.append(bytes.sliced(at, length));
            at += length;
        } else {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            // Writes a byte as the two-byte UTF-8 form of the same code point. For example, 0xE9
            // gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
            utf8.append(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.append(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

bool HasByteOrderMark(QByteArrayView bytes)
{
    // Covers the UTF-8, UTF-16 BE and UTF-16 LE marks, by which libxml2 already knows the
    // encoding.
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith("\xFF\xFE");
}

// Whether libxml2 can decode the encoding the page declares; the Windows
// build has no iconv and knows only the encodings built into it.
bool CanDecode(const xmlChar* encoding)
{
    if (!encoding)
        return false;
    xmlCharEncodingHandler* const handler =
        xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
    if (!handler)
        return false;
    // The handler is only looked up to test it, then released.
    xmlCharEncCloseFunc(handler);
    return true;
}

}  // namespace

HtmlDocument::HtmlDocument(QByteArrayView page)
{
    // Sets up libxml2 before any parse; it may be called again for each document.
    xmlInitParser();
    document_.reset(Parse(page, nullptr));
    // The first parse stands when it failed, when the page is valid UTF-8, when it has a
    // byte-order mark, or when its encoding can be decoded.
    if (!document_ || IsValidUtf8(page) || HasByteOrderMark(page) || CanDecode(document_->encoding))
        return;
    // HTML_PARSE_IGNORE_ENC makes libxml2 ignore the page's own charset declaration, so the
    // converted bytes are read as UTF-8.
    document_.reset(Parse(Latin1WhereNotUtf8(page), "UTF-8", HTML_PARSE_IGNORE_ENC));
}

const xmlNode* HtmlDocument::FirstNode() const
{
    return document_ ? document_->children : nullptr;
}

}  // namespace SiteCheck
