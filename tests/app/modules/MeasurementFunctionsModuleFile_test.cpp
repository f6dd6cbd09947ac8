// The functions module's ".qzrfuncs" files: what a save writes (checked by xmllint and
// python's ElementTree), the reading cases over files python writes, the messages, and
// broken or hostile files.

#include "FunctionsModuleFixture.h"
#include "alignment/PythonCheck.h"
#include "functions/FunctionViewModel.h"
#include "functions/FunctionsFile.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using functionsmoduletest::FunctionsModuleTest;
using zvk::StandardUnit;

// Writes, reads back and damages function files, and compares the outcome with the registry's
// rows, the module's message and its error flag. Most tests go through saveFunctions and
// loadFunctions, whose second argument chooses between replacing the present functions and adding
// to them. The files come from the module itself, from python's ElementTree or from raw bytes, all
// inside a temporary folder owned by the fixture. The last test leaves the module out and calls
// FunctionsFile directly on memory buffers.
class FunctionsFileTest : public FunctionsModuleTest {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        // The local QFile closes and flushes when the helper returns, so the bytes are on disk
        // before the test loads them. A failed ASSERT leaves only this helper, not the calling
        // test.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Writes `body` (python statements that fill the ElementTree `root`) to `name`.
    void writeWithPython(const QString& name, const QString& body, const QString& rootName = "functions") const
    {
        // The path arrives as argv[1] and the root's tag as argv[2]. The body is pasted in at top
        // level, so its lines must start without indentation. Each keyword given to fn becomes a
        // child element in the order written, and ElementTree does the escaping.
        const QString script = QStringLiteral(
            "import sys, xml.etree.ElementTree as ET\n"
            "root = ET.Element(sys.argv[2])\n"
            "def fn(**children):\n"
            "    f = ET.SubElement(root, 'function')\n"
            "    for key, text in children.items():\n"
            "        ET.SubElement(f, key).text = text\n"
            "    return f\n")
            + body + QStringLiteral("\nET.ElementTree(root).write(sys.argv[1], encoding='UTF-8', xml_declaration=True)\nprint('ok')\n");
        // "ok" is printed last, so a python error anywhere in the body shows up here and not as a
        // puzzling load result later.
        ASSERT_EQ(RunPython(script, {path(name), rootName}).trimmed(), "ok");
    }
    QStringList names() const
    {
        QStringList list;
        // Read from the view list, because its row order is what a save writes; the function
        // collection is looked up by name elsewhere.
        for (auto* row : registry->functionViewListModel()->toList<FunctionViewModel>())
            list.append(row->func()->name());
        return list;
    }
    void add(const QString& name, const QColor& color, const QString& expression, StandardUnit unit)
    {
        ASSERT_NE(registry->createFunctionViewModel(name, color, expression, unit), nullptr);
    }

    QTemporaryDir dir;
};

TEST_F(FunctionsFileTest, ASaveIsValidXmlInTheRowOrder)
{
    add("Delta", QColor(0x18, 0xaa, 0xe2), "doc[\"IR_1\"].roi[\"Bx1\"].max - doc[\"IR_1\"].roi[\"Bx1\"].min",
        StandardUnit::Celsius);
    // This name and expression hold characters that XML reserves, and the unit Error stands for
    // "no override", so neither unit element is expected for it.
    add("a<b & 'c'", Qt::red, "1 < 2 && \"x\"", StandardUnit::Error);
    add("First", Qt::green, "2", StandardUnit::None);
    // Moves the last row to the front: Delta, a<b & 'c', First becomes First, Delta, a<b & 'c'.
    // The file must follow the rows, not the order of creation.
    registry->functionViewListModel()->move(2, 0);
    module->saveFunctions(url("out.qzrfuncs"));
    EXPECT_TRUE(module->displayMessage().isEmpty());

    QProcess lint;
    // With --noout xmllint prints no document and reports through its exit code whether the file
    // parsed.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path("out.qzrfuncs")});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    const QString script = QStringLiteral(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "print(root.tag)\n"
        "for f in root:\n"
        "    print('|'.join('%s=%s' % (c.tag, c.text) for c in f))\n");
    // ElementTree has undone the escaping, so the texts appear as they were entered.
    // StandardUnit::None still counts as an override and is written as unit 0, while Error writes
    // no unit elements at all.
    EXPECT_EQ(RunPython(script, {path("out.qzrfuncs")}).trimmed(),
        "functions\n"
        "name=First|color=#00ff00|expression=2|unitoverridden=1|overridewiththisunit=0\n"
        "name=Delta|color=#18aae2|expression=doc[\"IR_1\"].roi[\"Bx1\"].max - doc[\"IR_1\"].roi[\"Bx1\"].min|"
        "unitoverridden=1|overridewiththisunit=9\n"
        "name=a<b & 'c'|color=#ff0000|expression=1 < 2 && \"x\"");

    // The bytes are checked as well, since the parsed tree above shows neither the XML
    // declaration, nor the comment, nor the indentation. The file ends right after the root's
    // closing tag, with no newline.
    QFile file(path("out.qzrfuncs"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Please do not modify this functions "
                                "file. The behavior of the application may be adversely affected.-->\n<functions>\n"
                                "    <function>\n        <name>First</name>\n"));
    EXPECT_TRUE(text.endsWith("    </function>\n</functions>"));
}

// Quotes go out as they are, "<" and "&" escaped; a text that reads "&quot;" keeps its
// ampersand escaped, and a file of before, with each quote as "&quot;", still loads.
TEST_F(FunctionsFileTest, QuotesWrittenAsTheyAreAndOlderFilesLoad)
{
    const QString quoted = "doc[\"IR_1\"].roi[\"Bx1\"].max - doc[\"IR_1\"].roi[\"Bx1\"].min";
    add("Delta", Qt::blue, quoted, StandardUnit::Error);
    // The name holds the six characters &quot; as literal text. If its ampersand went out
    // unescaped, loading would turn them into a single quote mark.
    add("Say \"&quot;\"", Qt::red, "1 < 2 && \"x\"", StandardUnit::Error);
    module->saveFunctions(url("quotes.qzrfuncs"));
    QFile file(path("quotes.qzrfuncs"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<expression>" + quoted.toUtf8() + "</expression>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<name>Say \"&amp;quot;\"</name>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<expression>1 &lt; 2 &amp;&amp; \"x\"</expression>")) << text.toStdString();
    // The escaped name contains "&amp;quot;", which does not match this search, so only a quote
    // mark written as an entity would fail here.
    EXPECT_FALSE(text.contains("&quot;")) << text.toStdString();

    // Replacing is needed for the exact names below: added to the existing rows, the same names
    // would come back with "Duplicate" appended.
    module->loadFunctions(url("quotes.qzrfuncs"), true);
    auto* functions = registry->measurementFunctions();
    ASSERT_EQ(names(), (QStringList{"Delta", "Say \"&quot;\""}));
    EXPECT_EQ(functions->getByName("Delta")->expression(), quoted);
    EXPECT_EQ(functions->getByName("Say \"&quot;\"")->expression(), "1 < 2 && \"x\"");

    writeFile("older.qzrfuncs",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<functions>\n    <function>\n        <name>Old</name>\n"
        "        <color>#18aae2</color>\n"
        "        <expression>doc[&quot;IR_1&quot;].roi[&quot;Bx1&quot;].max - doc[&quot;IR_1&quot;].roi[&quot;Bx1&quot;].min"
        "</expression>\n    </function>\n</functions>");
    module->loadFunctions(url("older.qzrfuncs"), true);
    ASSERT_EQ(names(), QStringList{"Old"});
    EXPECT_EQ(functions->getByName("Old")->expression(), quoted);
    EXPECT_EQ(module->displayMessage(), "Added 1 function");
}

TEST_F(FunctionsFileTest, SaveThenReplaceRestoresEverything)
{
    add("One", QColor("#123456"), "doc[\"IR_1\"].roi[\"Box\"].value - 7000", StandardUnit::Error);
    add("Two", QColor("#abcdef"), "meas[\"One\"] * 2", StandardUnit::Kelvin);
    add("Three", QColor("#000001"), "not valid (", StandardUnit::Error);
    // The rows become Two, Three, One, so the file lists Two before the function its expression
    // refers to. Loading must cope with a reference to a function that comes later.
    registry->functionViewListModel()->move(0, 2);
    const QStringList order = names();
    module->saveFunctions(url("round.qzrfuncs"));
    module->loadFunctions(url("round.qzrfuncs"), true);
    EXPECT_EQ(names(), order);
    EXPECT_EQ(module->displayMessage(), "Added 3 functions");
    EXPECT_FALSE(module->displayMessageIsFromAnError());
    auto* functions = registry->measurementFunctions();
    EXPECT_EQ(functions->getByName("Two")->overrideUnit(), StandardUnit::Kelvin);
    EXPECT_EQ(functions->getByName("Two")->color(), QColor("#abcdef"));
    // A unit of Error comes back as no override, and an expression that doesn't parse is kept and
    // loaded as an invalid function, not dropped.
    EXPECT_FALSE(functions->getByName("One")->unitOverridden());
    EXPECT_EQ(functions->getByName("One")->expression(), "doc[\"IR_1\"].roi[\"Box\"].value - 7000");
    EXPECT_FALSE(functions->getByName("Three")->valid());
}

TEST_F(FunctionsFileTest, ReadingCasesAndMessages)
{
    // Four functions named X: the first keeps its name, the next two become "X Duplicate" and "X
    // Duplicate Duplicate", and the fourth is ignored.
    writeWithPython("dups.qzrfuncs", "for i in range(4): fn(name='X', expression=str(i))");
    // Functions without children get the default name, colour and expression; a child of the root
    // that isn't a function is passed over.
    writeWithPython("defaults.qzrfuncs", "fn()\nfn()\nET.SubElement(root, 'ignored').text = 'x'");
    // The root's tag is not checked: functions under "collection" load just the same.
    writeWithPython("other.qzrfuncs", "fn(name='Inside', color='#0000ff')", "collection");
    // Each row varies the flag or the unit. Flag 0 and the non-numeric "yes" leave the unit at
    // Error, while 2 counts as set. With the flag set, a missing unit or one too big for 32 bits
    // gives None, and the number 70 gives Error.
    writeWithPython("units.qzrfuncs",
        "fn(name='Zero', unitoverridden='0', overridewiththisunit='9')\n"
        "fn(name='NoUnit', unitoverridden='1')\n"
        "fn(name='Beyond', unitoverridden='1', overridewiththisunit='70')\n"
        "fn(name='Text', unitoverridden='yes', overridewiththisunit='9')\n"
        "fn(name='Huge', unitoverridden='1', overridewiththisunit='99999999999')\n"
        "fn(name='Cel', unitoverridden='2', overridewiththisunit='9', extra='z')");
    writeWithPython("empty.qzrfuncs", "ET.SubElement(root, 'other')");
    writeWithPython("one.qzrfuncs", "fn(name='Solo')\nfn(name='Solo')\nfn(name='Solo')");

    module->loadFunctions(url("dups.qzrfuncs"), false);
    EXPECT_EQ(names(), (QStringList{"X", "X Duplicate", "X Duplicate Duplicate"}));
    EXPECT_EQ(module->displayMessage(),
        "Added 3 functions\nIgnored 1 function due to the same name being duplicated too many times.");
    // Any ignored function marks the message as an error, even though three were added.
    EXPECT_TRUE(module->displayMessageIsFromAnError());

    module->loadFunctions(url("defaults.qzrfuncs"), true);
    EXPECT_EQ(names(), (QStringList{"No Name", "No Name Duplicate"}));
    auto* functions = registry->measurementFunctions();
    EXPECT_EQ(functions->getByName("No Name")->color(), QColor("#00ff00"));
    EXPECT_EQ(functions->getByName("No Name")->expression(), "1");
    EXPECT_FALSE(module->displayMessageIsFromAnError());

    module->loadFunctions(url("other.qzrfuncs"), true);
    EXPECT_EQ(names(), QStringList{"Inside"});
    EXPECT_EQ(module->displayMessage(), "Added 1 function");

    module->loadFunctions(url("units.qzrfuncs"), true);
    const struct {
        const char* name;
        StandardUnit unit;
    } units[] = {{"Zero", StandardUnit::Error}, {"NoUnit", StandardUnit::None}, {"Beyond", StandardUnit::Error},
        {"Text", StandardUnit::Error}, {"Huge", StandardUnit::None}, {"Cel", StandardUnit::Celsius}};
    for (const auto& u : units)
        EXPECT_EQ(functions->getByName(u.name)->overrideUnit(), u.unit) << u.name;

    // One Solo is already present, so of the file's three only two find a free name. The second
    // load finds all three names taken and adds nothing.
    registry->createFunctionViewModel("Solo", Qt::red, "1", StandardUnit::Error);
    module->loadFunctions(url("one.qzrfuncs"), false);
    EXPECT_EQ(module->displayMessage(),
        "Added 2 functions\nIgnored 1 function due to the same name being duplicated too many times.");
    module->loadFunctions(url("one.qzrfuncs"), false);
    EXPECT_EQ(module->displayMessage(),
        "No functions added.\nIgnored 3 functions due to the same name(s) duplicated too many times.");
    EXPECT_TRUE(module->displayMessageIsFromAnError());

    // Because this load replaces, the limit counts only the file's own five: three are added and
    // two ignored, which also switches the message to "name(s)".
    writeWithPython("solo.qzrfuncs", "fn(name='Y')\nfn(name='Y')\nfn(name='Y')\nfn(name='Y')\nfn(name='Y')");
    module->loadFunctions(url("solo.qzrfuncs"), true);
    EXPECT_EQ(module->displayMessage(),
        "Added 3 functions\nIgnored 2 functions due to the same name(s) duplicated too many times.");

    // A well-formed file without functions still clears on replace.
    module->loadFunctions(url("empty.qzrfuncs"), true);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(functions->funcs()->size(), 0);
    EXPECT_EQ(module->displayMessage(), "No functions in file");
    EXPECT_TRUE(module->displayMessageIsFromAnError());
}

TEST_F(FunctionsFileTest, FailuresKeepTheFunctions)
{
    add("Keep", Qt::red, "1", StandardUnit::Error);
    // Replacing is asked for, yet Keep must survive, so nothing may be removed before the file is
    // known to be readable.
    module->loadFunctions(url("missing.qzrfuncs"), true);
    EXPECT_EQ(names(), QStringList{"Keep"});
    EXPECT_EQ(module->displayMessage(), "Unable to open file");
    EXPECT_TRUE(module->displayMessageIsFromAnError());

    // A broken file adds what it completed but removes nothing.
    writeFile("broken.qzrfuncs",
        "<functions><function><name>Read</name></function><function><name>Cut</name></funct");
    // Cleared so that the message checked next can only come from the load that follows.
    module->setDisplayMessage({});
    // Read is closed before the damage and is added; Cut never reaches a proper end tag and is
    // not. Since the file is broken, the replace turns into an add and Keep stays.
    module->loadFunctions(url("broken.qzrfuncs"), true);
    EXPECT_EQ(names(), (QStringList{"Keep", "Read"}));
    EXPECT_EQ(module->displayMessage(), "Added 1 function");

    // A failed save leaves the file that was there.
    writeFile("kept.qzrfuncs", "old");
    module->setDisplayMessage({});
    module->saveFunctions(QUrl::fromLocalFile(path("no/such/folder/x.qzrfuncs")));
    EXPECT_EQ(module->displayMessage(), "Unable to open file");
    EXPECT_TRUE(module->displayMessageIsFromAnError());
    QFile kept(path("kept.qzrfuncs"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

// The reader fills its list as it goes and returns whether the whole input was good, so a false
// result can still come with functions. Each case fixes both.
TEST(FunctionsFileReader, CorruptInput)
{
    // The second entry is left at its defaults, so the round trip covers a record with nothing set
    // too.
    QList<FunctionMetadata> two = {{"A", "#010203", "1 + 2", true, 9}, {}};
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    ASSERT_TRUE(FunctionsFile::write(saved, two));
    const QByteArray good = saved.data();
    QByteArray deep;
    // Opening tags only, nested 100000 deep. The expected outcome is an incomplete read with
    // exactly kMaxFunctions entries, so depth is bounded by the same cap as count.
    for (int i = 0; i < 100000; ++i)
        deep += "<function>";
    // 4 << 20 makes a name of 4194304 characters. It is expected to load, so kMaxFileBytes has to
    // stay above that size plus the tags.
    const QByteArray hugeName = "<functions><function><name>" + QByteArray(4 << 20, 'n') + "</name></function></functions>";
    QByteArray many = "<functions>";
    // One more than the cap: the read must stop with kMaxFunctions entries and report failure, not
    // quietly drop the extra one.
    for (int i = 0; i < FunctionsFile::kMaxFunctions + 1; ++i)
        many += "<function/>";
    many += "</functions>";
    // The first cut finds the second "<function>" by searching on from the first closing tag, then
    // keeps that 10-character tag and 4 bytes more, so only the first function is whole. The
    // non-XML case passes its length, 16, because its zero bytes would otherwise end the string.
    // In the entity case each level repeats the one before ten times: a is 10 characters, b 100,
    // and g would reach 10000000; the read must fail with no function.
    const struct {
        const char* what;
        QByteArray bytes;
        bool complete;
        // Expected even when the read fails, as with the stray "<" after the root, where both
        // functions have already been read.
        qsizetype functions;
    } cases[] = {
        {"well formed", good, true, 2},
        {"truncated in the second function", good.left(good.indexOf("<function>", good.indexOf("</function>")) + 14),
            false, 1},
        {"truncated after the root", good + "<", false, 2},
        {"empty", {}, false, 0},
        {"not XML", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, 0},
        {"deep nesting", deep, false, FunctionsFile::kMaxFunctions},
        {"huge name", hugeName, true, 1},
        {"too large", QByteArray(FunctionsFile::kMaxFileBytes + 1, ' '), false, 0},
        {"too many functions", many, false, FunctionsFile::kMaxFunctions},
        {"entity bomb", "<!DOCTYPE f [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><functions><function><name>&g;</name>"
                        "</function></functions>",
            false, 0},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        QList<FunctionMetadata> read;
        EXPECT_EQ(FunctionsFile::read(buffer, read), c.complete) << c.what;
        EXPECT_EQ(read.size(), c.functions) << c.what;
        // Contents are compared only for the undamaged file; the other cases check the result and
        // the count alone.
        if (c.complete && c.functions == 2)
            EXPECT_EQ(read, two) << c.what;
    }
}

}  // namespace
