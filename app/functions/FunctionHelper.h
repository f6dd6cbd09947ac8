#pragma once
/// \file
/// Small recognisers over 16-bit text: symbols in plain formulas, tags and attributes in
/// the formula editor's rich text, and the split of a chip id; and the text encodings of
/// chip ids and chip markup. None holds state; any thread.

#include <QList>
#include <QPair>
#include <QString>

class FunctionHelper {
public:
    using Attributes = QList<QPair<QString, QString>>;

    FunctionHelper() = default;

    /// An ASCII letter, or a character above 127 that Unicode classes as a letter.
    static bool isLetter(QChar c);
    /// The position after the next ">" from `position`, or the end when there is none.
    static const QChar* skipPastTagEnd(const QChar* position, const QChar* end);

    /// The first position at or after `position` that is not Unicode white space.
    static const QChar* eat_space(const QChar* position, const QChar* end);
    /// Clears `out`, appends the letters from `position` and returns the position after them.
    static const QChar* id(QString& out, const QChar* position, const QChar* end);
    /// A run of letters; false, `out` and the cursor untouched, when none starts here.
    static bool parse_id(QString& out, const QChar*& cursor, const QChar* end);
    static bool eat_char(const QChar*& cursor, QChar c, const QChar* end);
    /// A bracket key, quoted or not (cleared first); on failure the cursor stays where
    /// reading stopped, so callers work on a copy.
    static bool parse_key(QString& out, const QChar*& cursor, const QChar* end);
    /// The entity from "&" at `position` up to and including the next ";" (or the end):
    /// appends its character for "&nbsp;", "&lt;", "&gt;", "&amp;", "&quot;" and "&apos;",
    /// nothing for any other; returns the position after it.
    static const QChar* entity(QString& out, const QChar* position, const QChar* end);
    /// One HTML attribute from `position`; returns where reading stopped. Only quoted values
    /// are read; entities in them are decoded and unknown ones dropped.
    static const QChar* attrib(QString& name, QString& value, const QChar* position, const QChar* end);
    /// One HTML start or end tag; false (outputs cleared) when none starts at the cursor.
    static bool parse_tag(QString& name, Attributes& attributes, bool& isEnd, const QChar*& cursor,
        const QChar* end);
    /// The value of the first attribute named exactly `name`, empty when there is none.
    static QString get_attrib(const QString& name, const Attributes& attributes);
    /// A symbol at the cursor in its canonical text (keys re-quoted); `out` and the cursor
    /// change only on success.
    static bool parse_symbol(QString& out, const QChar*& cursor, const QChar* end);
    /// Splits a chip id: the document key (set as soon as it is read), the kind word, the
    /// ROI key and the field. Object-parameter and ROI fields run to the next "]" or the end,
    /// so a translated label of several words stays whole.
    static bool parse_symbol(QString& docKey, QString& kind, QString& roiKey, QString& field, const QString& text);
    /// The key between double quotes, with tab, line feed, carriage return, quotes and
    /// backslashes escaped by a backslash.
    static QString EscapeQuotes(const QString& text);
};

/// "!#$%&'()*+,/:;=?@[]" as "%" and two upper-case hexadecimal digits; the rest copied.
QString PercentEncode(const QString& text);
/// "%" and two hexadecimal digits as that character; a malformed escape is dropped.
QString PercentDecode(const QString& text);
/// '"', "&", "'", "<" and ">" as their HTML entities.
QString HtmlEncode(const QString& text);
bool isHexDigit(QChar c);
/// 0..15 for a hexadecimal digit, 0 for anything else.
int hexDigitValue(QChar c);
