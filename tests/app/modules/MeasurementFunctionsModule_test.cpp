// The functions module: its state, the formula editor's text conversions (plain text to
// chips and back, through Qt's rich-text document), and the chip images.

#include "FunctionsModuleFixture.h"
#include "alignment/PythonCheck.h"
#include "document/models/FrameInfoModel.h"
#include "functions/FunctionChipImageProvider.h"
#include "layout/ModuleKind.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

using functionsmoduletest::FunctionsModuleTest;
using M = MeasurementFunctionsModule;

// The wrapper chipifyFunction puts around its whole result. It is there even when nothing is
// inside: an empty expression gives kOpen + kClose, not an empty string.
const QString kOpen = QStringLiteral("<span style=\"vertical-align: middle\">");
const QString kClose = QStringLiteral("</span>");

TEST_F(FunctionsModuleTest, StateAndFlags)
{
    EXPECT_EQ(module->kind(), ModuleKind::MEASUREMENT_FUNCTIONS);
    EXPECT_EQ(module->qmlSourceFile(), "qrc:/modules/MeasurementFunctionsModule.qml");
    EXPECT_TRUE(module->acceptsNothing());
    EXPECT_FALSE(module->roiAnalysisCanBeAdded());
    EXPECT_FALSE(module->analysisOnlyAcceptsDocsAndNoRois());
    EXPECT_FALSE(module->canRespondToHotkeys());
    EXPECT_TRUE(module->functionInDialogIsNew());
    EXPECT_EQ(module->baseNameColumnWidth(), 220);
    EXPECT_FALSE(module->displayMessageIsFromAnError());
    EXPECT_EQ(module->measurementFunctions(), functions());
    // A null registry is ignored: the module keeps the one the fixture gave it, as the next check
    // shows.
    module->setOstrixModel(nullptr);
    EXPECT_EQ(module->ostrixModel(), registry.get());

    // Each setter is called first with the value the property already holds and then with a
    // different one, such as 220 and then 300. A count of one per spy therefore shows that a
    // repeated value emits nothing. The spies rely on the initial values checked above.
    QSignalSpy width(module.get(), &M::baseNameColumnWidthChanged);
    QSignalSpy isNew(module.get(), &M::functionInDialogIsNewChanged);
    QSignalSpy error(module.get(), &M::displayMessageIsFromAnErrorChanged);
    module->setBaseNameColumnWidth(220);
    module->setBaseNameColumnWidth(300);
    module->setFunctionInDialogIsNew(true);
    module->setFunctionInDialogIsNew(false);
    module->setDisplayMessageIsFromAnError(false);
    module->setDisplayMessageIsFromAnError(true);
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(isNew.count(), 1);
    EXPECT_EQ(error.count(), 1);

    // A module without a registry must still answer. It has no function list and no colours, and
    // chipifyFunction finds nothing to resolve meas[a] against, so the symbol stays text. Its name
    // gains quotes all the same, written as &quot; in the markup.
    M bare(QStringLiteral("x"), nullptr);
    EXPECT_EQ(bare.measurementFunctions(), nullptr);
    EXPECT_TRUE(bare.usedColors().isEmpty());
    EXPECT_EQ(bare.chipifyFunction(QStringLiteral("meas[a]")), kOpen + "meas[&quot;a&quot;]" + kClose);
}

TEST_F(FunctionsModuleTest, RectContainsItsEdgesButAnEmptyRectNothing)
{
    // The rectangle spans x 10 to 40 and y 20 to 60, and the far corner (40, 60) counts as inside.
    // With a width or height of zero nothing is inside, not even a point on the remaining line:
    // (10, 30) is refused by the 0 by 40 rectangle.
    const QRectF rect(10, 20, 30, 40);
    EXPECT_TRUE(M::rectContains(rect, {10, 20}));
    EXPECT_TRUE(M::rectContains(rect, {40, 60}));
    EXPECT_TRUE(M::rectContains(rect, {25, 30}));
    EXPECT_FALSE(M::rectContains(rect, {40.5, 30}));
    EXPECT_FALSE(M::rectContains(rect, {9.9, 30}));
    EXPECT_FALSE(M::rectContains(QRectF(10, 20, 0, 40), {10, 30}));
    EXPECT_FALSE(M::rectContains(QRectF(10, 20, 30, 0), {20, 20}));
}

TEST_F(FunctionsModuleTest, KeysAndTranslations)
{
    // The key is the last field of the symbol, or the bracketed item name for frameInfo. A key
    // without a translation is returned as its own translation, as "bogus" is. A function symbol
    // and plain arithmetic have no key, so both parts are empty.
    const struct {
        const char* symbol;
        const char* key;
        const char* translation;
    } cases[] = {
        {"doc[\"IR_1\"].objPar.reflTemp", "reflTemp", "Reflected Temperature"},
        {"doc[\"IR_1\"].objPar.nothing", "nothing", "nothing"},
        {"doc[\"IR_1\"].roi[\"Bx1\"].minx", "minx", "Minimum X Position"},
        {"doc[\"IR_1\"].roi[\"Bx1\"].bogus", "bogus", "bogus"},
        {"doc[\"IR_1\"].frameInfo[\"Gain\"]", "Gain", "Gain"},
        {"meas[\"Ratio\"]", "", ""},
        {"1 + 2", "", ""},
    };
    for (const auto& c : cases) {
        const auto [key, translation] = M::findKeyAndTranslate(QString::fromUtf8(c.symbol));
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.symbol;
        EXPECT_EQ(translation, QString::fromUtf8(c.translation)) << c.symbol;
    }
    // Only the trailing field is replaced: "x" stays in the ROI name "Box".
    EXPECT_EQ(M::chipId(QStringLiteral("doc[\"IR_1\"].roi[\"Box\"].x")), "doc[\"IR_1\"].roi[\"Box\"].X Position");
    // The document, the ROI and the field share one name, so replacing every match would damage
    // the first two. Only the last "mean" becomes "Mean".
    EXPECT_EQ(M::chipId(QStringLiteral("doc[\"mean\"].roi[\"mean\"].mean")), "doc[\"mean\"].roi[\"mean\"].Mean");
    EXPECT_EQ(M::translateFromMultipleContexts(QStringLiteral("Region of Interest")), "Region of Interest");
}

TEST_F(FunctionsModuleTest, Chipify)
{
    // The function has to exist before the table runs, because a meas symbol becomes a chip only
    // if it resolves. That is the difference between the rows for meas["f"] and meas["a<b&c"].
    functions()->createFunction(QStringLiteral("f"), Qt::red, QStringLiteral("1"), zvk::StandardUnit::Error);
    // One chip carries its symbol in two forms. The href and the alt keep the field key "mean", so
    // the formula can be recovered from them, while the image address has its brackets as %5B and
    // %5D and the translated field "Mean". The " * 2" stays outside the link.
    const QString example = kOpen
        + "<a href=\"doc[&quot;IR_1&quot;].roi[&quot;Bx1&quot;].mean\"><img src=\"image://function_chip/"
          "doc%5B&quot;IR_1&quot;%5D.roi%5B&quot;Bx1&quot;%5D.Mean\" alt=\"doc[&quot;IR_1&quot;].roi[&quot;Bx1&quot;"
          "].mean\" /></a> * 2"
        + kClose;
    // The first two rows expect the same markup, so names without quotes are normalised to quoted
    // ones. A line break becomes <br/>, and the markup characters and both kinds of quotes become
    // entities.
    const struct {
        QString expression;
        QString rich;
    } cases[] = {
        {QStringLiteral("doc[\"IR_1\"].roi[\"Bx1\"].mean * 2"), example},
        {QStringLiteral("doc[IR_1].roi[Bx1].mean * 2"), example},
        {QString(), kOpen + kClose},
        {QStringLiteral("a<b"), kOpen + "a&lt;b" + kClose},
        {QStringLiteral("1\n2 & \"'>"), kOpen + "1<br/>2 &amp; &quot;&apos;&gt;" + kClose},
        // Text before a symbol does not hide it.
        {QStringLiteral("xmeas[\"f\"]"),
            kOpen + "x<a href=\"meas[&quot;f&quot;]\"><img src=\"image://function_chip/meas%5B&quot;f&quot;%5D\" "
                    "alt=\"meas[&quot;f&quot;]\" /></a>"
                + kClose},
        // A symbol that does not resolve is text, escaped like any other.
        {QStringLiteral("meas[\"a<b&c\"]"), kOpen + "meas[&quot;a&lt;b&amp;c&quot;]" + kClose},
        {QStringLiteral("doc[IR_1].roi[Gone].mean"), kOpen + "doc[&quot;IR_1&quot;].roi[&quot;Gone&quot;].mean" + kClose},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module->chipifyFunction(c.expression), c.rich) << c.expression.toStdString();
    // Only the image address is checked here. The "x" inside "Box" survives, and the translated
    // field keeps its plain space: the address ends in "X Position", with no percent code for the
    // space.
    const QString box = module->chipifyFunction(QStringLiteral("doc[IR_1].roi[Box].x"));
    EXPECT_TRUE(box.contains("image://function_chip/doc%5B&quot;IR_1&quot;%5D.roi%5B&quot;Box&quot;%5D.X Position"))
        << box.toStdString();
}

// The text conversions are static, so this test and the next need neither a module nor the
// fixture's registry.
TEST(FunctionsModuleText, Unchipify)
{
    // An image stands for its alt text, and two alts are both taken. Known entities are decoded,
    // &nbsp; to an ordinary space, while an unknown one or a lone & at the end vanishes. A body
    // tag discards what came before it and one line break right after it. Between paragraphs the
    // line break comes from the literal newline in the markup, not from the p tags.
    const struct {
        const char* rich;
        const char* plain;
    } cases[] = {
        {"&lt;", "<"},
        {"a&nbsp;&gt;&amp;&quot;&apos;&bogus;b&", "a >&\"'b"},
        {"<html><head><style>p { x: \"&lt;\" }</style></head><body>\nA<br />B</body></html>", "A\nB"},
        {"<style>a&lt;b</style>c", "<c"},
        {"<body>\n\nx</body>", "\nx"},
        {"pre<body>kept</body>", "kept"},
        {"<img alt=\"a\" alt=\"b\" src=\"c\">", "ab"},
        {"<img src=\"c\"  alt=\"m&quot;x&quot;\" />+1", "m\"x\"+1"},
        {"<p>1</p>\n<p>2</p>", "1\n2"},
        {"< b>x<", "x"},
        {"</br>", ""},
        {"<!-- c -->z", "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::unchipifyFunction(QString::fromUtf8(c.rich)), QString::fromUtf8(c.plain)) << c.rich;
}

TEST(FunctionsModuleText, FixLinks)
{
    // Existing links are dropped, along with the tags inside them, and each image gets a new link
    // built from its first alt. The old href and src play no part in the result; a style on the
    // image is kept. In the last row emiss stays in href and alt but becomes Emissivity in the
    // image address.
    const struct {
        const char* rich;
        const char* fixed;
    } cases[] = {
        {"<p style=\"x\">plain &amp; text</p>", "<p style=\"x\">plain &amp; text</p>"},
        {"<a href=\"y\">no image</a>", "no image"},
        {"<a href=\"y\"><b>in</b></a><b>out</b>", "in<b>out</b>"},
        {"<img src=\"old\" alt=\"meas[&quot;f&quot;]\" alt=\"other\" style=\"vertical-align: middle;\" />",
            "<a href=\"meas[&quot;f&quot;]\"><img src=\"image://function_chip/meas%5B&quot;f&quot;%5D\" "
            "alt=\"meas[&quot;f&quot;]\" style=\"vertical-align: middle;\" /></a>"},
        {"<a href=\"z\"><img src=\"i\" alt=\"doc[&quot;A&quot;].objPar.emiss\"></a>",
            "<a href=\"doc[&quot;A&quot;].objPar.emiss\"><img src=\"image://function_chip/"
            "doc%5B&quot;A&quot;%5D.objPar.Emissivity\" alt=\"doc[&quot;A&quot;].objPar.emiss\" /></a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::fixLinks(QString::fromUtf8(c.rich)), QString::fromUtf8(c.fixed)) << c.rich;
}

// Formulas made of chips, unresolved symbols, numbers, operators and markup characters
// come back unchanged through the editor's document; python's HTML parser finds every
// chip's link and image in order.
TEST_F(FunctionsModuleTest, ThousandFormulasSurviveTheEditor)
{
    // The apostrophe is deliberate input: the matching token below writes it with a backslash, as
    // meas["Hot\'s"], and that backslash must survive the round trip too.
    functions()->createFunction(QStringLiteral("Hot's"), Qt::red, QStringLiteral("1"), zvk::StandardUnit::Error);
    ir->frameInfo()->Update({{"Gain", "3", "int", ""}}, 1, 0, 0);
    // The tokens mix chips, symbols naming things that do not exist, and operators such as < and &
    // that would be read as markup if they were not escaped. They are joined at random, so most
    // formulas have no meaning; only their text matters here.
    const QStringList tokens = {"doc[\"IR_1\"].roi[\"Bx1\"].mean", "doc[\"IR_1\"].roi[\"Box\"].x",
        "doc[\"IR_1\"].objPar.reflTemp", "doc[\"IR_1\"].frameInfo[\"Gain\"]", "meas[\"Hot\\'s\"]",
        "meas[\"missing\"]", "doc[\"IR_1\"].roi[\"a<b&c\"].mean", "1", "2.5", "+", "-", "*", "**", "<", "<=", ">",
        "&", "|", "(", ")", "\"", "'", "pi", "abs(", "x ? y : z"};
    // The fixed seed makes each run build the same thousand formulas, so a failing one can be
    // reproduced.
    QRandomGenerator random(1000);
    QStringList richTexts;
    for (int i = 0; i < 1000; ++i) {
        QString expression;
        // The upper bound is exclusive, so a formula has 1 to 8 tokens.
        const int count = random.bounded(1, 9);
        for (int k = 0; k < count; ++k) {
            // The separator goes between tokens, never at either end, and is a single character.
            // HTML collapses runs of spaces, so a formula with a double space could not be
            // expected back unchanged from the document.
            if (k > 0)
                expression += random.bounded(6) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
            expression += tokens[random.bounded(tokens.size())];
        }
        const QString rich = module->chipifyFunction(expression);
        // setHtml followed by toHtml stands in for the editor. Qt writes a full page with its own
        // head, style sheet and paragraphs, which is why unchipifyFunction has to skip everything
        // ahead of the body.
        QTextDocument document;
        document.setHtml(rich);
        const QString html = document.toHtml();
        const QString fixed = M::fixLinks(html);
        ASSERT_EQ(M::unchipifyFunction(fixed), expression) << expression.toStdString() << "\n" << html.toStdString();
        // The document's own output must convert back as well, so unchipifyFunction does not
        // depend on fixLinks having run first.
        ASSERT_EQ(M::unchipifyFunction(html), expression) << expression.toStdString();
        // Two texts are kept for each formula, which gives the 2000 lines the python script has to
        // count.
        richTexts.append(rich);
        richTexts.append(fixed);
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("chips.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script treats each line as one text, so line breaks inside a text are written as
    // character references. Left as they are, they would split a text in two and raise the count
    // above 2000.
    for (const QString& rich : richTexts)
        file.write(rich.toUtf8().replace('\n', "&#10;") + '\n');
    // Closing writes out what is still buffered; python reads the file from another process and
    // could otherwise miss its end.
    file.close();
    // Every <a> holds exactly one <img> and closes; the images' alt texts equal the links.
    const QString script = QStringLiteral(
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(convert_charrefs=True); s.depth = 0; s.imgs = 0; s.bad = 0; s.href = None\n"
        "    def handle_starttag(s, tag, attrs):\n"
        "        a = dict(attrs)\n"
        "        if tag == 'a':\n"
        "            s.bad += s.depth; s.depth += 1; s.href = a.get('href'); s.inner = 0\n"
        "        elif tag == 'img':\n"
        "            s.imgs += 1; s.inner += 1\n"
        "            s.bad += (s.depth != 1) + (a.get('alt') != s.href) + (not a.get('src', '').startswith('image://function_chip/'))\n"
        "    def handle_startendtag(s, tag, attrs): s.handle_starttag(tag, attrs)\n"
        "    def handle_endtag(s, tag):\n"
        "        if tag == 'a': s.bad += (s.depth != 1) + (s.inner != 1); s.depth -= 1\n"
        "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]\n"
        "bad = images = 0\n"
        "for line in lines:\n"
        "    p = P(); p.feed(line); p.close(); bad += p.bad + (p.depth != 0); images += p.imgs\n"
        "print(len(lines), images > 0, bad)\n");
    // The three values are the number of lines, whether any image was seen, and the number of
    // faults. The middle one matters because zero faults would prove nothing if no chips had been
    // found.
    EXPECT_EQ(RunPython(script, {file.fileName()}).trimmed(), "2000 True 0");
}

TEST_F(FunctionsModuleTest, UsedColorsInListOrderWithDuplicates)
{
    EXPECT_TRUE(module->usedColors().isEmpty());
    functions()->createFunction(QStringLiteral("a"), QColor(0x18, 0xaa, 0xe2, 10), QStringLiteral("1"),
        zvk::StandardUnit::Error);
    functions()->createFunction(QStringLiteral("b"), QColor(Qt::red), QStringLiteral("1"), zvk::StandardUnit::Error);
    functions()->createFunction(QStringLiteral("c"), QColor(0x18, 0xaa, 0xe2), QStringLiteral("1"),
        zvk::StandardUnit::Error);
    // Alpha is left out of the names: the first colour has alpha 10 and the last is opaque, yet
    // both read #18aae2. Equal colours are not merged, so the result has one entry per function.
    EXPECT_EQ(module->usedColors(), (QStringList{"#18aae2", "#ff0000", "#18aae2"}));
}

TEST(FunctionChips, Texts)
{
    // The ids have the form used in the chips' image addresses, with the quotes already decoded.
    // The text drops the syntax and puts the document name first. An unknown field leaves the
    // "IR_1: " prefix with its trailing space, and an id that is no symbol gives an empty text.
    const struct {
        const char* id;
        const char* text;
    } cases[] = {
        {"meas%5B\"Ratio\"%5D", "Ratio"},
        {"doc%5B\"IR_1\"%5D.objPar.Reflected Temperature", "IR_1: Reflected Temperature"},
        {"doc%5B\"IR_1\"%5D.roi%5B\"Bx1\"%5D.Mean", "IR_1: Bx1.Mean"},
        {"doc%5B\"IR_1\"%5D.roi%5B\"Bx1\"%5D.Minimum X Position", "IR_1: Bx1.Minimum X Position"},
        {"doc%5B\"IR_1\"%5D.frameInfo%5B\"Item\"%5D", "IR_1: Item"},
        {"doc%5B\"IR_1\"%5D.nothing", "IR_1: "},
        {"", ""},
        {"1abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FunctionChipImageProvider::chipText(QString::fromUtf8(c.id)), QString::fromUtf8(c.text)) << c.id;
}

TEST(FunctionChips, SizesAndPixels)
{
    FunctionChipImageProvider provider;
    QSize size;
    // Without text the chip falls back to its smallest width, 24. The height is checked only
    // against a lower limit. The size argument receives the size of the returned image, and the
    // call after this group shows that it may be null.
    const QImage blank = provider.requestImage(QString(), &size, QSize());
    EXPECT_EQ(blank.width(), 24);
    EXPECT_GE(blank.height(), 20);
    EXPECT_EQ(size, blank.size());
    EXPECT_EQ(blank.format(), QImage::Format_ARGB32);
    EXPECT_EQ(provider.requestImage(QString(), nullptr, QSize(40, 30)).size(), QSize(40, 30));

    const QString id = QStringLiteral("doc%5B\"IR_1\"%5D.roi%5B\"Bx1\"%5D.Mean");
    // The expected width is measured with the application font at 13 pixels instead of being
    // written as a number, because it changes with the fonts installed on the machine.
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("IR_1: Bx1.Mean"));
    const QImage chip = provider.requestImage(id, nullptr, QSize());
    EXPECT_EQ(chip.width(), advance + 14);
    // A requested width can widen a chip but not cut its text. With an advance of 90, for example,
    // the chip is 104 wide; asking for 5 still gives 104, and asking for 190 gives 190.
    EXPECT_EQ(provider.requestImage(id, nullptr, QSize(5, 5)).width(), advance + 14);
    EXPECT_EQ(provider.requestImage(id, nullptr, QSize(advance + 100, 5)).width(), advance + 100);

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("chip.png"));
    const QString large = dir.filePath(QStringLiteral("large.png"));
    // PNG keeps the alpha channel, which the script needs to tell the transparent corners from the
    // opaque fill.
    ASSERT_TRUE(chip.save(small));
    ASSERT_TRUE(provider.requestImage(id, nullptr, QSize(advance + 100, 40)).save(large));
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    im = Image.open(path)\n"
        "    w, h = im.size\n"
        "    px = im.load()\n"
        "    corners = [px[0, 0][3], px[w - 1, 0][3], px[0, h - 1][3], px[w - 1, h - 1][3]]\n"
        "    fill = px[3, h // 2]\n"
        "    print(im.mode, w >= 24 and h >= 20, corners == [0, 0, 0, 0], '#%02x%02x%02x' % fill[:3], fill[3])\n");
    // The script prints one line per image, so both the natural and the enlarged chip must have
    // clear corners and the same fill. The fill is sampled three pixels from the left edge at half
    // height, ahead of the text.
    EXPECT_EQ(RunPython(script, {small, large}).trimmed(), "RGBA True True #48484f 255\nRGBA True True #48484f 255");
}

}  // namespace
