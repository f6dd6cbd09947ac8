// The symbol and tag scanner of the formula editor and the chip ids' text encodings.

#include "alignment/PythonCheck.h"
#include "functions/FunctionHelper.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using H = FunctionHelper;

// Holds a text and a read position in it for the scanner functions, which move `at`. The pointers
// go into the member's own text and not into the parameter, which is gone after construction. The
// members are initialized in the order of their declaration, so text must come before at, and at
// before end.
struct SCursor {
    explicit SCursor(const QString& text) : text(text), at(this->text.constData()), end(at + this->text.size()) {}
    qsizetype offset() const { return at - text.constData(); }
    QString text;
    const QChar* at;
    const QChar* end;
};

TEST(FunctionHelper, BracketKeys)
{
    struct SCase {
        const char* text;
        bool ok;
        const char* key;
        int stop;  // where the cursor stands afterwards
    };
    // The scan starts behind the opening bracket and leaves the closing one to the caller: "IR 1]"
    // stops at 4, on the bracket. A bare key keeps its backslashes. In a quoted key an unknown
    // escape vanishes with its letter, so "a\qb" in quotes gives ab. An empty key is refused in
    // both forms, and so is a quote that is never closed, with the cursor then at the end.
    const SCase cases[] = {
        {"\"\"", false, "", 2},
        {"]", false, "", 0},
        {"", false, "", 0},
        {"a\\qb]", true, "a\\qb", 4},
        {"\"a\\qb\"]", true, "ab", 6},
        {"\"x\\\"y\"", true, "x\"y", 6},
        {"\"open", false, "open", 5},
        {"IR 1]", true, "IR 1", 4},
    };
    for (const SCase& c : cases) {
        SCursor cursor{QString::fromUtf8(c.text)};
        QString key = QStringLiteral("stale");
        EXPECT_EQ(H::parse_key(key, cursor.at, cursor.end), c.ok) << c.text;
        // After a refusal the key's content is left open; only the cursor is checked then.
        if (c.ok)
            EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(cursor.offset(), c.stop) << c.text;
    }
}

TEST(FunctionHelper, CanonicalSymbols)
{
    struct SCase {
        const char* text;
        const char* canonical;  // null: refused
        int stop;
    };
    // The canonical form puts every key in quotes and escapes it anew, whichever way it was
    // written. A field name ends at the first character that is no letter: "mean2" gives mean and
    // stops at 18, on the 2. Names match by case here, while the formula parser also takes
    // "MEAS[x]". The symbol must begin right at the cursor; nothing is searched for.
    const SCase cases[] = {
        {"meas[x]", "meas[\"x\"]", 7},
        {"meas[\"x\"] + 1", "meas[\"x\"]", 9},
        {"doc[IR 1].roi[A].mean", "doc[\"IR 1\"].roi[\"A\"].mean", 21},
        {"doc[a].roi[b].mean2", "doc[\"a\"].roi[\"b\"].mean", 18},
        {"doc[\"a\"].objPar.emiss*2", "doc[\"a\"].objPar.emiss", 21},
        {"doc[a].frameInfo[\"Gain\\t\"]", "doc[\"a\"].frameInfo[\"Gain\\t\"]", 26},
        {"doc[\"it's\"].objPar.dist", "doc[\"it\\'s\"].objPar.dist", 23},
        {"meas [x]", nullptr, 0},
        {"Meas[x]", nullptr, 0},
        {"doc[a].ObjPar.emiss", nullptr, 0},
        {"doc[a].roi[b]", nullptr, 0},
        {"doc[a] .roi[b].mean", nullptr, 0},
        {"1 + meas[x]", nullptr, 0},
        {"xmeas[f]", nullptr, 0},
    };
    for (const SCase& c : cases) {
        SCursor cursor{QString::fromUtf8(c.text)};
        // A refusal must leave both the output and the cursor as they were, so that a caller can
        // try something else at the same place.
        QString out = QStringLiteral("untouched");
        const bool ok = H::parse_symbol(out, cursor.at, cursor.end);
        EXPECT_EQ(ok, c.canonical != nullptr) << c.text;
        EXPECT_EQ(out, c.canonical ? QString::fromUtf8(c.canonical) : QStringLiteral("untouched")) << c.text;
        EXPECT_EQ(cursor.offset(), c.stop) << c.text;
    }
}

TEST(FunctionHelper, ChipIdSplits)
{
    struct SCase {
        const char* text;
        bool ok;
        const char* docKey;
        const char* kind;
        const char* roiKey;
        const char* field;
    };
    // This overload takes a whole chip id, so the field runs to the end of the text, spaces and
    // all. On success the parts which a form does not have are emptied. A refusal can come after
    // the document key has been stored: "doc["IR_1"].nothing" leaves IR_1 in docKey and the other
    // three untouched.
    const SCase cases[] = {
        {"meas[\"Ratio\"]", true, "", "meas", "", "Ratio"},
        {"doc[\"A\"].objPar.Reflected Temperature", true, "A", "objPar", "", "Reflected Temperature"},
        // The whole translated label, as object-parameter chips show it.
        {"doc[\"A\"].roi[\"B\"].Minimum X Position", true, "A", "roi", "B", "Minimum X Position"},
        {"doc[\"IR_1\"].frameInfo[\"Item\"]", true, "IR_1", "frameInfo", "", "Item"},
        {"doc[\"IR_1\"].nothing", false, "IR_1", "k", "r", "f"},
        {"doc[\"IR_1\"].roi[\"B\"]", false, "IR_1", "k", "r", "f"},
        {"", false, "d", "k", "r", "f"},
        {"1meas[x]", false, "d", "k", "r", "f"},
    };
    for (const SCase& c : cases) {
        // Each output starts with a letter of its own, which tells a part left alone from one that
        // was emptied.
        QString docKey = QStringLiteral("d"), kind = QStringLiteral("k"), roiKey = QStringLiteral("r"),
                field = QStringLiteral("f");
        EXPECT_EQ(H::parse_symbol(docKey, kind, roiKey, field, QString::fromUtf8(c.text)), c.ok) << c.text;
        EXPECT_EQ(docKey, QString::fromUtf8(c.docKey)) << c.text;
        EXPECT_EQ(kind, QString::fromUtf8(c.kind)) << c.text;
        EXPECT_EQ(roiKey, QString::fromUtf8(c.roiKey)) << c.text;
        EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.text;
    }
}

TEST(FunctionHelper, TagsAndAttributes)
{
    struct STag {
        const char* text;
        bool ok;
        const char* name;
        bool isEnd;
        int stop;
        int attributes;
    };
    // Repeated attributes are all kept, so the img tag counts three. A value without quotes is not
    // read as a value: "class=x" gives class with an empty value and then x as a second attribute.
    // A tag cut off before its ">" still counts, with the cursor at the end of the text.
    const STag tags[] = {
        {"<br/>x", true, "br", false, 5, 0},
        {"</a>", true, "a", true, 4, 0},
        {"<!DOCTYPE html>", false, "", false, 0, 0},
        {"<img src=\"s\" alt=\"a\" alt=\"b\"/>", true, "img", false, 30, 3},
        {"<p style=\"x\"", true, "p", false, 12, 1},
        {"<p class=x>z", true, "p", false, 11, 2},
        {"x<p>", false, "", false, 0, 0},
    };
    for (const STag& t : tags) {
        SCursor cursor{QString::fromUtf8(t.text)};
        QString name = QStringLiteral("old");
        // All outputs start with stale content, since even a refused tag must reset the name, the
        // attributes and the end flag.
        H::Attributes attributes{{QStringLiteral("old"), {}}};
        bool isEnd = true;
        EXPECT_EQ(H::parse_tag(name, attributes, isEnd, cursor.at, cursor.end), t.ok) << t.text;
        EXPECT_EQ(name, QString::fromUtf8(t.name)) << t.text;
        EXPECT_EQ(isEnd, t.isEnd) << t.text;
        EXPECT_EQ(cursor.offset(), t.stop) << t.text;
        EXPECT_EQ(attributes.size(), t.attributes) << t.text;
    }
    SCursor img{QStringLiteral("<img alt=\"a\" alt=\"b\">")};
    QString name;
    H::Attributes attributes;
    bool isEnd = false;
    ASSERT_TRUE(H::parse_tag(name, attributes, isEnd, img.at, img.end));
    // Of two attributes with the same name the first one wins. Names match by case, and a missing
    // one gives an empty string.
    EXPECT_EQ(H::get_attrib(QStringLiteral("alt"), attributes), "a");
    EXPECT_EQ(H::get_attrib(QStringLiteral("ALT"), attributes), "");

    struct SAttribute {
        const char* text;
        const char* name;
        const char* value;
        int stop;
    };
    // Known entities are decoded and unknown ones dropped: "a&lt;b&foo;c" becomes "a<bc". An
    // entity without its semicolon is dropped up to the end of the text. An unclosed value is kept
    // as far as it goes. "width=10" stops at 6, behind the equals sign, and leaves the 10 unread.
    const SAttribute cases[] = {
        {"alt=\"a&lt;b&foo;c\"", "alt", "a<bc", 18},
        {"width=10", "width", "", 6},
        {"x=", "x", "", 2},
        {"alt=\"open", "alt", "open", 9},
        {"checked>", "checked", "", 7},
        {"v=\"&nbsp;&gt;&amp;&quot;&apos;&unfinished", "v", " >&\"'", 41},
    };
    for (const SAttribute& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QString attributeName, value = QStringLiteral("old");
        const QChar* stop = H::attrib(attributeName, value, text.constData(), text.constData() + text.size());
        EXPECT_EQ(attributeName, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(stop - text.constData(), c.stop) << c.text;
    }
}

TEST(FunctionHelper, QuotingAndSpaces)
{
    EXPECT_EQ(H::EscapeQuotes({}), "\"\"");
    // Single quotes are escaped as well, although the result stands in double quotes.
    EXPECT_EQ(H::EscapeQuotes(QStringLiteral("a\t\n\r\"'\\b")), "\"a\\t\\n\\r\\\"\\'\\\\b\"");
    // parse_key reads the quoted form back.
    const QString original = QStringLiteral("x\t\"y'\\z\n");
    SCursor cursor{H::EscapeQuotes(original)};
    QString key;
    ASSERT_TRUE(H::parse_key(key, cursor.at, cursor.end));
    EXPECT_EQ(key, original);

    const QString spaces = QString::fromUtf16(u" \t\n\u000b\f\r\u0085\u00a0\u2003x");
    // All nine characters before the x are skipped, the no-break space and the em space among
    // them. That is wider than the formula parser, which knows four white space characters.
    EXPECT_EQ(H::eat_space(spaces.constData(), spaces.constData() + spaces.size()) - spaces.constData(), 9);
    const QString word = QString::fromUtf16(u"Gr\u00fc\u00dfe_1");
    QString out;
    // An identifier consists of letters, not only ASCII ones; the underscore ends it after five.
    EXPECT_EQ(H::id(out, word.constData(), word.constData() + word.size()) - word.constData(), 5);
    EXPECT_EQ(out, QString::fromUtf16(u"Gr\u00fc\u00dfe"));
}

TEST(FunctionHelper, ChipIdEncodings)
{
    // Only the listed punctuation is encoded. The space, the double quote and the letter come
    // through as they are.
    EXPECT_EQ(PercentEncode(QStringLiteral("!#$%&'()*+,/:;=?@[] \"a")),
        "%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D \"a");
    struct SCase {
        const char* in;
        const char* out;
    };
    // An escape stands for one character and not for a byte of UTF-8: "%e9" is U+00E9, given here
    // in UTF-8. A broken escape is dropped up to and including the character that breaks it:
    // "%4g!" leaves "!", and "%%41" loses both percent signs and keeps 41.
    const SCase decodes[] = {
        {"a%5Bb%5D", "a[b]"}, {"a%zz", "az"}, {"a%4", "a"}, {"a%", "a"}, {"%4g!", "!"}, {"%e9", "\xc3\xa9"},
        {"%%41", "41"}, {"100%", "100"},
    };
    for (const SCase& c : decodes)
        EXPECT_EQ(PercentDecode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(HtmlEncode(QStringLiteral("\"&'<>x")), "&quot;&amp;&apos;&lt;&gt;x");
    EXPECT_TRUE(isHexDigit(u'f'));
    EXPECT_FALSE(isHexDigit(u'g'));
    EXPECT_EQ(hexDigitValue(u'B'), 11);
    // A character that is no hex digit also gives 0, so only isHexDigit can tell it from a real
    // zero.
    EXPECT_EQ(hexDigitValue(u'z'), 0);
}

// Well-formed escapes decode as Python's unquote does with one byte per character.
TEST(FunctionHelper, PercentDecodeAgreesWithPython)
{
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(69);
    // The alphabet has no percent sign, so each one in a text starts a complete escape. The digits
    // check that a decoder takes just two characters: "%419" is "A9".
    const QString alphabet = QStringLiteral("ab[]\"' 09");
    QStringList texts;
    for (int i = 0; i < 200; ++i) {
        QString text;
        // No text may be empty: its line of output would be empty too, SkipEmptyParts would drop
        // it, and the counts below would differ.
        const int length = random.bounded(1, 24);
        for (int k = 0; k < length; ++k) {
            if (random.bounded(3) == 0)
                text += u'%' + QString::number(random.bounded(256), 16).rightJustified(2, u'0');
            else
                text += alphabet[random.bounded(alphabet.size())];
        }
        texts.append(text);
    }
    // One text per line goes in and one line of hex comes out. The hex keeps a decoded line feed
    // from splitting the output. Latin-1 maps each byte to one character, and the step to UTF-8
    // matches the toUtf8 of the comparison below. The [:-1] drops the empty piece after the last
    // line feed.
    const QString script = QStringLiteral(
        "import sys, urllib.parse\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    print(urllib.parse.unquote(line, encoding='latin-1').encode('utf-8').hex())\n");
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3), {QStringLiteral("-c"), script});
    ASSERT_TRUE(python.waitForStarted());
    for (const QString& text : texts)
        python.write((text + u'\n').toUtf8());
    // The script reads up to the end of its input, so it would wait forever if the channel stayed
    // open.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(expected.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(QString::fromUtf8(PercentDecode(texts[i]).toUtf8().toHex()), expected[i]) << texts[i].toStdString();
}

}  // namespace
