/*
 * Fills the one-file workspace template with names and URLs and parses the result again, to show
 * that whatever is put in comes back as the same text and adds no elements. The template is read
 * from the source tree, so the tests follow the file as it stands there.
 */
#include "WorkspaceTemplate.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QByteArray resourceTemplate()
{
    QFile file(ZVK_SOURCE_DIR "/qml/single_template.qzrwsp");
    // ASSERT cannot be used in a function that returns a value. If the open fails, the text is
    // empty and the callers' checks fail in turn.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The texts of the elements `name`, `defaultName` and `fileurl`, and whether the
// document is still well-formed with its one tab.
struct Parsed {
    QString name;
    QString defaultName;
    QString fileUrl;
    int tabs = 0;
    int modules = 0;
    bool wellFormed = false;
};

// A repeated element overwrites the earlier text, so the last one counts. readElementText() raises
// an error on a child element, and atEnd() is also true after an error, so the loop ends on broken
// input.
Parsed parse(const QByteArray& text)
{
    Parsed parsed;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader.name();
        if (element == u"tab")
            ++parsed.tabs;
        else if (element == u"module")
            ++parsed.modules;
        else if (element == u"name")
            parsed.name = reader.readElementText();
        else if (element == u"defaultName")
            parsed.defaultName = reader.readElementText();
        else if (element == u"fileurl")
            parsed.fileUrl = reader.readElementText();
    }
    parsed.wellFormed = !reader.hasError();
    return parsed;
}

TEST(WorkspaceTemplate, TheTemplateIsTheOneFileWorkspace)
{
    const QByteArray text = resourceTemplate();
    // Any edit to the template, even of white space, changes this size.
    EXPECT_EQ(text.size(), 1382);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_EQ(text.count("@NAME@"), 2);
    EXPECT_EQ(text.count("@URL@"), 1);
    const Parsed parsed = parse(text);
    EXPECT_TRUE(parsed.wellFormed);
    EXPECT_EQ(parsed.tabs, 1);
    EXPECT_EQ(parsed.modules, 1);
}

TEST(WorkspaceTemplate, NamesAndUrlsThatLookLikeXmlStayText)
{
    struct Case {
        const char* name;
        const char* url;
    };
    // Unescaped, the third name would close its element and open a second one, and `name` would
    // read "evil". The fifth would go wrong if the placeholders were replaced one after the other,
    // as the second replacement would also hit the text just inserted.
    const Case cases[] = {
        {"plain.seq", "file:///data/plain.seq"},
        {"a \"quoted\" name.seq", "file:///data/a \"quoted\" name.seq"},
        {"</name><name>evil", "file:///x/</fileurl><injected/>"},
        {"R&D <2024> 'final'.ats", "file:///R&D/x.ats?a=1&b=2"},
        {"@URL@ and @NAME@.seq", "file:///@NAME@/@URL@"},
        {"Ünïcødé 温度.ptw", "file:///data/%E6%B8%A9.ptw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString url = QString::fromUtf8(c.url);
        const Parsed parsed = parse(fillWorkspaceTemplate(resourceTemplate(), name, url));
        EXPECT_TRUE(parsed.wellFormed);
        EXPECT_EQ(parsed.tabs, 1);
        EXPECT_EQ(parsed.modules, 1);
        // The parser undoes the escaping, so equality with the raw input proves the round trip.
        EXPECT_EQ(parsed.name, name);
        EXPECT_EQ(parsed.defaultName, name);
        EXPECT_EQ(parsed.fileUrl, url);
    }
}

TEST(WorkspaceTemplate, EscapingCoversTheFiveMarkupCharacters)
{
    // The ampersands written by the escaping must not be escaped again: "<" has to give "&lt;",
    // not "&amp;lt;".
    EXPECT_EQ(escapeXmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(escapeXmlText(""), "");
}

} // namespace
