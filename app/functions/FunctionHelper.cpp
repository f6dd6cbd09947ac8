/*
 * Reads formula symbols and rich-text tags by moving a pointer through UTF-16 text, and converts
 * text to and from its quoted, percent and entity forms. Small steps such as eat_char and parse_id
 * test the end before they read, and the larger parsers chain them with early returns. The symbol
 * and tag parsers advance a private copy of the cursor and store it back on success, so a caller
 * can try another reading at the same place. Bracket keys and whole symbols are delegated to
 * zvk::SymbolText.
 */
#include "functions/FunctionHelper.h"

#include "functions/engine/SymbolText.h"

namespace {

// Reads "[", a key and "]" in that order, stopping at the first that fails. The cursor is not put
// back on failure, so callers pass one they can abandon.
bool bracketKey(QString& out, const QChar*& cursor, const QChar* end)
{
    return FunctionHelper::eat_char(cursor, u'[', end) && FunctionHelper::parse_key(out, cursor, end)
        && FunctionHelper::eat_char(cursor, u']', end);
}

struct SReplacement {
    char16_t from;
    const char* to;
};

// `text` with each character of the table replaced by its text; the others stay.
template <size_t N>
void AppendReplaced(QString& out, const QString& text, const SReplacement (&table)[N])
{
    // Each input character is looked up once and replacements are not scanned again, so "&lt;"
    // passed to HtmlEncode becomes "&amp;lt;" and not something escaped twice over.
    for (const QChar c : text) {
        const SReplacement* hit = nullptr;
        for (const SReplacement& r : table) {
            if (r.from == c.unicode()) {
                hit = &r;
                break;
            }
        }
        if (hit)
            out.append(QLatin1String(hit->to));
        else
            out.append(c);
    }
}

}  // namespace

bool FunctionHelper::isLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    // The range test above settles ASCII, so digits and "_" end a run of letters. Surrogate halves
    // are not letters either, so a letter stored as a surrogate pair also ends it.
    return u > 127 && c.isLetter();
}

const QChar* FunctionHelper::skipPastTagEnd(const QChar* position, const QChar* end)
{
    while (position < end && position->unicode() != u'>')
        ++position;
    return position < end ? position + 1 : end;
}

const QChar* FunctionHelper::eat_space(const QChar* position, const QChar* end)
{
    while (position < end && position->isSpace())
        ++position;
    return position;
}

const QChar* FunctionHelper::id(QString& out, const QChar* position, const QChar* end)
{
    out.clear();
    while (position < end && isLetter(*position))
        out.append(*position++);
    return position;
}

bool FunctionHelper::parse_id(QString& out, const QChar*& cursor, const QChar* end)
{
    if (cursor >= end || !isLetter(*cursor))
        return false;
    // The test above has seen one letter, so the name is never empty when this returns true.
    cursor = id(out, cursor, end);
    return true;
}

bool FunctionHelper::eat_char(const QChar*& cursor, QChar c, const QChar* end)
{
    if (cursor >= end || *cursor != c)
        return false;
    ++cursor;
    return true;
}

bool FunctionHelper::parse_key(QString& out, const QChar*& cursor, const QChar* end)
{
    return zvk::SymbolText::parse_key(out, cursor, end);
}

const QChar* FunctionHelper::entity(QString& out, const QChar* position, const QChar* end)
{
    const QChar* start = position;
    while (position < end && position->unicode() != u';')
        ++position;
    // Step over ";" so that the slice below includes it, as the table names do. An entity cut off
    // by the end of the text lacks it, matches nothing and is dropped.
    if (position < end)
        ++position;
    const QStringView gathered(start, position - start);
    static const struct {
        const char16_t* name;
        char16_t c;
    } kEntities[] = {{u"&nbsp;", u' '}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'},
        {u"&apos;", u'\''}};
    // The match is exact, including case. The decoded character goes straight to the output, so
    // "&amp;lt;" yields the text "&lt;" and not "<".
    for (const auto& entry : kEntities) {
        if (gathered == QStringView(entry.name)) {
            out.append(QChar(entry.c));
            break;
        }
    }
    return position;
}

const QChar* FunctionHelper::attrib(QString& name, QString& value, const QChar* position, const QChar* end)
{
    // Cleared first, so an attribute without "=" is reported with an empty value.
    value.clear();
    position = id(name, position, end);
    if (position >= end || position->unicode() != u'=')
        return position;
    ++position;
    if (position >= end)
        return end;
    if (position->unicode() != u'"')
        return position;
    ++position;
    while (position < end) {
        const char16_t c = position->unicode();
        if (c == u'"')
            return position + 1;
        // entity moves past its own ";", so both branches advance and the loop ends.
        if (c == u'&')
            position = entity(value, position, end);
        else
            value.append(*position++);
    }
    return end;
}

bool FunctionHelper::parse_tag(QString& name, Attributes& attributes, bool& isEnd, const QChar*& cursor,
    const QChar* end)
{
    name.clear();
    attributes.clear();
    isEnd = false;
    // Work on a copy: the caller's cursor moves only once a "<", an optional "/" and a name have
    // been read.
    const QChar* position = cursor;
    if (!eat_char(position, u'<', end))
        return false;
    isEnd = eat_char(position, u'/', end);
    if (!parse_id(name, position, end))
        return false;
    position = eat_space(position, end);
    // The loop is entered only on a letter, and attrib consumes at least that letter, so every
    // round makes progress.
    while (position < end && isLetter(*position)) {
        QString attributeName;
        QString attributeValue;
        position = eat_space(attrib(attributeName, attributeValue, position, end), end);
        attributes.append({attributeName, attributeValue});
    }
    // Whatever stopped the attributes is skipped up to and past ">". In "<br/>" the loop never
    // runs, and this passes the "/" as well.
    cursor = skipPastTagEnd(position, end);
    return true;
}

QString FunctionHelper::get_attrib(const QString& name, const Attributes& attributes)
{
    for (const auto& attribute : attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return {};
}

bool FunctionHelper::parse_symbol(QString& out, const QChar*& cursor, const QChar* end)
{
    zvk::SSymbolText symbol;
    const QChar* position = cursor;
    if (!zvk::SymbolText::Parse(position, end, symbol))
        return false;
    // These four shapes are the ones the splitting overload below accepts, so the canonical text
    // can serve as a chip id once percent-encoded. Keys are quoted and escaped, while words after
    // a dot are written bare.
    switch (symbol.form) {
    case zvk::SSymbolText::Function:
        out = QStringLiteral("meas[") + EscapeQuotes(symbol.key) + u']';
        break;
    case zvk::SSymbolText::ObjectParameter:
        out = QStringLiteral("doc[") + EscapeQuotes(symbol.docKey) + QStringLiteral("].objPar.") + symbol.word;
        break;
    case zvk::SSymbolText::FrameInfo:
        out = QStringLiteral("doc[") + EscapeQuotes(symbol.docKey) + QStringLiteral("].frameInfo[")
            + EscapeQuotes(symbol.key) + u']';
        break;
    case zvk::SSymbolText::RoiStatistic:
        out = QStringLiteral("doc[") + EscapeQuotes(symbol.docKey) + QStringLiteral("].roi[")
            + EscapeQuotes(symbol.key) + QStringLiteral("].") + symbol.word;
        break;
    }
    cursor = position;
    return true;
}

// Text after a complete symbol is not examined. For doc["A"].objPar.Width the results are "A",
// "objPar", an empty ROI key and "Width".
bool FunctionHelper::parse_symbol(QString& docKey, QString& kind, QString& roiKey, QString& field,
    const QString& text)
{
    const QChar* cursor = text.constData();
    const QChar* end = cursor + text.size();
    QString head;
    if (!parse_id(head, cursor, end))
        return false;
    QString key;
    if (head == QLatin1String("meas")) {
        if (!bracketKey(key, cursor, end))
            return false;
        // A measurement belongs to no document or ROI, so values left from an earlier call are
        // cleared.
        docKey.clear();
        roiKey.clear();
        kind = head;
        field = key;
        return true;
    }
    if (head != QLatin1String("doc") || !bracketKey(key, cursor, end))
        return false;
    // Stored before the rest is read, unlike the other three outputs, which keep their old values
    // if a later step fails. chipText can thus still name the document of a damaged id.
    docKey = key;
    QString word;
    if (!eat_char(cursor, u'.', end) || !parse_id(word, cursor, end))
        return false;
    // Stays empty for object parameters and frame information, which clears the caller's ROI key
    // on success.
    QString roi;
    QString rest;
    if (word == QLatin1String("objPar")) {
        if (!eat_char(cursor, u'.', end) || !parse_key(rest, cursor, end))
            return false;
    } else if (word == QLatin1String("frameInfo")) {
        if (!bracketKey(rest, cursor, end))
            return false;
    } else if (word == QLatin1String("roi")) {
        if (!bracketKey(roi, cursor, end) || !eat_char(cursor, u'.', end) || !parse_key(rest, cursor, end))
            return false;
    } else {
        return false;
    }
    kind = word;
    roiKey = roi;
    field = rest;
    return true;
}

QString FunctionHelper::EscapeQuotes(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    static const SReplacement kEscapes[] = {
        {u'\t', "\\t"}, {u'\n', "\\n"}, {u'\r', "\\r"}, {u'"', "\\\""}, {u'\'', "\\'"}, {u'\\', "\\\\"}};
    out.append(u'"');
    AppendReplaced(out, text, kEscapes);
    out.append(u'"');
    return out;
}

QString PercentEncode(const QString& text)
{
    // "%" is itself in the set, which lets PercentDecode restore the original text exactly. All of
    // these are ASCII from 0x21 up, so two digits suffice: "[" becomes "%5B".
    static const QString kReserved = QStringLiteral("!#$%&'()*+,/:;=?@[]");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (kReserved.contains(c))
            out.append(u'%').append(QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0'));
        else
            out.append(c);
    }
    return out;
}

QString PercentDecode(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'%') {
            out.append(c);
            continue;
        }
        // A malformed escape is dropped whole: "%", the digit read and the character that
        // broke it.
        if (i + 1 >= n)
            break;
        if (!isHexDigit(text[i + 1])) {
            ++i;
            continue;
        }
        if (i + 2 >= n)
            break;
        // In "%4G5" the "G" breaks the escape; the index lands on it, the loop steps past, and "5"
        // remains.
        if (!isHexDigit(text[i + 2])) {
            i += 2;
            continue;
        }
        // One escape makes one UTF-16 unit from 0 to 255, not a UTF-8 byte: "%5B" is 5 * 16 + 11 =
        // 91, "[", while "%C3%A9" gives two characters.
        out.append(QChar(char16_t(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]))));
        i += 2;
    }
    return out;
}

QString HtmlEncode(const QString& text)
{
    QString out;
    // entity decodes all five of these, so encoded text survives being read back from a quoted
    // attribute.
    static const SReplacement kEntities[] = {
        {u'"', "&quot;"}, {u'&', "&amp;"}, {u'\'', "&apos;"}, {u'<', "&lt;"}, {u'>', "&gt;"}};
    out.reserve(text.size());
    AppendReplaced(out, text, kEntities);
    return out;
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// The 0 for other characters cannot be told from the digit "0", so test with isHexDigit first, as
// PercentDecode does.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}
