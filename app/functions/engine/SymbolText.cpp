/*
 * Reads a symbol's text with a cursor that moves forward over its characters, and turns statistic
 * and parameter words into numeric codes. The small readers share one contract: they take the
 * cursor by reference, advance it as they match and return false at the first mismatch, so a form
 * is a chain of calls joined by &&. parseForm picks the form from its leading words, and Parse
 * hands it a copy of the caller's position, so a failure leaves that position alone. Parse does
 * not consult the word tables, so a well-formed text with an unknown word still parses.
 */
#include "functions/engine/SymbolText.h"

namespace zvk {

namespace {

// ASCII is decided by range and Unicode is asked only above 127, so digits, "_" and "." end a
// word. Surrogate halves are not letters to QChar, so a letter stored as a surrogate pair ends it
// too.
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    return u > 127 && c.isLetter();
}

// Consumes one character only on a match; otherwise, and at the end of the text, the cursor stays.
bool expect(const QChar*& cursor, const QChar* end, char16_t c)
{
    if (cursor >= end || cursor->unicode() != c)
        return false;
    ++cursor;
    return true;
}

bool bracketKey(QString& out, const QChar*& cursor, const QChar* end)
{
    return expect(cursor, end, u'[') && SymbolText::parse_key(out, cursor, end) && expect(cursor, end, u']');
}

}  // namespace

bool SymbolText::parse_id(QString& out, const QChar*& cursor, const QChar* end)
{
    out.clear();
    if (cursor >= end || !isLetter(*cursor))
        return false;
    while (cursor < end && isLetter(*cursor))
        out.append(*cursor++);
    return true;
}

bool SymbolText::parse_key(QString& out, const QChar*& cursor, const QChar* end)
{
    out.clear();
    // A leading quote selects the quoted form, the only one in which a key can hold "]" or
    // escapes. The cursor ends after the closing quote, and bracketKey then wants "]" at once,
    // with no space between.
    if (cursor < end && cursor->unicode() == u'"') {
        ++cursor;
        for (;;) {
            if (cursor >= end)
                return false;
            const char16_t c = (cursor++)->unicode();
            if (c == u'"')
                break;
            if (c != u'\\') {
                out.append(QChar(c));
                continue;
            }
            if (cursor >= end)
                return false;
            const char16_t escaped = (cursor++)->unicode();
            switch (escaped) {
            case u't': out.append(u'\t'); break;
            case u'n': out.append(u'\n'); break;
            case u'r': out.append(u'\r'); break;
            case u'"': case u'\'': case u'\\': out.append(QChar(escaped)); break;
            default: break;  // an unknown escape stands for nothing
            }
        }
        return !out.isEmpty();
    }
    // An unquoted key is taken literally, spaces and backslashes included. Without a "]" it runs
    // to the end and still succeeds here; bracketKey then fails on the missing bracket.
    while (cursor < end && cursor->unicode() != u']')
        out.append(*cursor++);
    return !out.isEmpty();
}

namespace {

// Fills out as it goes, so after a failure it can hold part of a form. docKey is written only for
// the "doc" forms.
bool parseForm(const QChar*& cursor, const QChar* end, SSymbolText& out)
{
    QString head;
    if (!SymbolText::parse_id(head, cursor, end))
        return false;
    // The whole run of letters is compared, so "measure[x]" is not taken for "meas".
    if (head == QLatin1String("meas")) {
        out.form = SSymbolText::Function;
        return bracketKey(out.key, cursor, end);
    }
    if (head != QLatin1String("doc") || !bracketKey(out.docKey, cursor, end) || !expect(cursor, end, u'.'))
        return false;
    QString second;
    if (!SymbolText::parse_id(second, cursor, end))
        return false;
    if (second == QLatin1String("objPar")) {
        out.form = SSymbolText::ObjectParameter;
        return expect(cursor, end, u'.') && SymbolText::parse_id(out.word, cursor, end);
    }
    if (second == QLatin1String("frameInfo")) {
        out.form = SSymbolText::FrameInfo;
        return bracketKey(out.key, cursor, end);
    }
    if (second == QLatin1String("roi")) {
        out.form = SSymbolText::RoiStatistic;
        return bracketKey(out.key, cursor, end) && expect(cursor, end, u'.')
            && SymbolText::parse_id(out.word, cursor, end);
    }
    return false;
}

}  // namespace

bool SymbolText::Parse(const QString& text, SSymbolText& out)
{
    const QChar* cursor = text.constData();
    return Parse(cursor, cursor + text.size(), out);
}

bool SymbolText::Parse(const QChar*& position, const QChar* end, SSymbolText& out)
{
    const QChar* cursor = position;
    if (!parseForm(cursor, end, out))
        return false;
    position = cursor;
    return true;
}

bool SymbolText::RoiStatistic(const QString& word, SRoiStatisticWord& out)
{
    using U = StandardUnit;
    struct SRow {
        const char* word;
        uint32_t stat;
        bool documentUnit;
        StandardUnit unit;
    };
    // The codes are the cases of WorkerMeasFuncContext::roiValue, and NeedsPixels counts on 0 to 8
    // being those that need valid pixels, so all three must change together. "mean" and "value"
    // share code 0.
    static constexpr SRow kRows[] = {
        {"mean", 0, true, U::None}, {"value", 0, true, U::None}, {"min", 1, true, U::None},
        {"minx", 2, false, U::None}, {"miny", 3, false, U::None}, {"max", 4, true, U::None},
        {"maxx", 5, false, U::None}, {"maxy", 6, false, U::None}, {"sum", 7, true, U::None},
        {"stddev", 8, true, U::None}, {"numpixels", 9, false, U::ImagePixels}, {"emiss", 10, false, U::None},
        {"dist", 11, false, U::Meters}, {"area", 12, false, U::SquareCentimeters},
        {"pixelarea", 13, false, U::SquareCentimeters}, {"isomin", 14, true, U::None},
        {"isomax", 15, true, U::None}, {"x", 16, false, U::None}, {"y", 17, false, U::None},
        {"length", 18, false, U::Centimeters}, {"center", 19, true, U::None}, {"centerx", 20, false, U::None},
        {"centery", 21, false, U::None},
    };
    for (const SRow& row : kRows) {
        if (word.compare(QLatin1String(row.word), Qt::CaseInsensitive) == 0) {
            out = SRoiStatisticWord{row.stat, row.documentUnit, row.unit};
            return true;
        }
    }
    return false;
}

bool SymbolText::ObjectParameter(const QString& word, uint32_t& param, StandardUnit& unit)
{
    using U = StandardUnit;
    struct SRow {
        const char* word;
        StandardUnit unit;
    };
    // A row's position is the parameter code, and WorkerMeasFuncContext::objectParameter lists its
    // fields in the same order: "atmTemp" is row 3 and reads atmosphereTemp. Reordering one alone
    // would pair words with the wrong values.
    static constexpr SRow kRows[] = {
        {"emiss", U::None}, {"dist", U::Meters}, {"reflTemp", U::Kelvin}, {"atmTemp", U::Kelvin},
        {"extopttemp", U::Kelvin}, {"extopttrans", U::None}, {"atmtrans", U::None}, {"relhum", U::Percent},
    };
    for (uint32_t i = 0; i < std::size(kRows); ++i) {
        if (word.compare(QLatin1String(kRows[i].word), Qt::CaseInsensitive) == 0) {
            param = i;
            unit = kRows[i].unit;
            return true;
        }
    }
    return false;
}

}  // namespace zvk
