// The calibration's SAF tags: the list model, import and export of SAF header files.
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationPageModel.h"
#include "usercal/UserCalibrationTagListModel.h"

#include "zvk/reduce/SAFFile.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tags = UserCalibrationTagListModel;

// What tests/app/usercal/saf_reference.py reads for `cases`.
QJsonObject safReference(const QJsonObject& cases)
{
    // Writes the cases to a temporary folder, runs the script on them and returns the object it
    // prints. The checks are EXPECT and not ASSERT because ASSERT cannot be used in a function
    // that returns a value. Output that is not JSON gives an empty object, so the caller's own
    // checks fail too.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("cases.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(cases).toJson());
    file.close();
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
                 {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/saf_reference.py"), file.fileName()});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Returns the tags as an array of [name, value] and not as an object, since the order counts and a
// name may occur more than once.
QJsonArray pairs(const Tags& tags)
{
    QJsonArray out;
    for (int i = 0; i < tags.size(); ++i)
        out.append(QJsonArray{tags.nameAt(i), tags.valueAt(i)});
    return out;
}

class UserCalibrationTagsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_model.create(3);
        // Starts each test with a clean flag, so a later dirty() can only come from the test's own
        // changes.
        m_model.setDirty(false);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Opening for writing truncates, so a test can reuse one file name. The text reaches the disk
    // when the QFile is destroyed on return, before the import reads it.
    void writeInc(const QString& file, const QByteArray& text) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // Looked up by index at each call, so after a page is removed the same index may mean another
    // page.
    Tags* page(int i) const { return m_model.pageModel(i)->tags(); }

    QTemporaryDir m_dir;
    UserCalibrationModel m_model;
};

TEST_F(UserCalibrationTagsTest, ListOperationsFollowTheirRules)
{
    Tags* tags = m_model.tags();
    // Checks the model's signals against its contents at every change and aborts the program on a
    // mismatch, such as a row count that changes without an insert signal.
    QAbstractItemModelTester tester(tags, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy sizes(tags, &Tags::sizeChanged);
    QSignalSpy calSizes(&m_model, &UserCalibrationModel::tagsChanged);

    tags->removeAll();  // empty: nothing happens
    EXPECT_EQ(sizes.count(), 0);
    EXPECT_FALSE(m_model.dirty());

    // add returns the new row's index and does not look for an existing name, so a second GAIN
    // gets a row of its own.
    EXPECT_EQ(tags->add(QStringLiteral("GAIN"), QStringLiteral("1")), 0);
    EXPECT_EQ(tags->add(QStringLiteral("GAIN"), QStringLiteral("2")), 1);
    EXPECT_EQ(tags->add(QStringLiteral("gain"), QStringLiteral("3")), 2);
    EXPECT_TRUE(m_model.dirty());
    // Names are compared with their case: gain is found at 2 and not at GAIN's row, and Gain is
    // not found at all.
    EXPECT_EQ(tags->indexOf(QStringLiteral("gain")), 2);
    EXPECT_EQ(tags->indexOf(QStringLiteral("Gain")), -1);
    // With several rows of one name the first one counts.
    EXPECT_EQ(tags->valueByName(QStringLiteral("GAIN")), QStringLiteral("1"));

    // Replaces the first match only; the second GAIN keeps its 2, which is checked at the end.
    // Repeating the call hits the same row again.
    EXPECT_EQ(tags->addOrReplace(QStringLiteral("GAIN"), QStringLiteral("9")), 0);
    EXPECT_EQ(tags->addOrReplace(QStringLiteral("GAIN"), QStringLiteral("10")), 0);
    // An absent name is appended, so the list now reads GAIN, GAIN, gain, OFFSET.
    EXPECT_EQ(tags->addOrReplace(QStringLiteral("OFFSET"), QStringLiteral("Süd")), 3);
    EXPECT_EQ(tags->size(), 4);
    EXPECT_EQ(tags->data(tags->index(3), Tags::ROLE_VALUE).toString(), QStringLiteral("Süd"));
    EXPECT_EQ(tags->data(tags->index(3), Qt::ToolTipRole).toString(), QStringLiteral("Süd"));
    // There is nothing under the display role; a view has to ask for the model's own roles.
    EXPECT_FALSE(tags->data(tags->index(3), Qt::DisplayRole).isValid());
    // The calibration holds UTF-8, where ü is the two bytes C3 BC. The literal is split because a
    // hex escape takes in every hex digit that follows, and the d would become part of it.
    EXPECT_EQ(m_model.cal().tags()[3].value, "S\xC3\xBC" "d");

    EXPECT_TRUE(tags->rename(QStringLiteral("gain"), QStringLiteral("GAIN")));
    EXPECT_EQ(tags->nameAt(2), QStringLiteral("GAIN"));  // two rows of one name now
    EXPECT_FALSE(tags->rename(QStringLiteral("absent"), QStringLiteral("X")));
    // The list has four rows, so 4 is one past the end. Indexes out of range are refused with
    // false, or with an empty string when reading.
    EXPECT_FALSE(tags->setValueAt(4, QStringLiteral("x")));
    EXPECT_FALSE(tags->setNameAt(-1, QStringLiteral("x")));
    EXPECT_FALSE(tags->removeAt(4));
    EXPECT_EQ(tags->nameAt(4), QString());
    // Removes the first GAIN only. The second moves up to index 0, recognisable by its value 2.
    EXPECT_TRUE(tags->removeByName(QStringLiteral("GAIN")));
    EXPECT_EQ(tags->nameAt(0), QStringLiteral("GAIN"));
    EXPECT_EQ(tags->valueAt(0), QStringLiteral("2"));
    // Each change of size in the common list is passed on once as the calibration's own signal.
    EXPECT_EQ(calSizes.count(), sizes.count());

    // A page's list marks the same calibration dirty.
    m_model.setDirty(false);
    EXPECT_EQ(page(1)->add(QStringLiteral("GAIN"), QStringLiteral("4")), 0);
    EXPECT_TRUE(m_model.dirty());
    EXPECT_EQ(m_model.pageModel(1)->page()->tags.size(), 1u);
    EXPECT_EQ(page(1)->cal(), &m_model);
}

// A name with a blank or line break, or a value with a line break, would come back from
// the header as other tags: every way in refuses it and leaves the list as it was.
TEST_F(UserCalibrationTagsTest, TextsThatWouldBreakTheHeaderAreRefused)
{
    Tags* tags = m_model.tags();
    ASSERT_EQ(tags->add(QStringLiteral("GAIN"), QStringLiteral("1")), 0);
    // The one valid tag above has made the calibration dirty. Clearing the flag lets the end of
    // the test show that refused calls do not set it.
    m_model.setDirty(false);
    // The last entry is the empty name, which is refused as well.
    const QString badNames[] = {QStringLiteral("TWO WORDS"), QStringLiteral("TAB\tNAME"), QStringLiteral("LF\nX"),
                                QStringLiteral("CR\rX"), QString()};
    for (const QString& name : badNames) {
        SCOPED_TRACE(name.toStdString());
        // Calls that return an index report a refusal as -1, the others as false.
        EXPECT_EQ(tags->add(name, QStringLiteral("v")), -1);
        EXPECT_EQ(tags->addOrReplace(name, QStringLiteral("v")), -1);
        EXPECT_FALSE(tags->setNameAt(0, name));
        EXPECT_FALSE(tags->rename(QStringLiteral("GAIN"), name));
    }
    // The first one would be the worst: its second line reads DATA, the line that ends the header.
    const QString badValues[] = {QStringLiteral("a\r\nDATA"), QStringLiteral("a\nb"), QStringLiteral("a\r")};
    for (const QString& value : badValues) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(tags->add(QStringLiteral("X"), value), -1);
        EXPECT_EQ(tags->addOrReplace(QStringLiteral("GAIN"), value), -1);
        EXPECT_FALSE(tags->setValueAt(0, value));
        EXPECT_FALSE(tags->setValueByName(QStringLiteral("GAIN"), value));
    }
    EXPECT_EQ(pairs(*tags), (QJsonArray{QJsonArray{"GAIN", "1"}}));
    EXPECT_FALSE(m_model.dirty());
    // Blanks inside a value are fine: the header keeps everything after the name.
    EXPECT_TRUE(tags->setValueAt(0, QStringLiteral("two words")));
}

TEST_F(UserCalibrationTagsTest, ExportWritesAHeaderThatImportsBackEqual)
{
    // Each property has a switch of its own, and the value is written only while the switch is on.
    m_model.setCommonTPFactValid(true);
    m_model.setCommonTPFact(0.5);
    m_model.setSlantRangeValid(true);
    m_model.setSlantRange(1234.5);
    m_model.setFovValid(true);
    m_model.setFovHorz(545.4152);
    m_model.setFovVert(300);
    m_model.setBandpassOverride(true);
    m_model.setBandpassOverrideLow(3);
    m_model.setBandpassOverrideHigh(5.25);
    // The double blank and the ü check that a value passes through unchanged, without its blanks
    // being merged.
    m_model.tags()->add(QStringLiteral("OPERATOR"), QStringLiteral("Ana Lopez  Süd"));
    // Looks like a page tag, but a two-digit ending is not read as a page number, so it has to
    // come back in the common list under its full name.
    m_model.tags()->add(QStringLiteral("GAIN_12"), QStringLiteral("x"));
    // Page tags are written with the page index as an ending: GAIN on page 1 becomes GAIN_1, and
    // on page 2 GAIN_2.
    page(1)->add(QStringLiteral("GAIN"), QStringLiteral("4"));
    page(2)->add(QStringLiteral("GAIN"), QStringLiteral("8"));
    page(2)->add(QStringLiteral("Mode"), QStringLiteral("hi"));
    const QString inc = path("tags.inc");
    ASSERT_TRUE(m_model.exportSafFile(inc));

    const QJsonObject read = safReference({{"inc", inc}});
    EXPECT_TRUE(read["crlf"].toBool());
    EXPECT_EQ(read["padding"].toInt(), 2048);
    EXPECT_EQ(read["last"].toString(), QStringLiteral("DATA"));
    QJsonArray lines = read["lines"].toArray();
    ASSERT_FALSE(lines.isEmpty());
    // Only the name of the size line is checked, in either case. Its value depends on the header's
    // length, so the line is dropped before the comparison.
    EXPECT_EQ(lines.first().toArray()[0].toString().toLower(), QStringLiteral("hdsize"));
    lines.removeFirst();
    // The order is fixed: the properties, then the common tags, then the tags of each page in
    // turn, and DATA to close. Page 0 has none and leaves no line.
    const QJsonArray expected{QJsonArray{"TPFACT", "0.5"},      QJsonArray{"SLTRNG", "1234.5"},
                              QJsonArray{"IHFOV", "545.415"},   QJsonArray{"IVFOV", "300"},
                              QJsonArray{"SBPLO", "3"},         QJsonArray{"SBPUP", "5.25"},
                              QJsonArray{"OPERATOR", "Ana Lopez  Süd"}, QJsonArray{"GAIN_12", "x"},
                              QJsonArray{"GAIN_1", "4"},        QJsonArray{"GAIN_2", "8"},
                              QJsonArray{"Mode_2", "hi"},       QJsonArray{"DATA", ""}};
    EXPECT_EQ(lines, expected);

    UserCalibrationModel back;
    // The same number of pages is needed before the import, as a tag for a page that is not there
    // is dropped.
    back.create(3);
    ASSERT_TRUE(back.importSafFile(inc, true));
    EXPECT_EQ(pairs(*back.tags()), pairs(*m_model.tags()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pairs(*back.pageModel(i)->tags()), pairs(*page(i))) << "page " << i;
    EXPECT_TRUE(back.commonTPFactValid());
    EXPECT_DOUBLE_EQ(back.commonTPFact(), 0.5);
    EXPECT_TRUE(back.slantRangeValid());
    EXPECT_DOUBLE_EQ(back.slantRange(), 1234.5);
    EXPECT_TRUE(back.fovValid());
    EXPECT_DOUBLE_EQ(back.fovHorz(), 545.415);  // six digits on the way out
    EXPECT_DOUBLE_EQ(back.fovVert(), 300);
    EXPECT_TRUE(back.bandpassOverride());
    EXPECT_DOUBLE_EQ(back.bandpassOverrideLow(), 3);
    EXPECT_DOUBLE_EQ(back.bandpassOverrideHigh(), 5.25);
}

TEST_F(UserCalibrationTagsTest, NumbersAreWrittenAsPrintfG)
{
    // Chosen around the points where %g changes its form at six significant digits: 123456 stays
    // whole but 1234567 becomes 1.23457e+06, 999999.5 rounds up to 1e+06, and 0.0001 stays decimal
    // while 1e-5 becomes 1e-05.
    const double numbers[] = {545.4152, 1e-5, 0.0001, 123456, 1234567, 999999.5, 2.5e-300, 1e20, 0.1, -3.75};
    QJsonArray asJson;
    for (double n : numbers)
        asJson.append(n);
    const QJsonArray reference = safReference({{"numbers", asJson}})["g"].toArray();
    ASSERT_EQ(reference.size(), asJson.size());
    // Without the switch no SLTRNG line would be written and there would be nothing to read back.
    m_model.setSlantRangeValid(true);
    for (int i = 0; i < asJson.size(); ++i) {
        m_model.setSlantRange(numbers[i]);
        const QString inc = path("g.inc");
        ASSERT_TRUE(m_model.exportSafFile(inc));
        zvk::CSAFFile header;
        ASSERT_TRUE(header.Load(inc.toStdString()));
        // A missing tag turns into a question mark, which matches no number and so fails the
        // comparison.
        EXPECT_EQ(header.GetTagValue("SLTRNG").value_or("?"), reference[i].toString().toStdString());
    }
}

TEST_F(UserCalibrationTagsTest, ImportSortsTagsOntoPropertiesPagesAndTheCommonList)
{
    m_model.tags()->add(QStringLiteral("KEEP"), QStringLiteral("1"));
    m_model.tags()->add(QStringLiteral("OLD"), QStringLiteral("1"));
    const QString inc = path("in.inc");
    // One line for each rule. Known names match in any case and even with an ending, so tpfact_3
    // sets the common factor. GAIN_2 goes to page 2 as GAIN, GAIN_12 stays common, OFFSET_7 names
    // a page that is not there, and Data_1 ends up in none of the lists.
    writeInc(inc, "HdSize 200\r\n"
                  "tpfact_3 0.25\r\n"
                  "SLTRNG far\r\n"
                  "Ihfov 12.5\r\n"
                  "GAIN_2 5\r\n"
                  "GAIN_12 6\r\n"
                  "OFFSET_7 1\r\n"
                  "OLD 2\r\n"
                  "Data_1 x\r\n"
                  "DATA\r\n");
    // With false the existing tags stay and those from the file are merged in.
    ASSERT_TRUE(m_model.importSafFile(inc, false));
    EXPECT_TRUE(m_model.commonTPFactValid());
    EXPECT_DOUBLE_EQ(m_model.commonTPFact(), 0.25);
    EXPECT_TRUE(m_model.slantRangeValid());
    EXPECT_EQ(m_model.slantRange(), 0.0);  // no number reads as 0
    // One of the two field of view tags is enough to switch the pair on.
    EXPECT_TRUE(m_model.fovValid());
    EXPECT_DOUBLE_EQ(m_model.fovHorz(), 12.5);
    // OLD is replaced where it stands and does not move behind KEEP's other followers; only
    // GAIN_12 is new and goes to the end.
    EXPECT_EQ(pairs(*m_model.tags()),
              (QJsonArray{QJsonArray{"KEEP", "1"}, QJsonArray{"OLD", "2"}, QJsonArray{"GAIN_12", "6"}}));
    EXPECT_EQ(pairs(*page(2)), (QJsonArray{QJsonArray{"GAIN", "5"}}));
    EXPECT_EQ(page(0)->size() + page(1)->size(), 0);  // OFFSET_7 has no page 7: dropped

    // With two pages GAIN_2 finds no page; clearing empties the lists and the switches.
    m_model.removePage(2);
    // Gives the import something to clear on a page as well as in the common list.
    page(0)->add(QStringLiteral("P0"), QStringLiteral("v"));
    writeInc(inc, "HdSize 50\r\nGAIN_2 5\r\nNEW 1\r\nDATA\r\n");
    ASSERT_TRUE(m_model.importSafFile(inc, true));
    // KEEP, OLD and GAIN_12 are gone. GAIN_2 is dropped and not put here under its full name,
    // since a one-digit ending always means a page.
    EXPECT_EQ(pairs(*m_model.tags()), (QJsonArray{QJsonArray{"NEW", "1"}}));
    EXPECT_EQ(page(0)->size() + page(1)->size(), 0);
    // The new file has none of these tags, so clearing must also switch off what the first import
    // switched on.
    EXPECT_FALSE(m_model.commonTPFactValid());
    EXPECT_FALSE(m_model.slantRangeValid());
    EXPECT_FALSE(m_model.fovValid());
    EXPECT_FALSE(m_model.bandpassOverride());
}

TEST_F(UserCalibrationTagsTest, AFileThatIsNoSafHeaderChangesNothing)
{
    m_model.tags()->add(QStringLiteral("KEEP"), QStringLiteral("1"));
    // A switch and a tag are set beforehand, so that a loss of either would show.
    m_model.setFovValid(true);
    // The binary text starts with a zero byte, so its length of 10 (four control bytes and HdSize)
    // is passed explicitly; as a plain string it would end before its first character.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"not a header", "HELLO 1\r\nDATA\r\n"},
        {"binary", QByteArray("\0\1\2\3HdSize", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString inc = path("bad.inc");
        writeInc(inc, c.text);
        // Clearing is requested, yet nothing may be cleared until the file has proved to be a
        // header.
        EXPECT_FALSE(m_model.importSafFile(inc, true));
        EXPECT_EQ(m_model.tags()->size(), 1);
        EXPECT_TRUE(m_model.fovValid());
    }
    EXPECT_FALSE(m_model.importSafFile(path("missing.inc"), true));
    EXPECT_EQ(m_model.tags()->size(), 1);
    // The export does not create missing folders; it reports failure.
    EXPECT_FALSE(m_model.exportSafFile(path("no/such/dir/out.inc")));
}

TEST_F(UserCalibrationTagsTest, LoadingACalibrationShowsItsTags)
{
    m_model.tags()->add(QStringLiteral("GAIN"), QStringLiteral("1"));
    page(0)->add(QStringLiteral("P"), QStringLiteral("2"));
    const QString cal = path("tags.cal");
    // Saving and loading take a plain path here, while other tests pass a file URL.
    ASSERT_TRUE(m_model.saveAs(cal));
    UserCalibrationModel other;
    // Attached before the load, so the tester watches the list being filled from the file.
    QAbstractItemModelTester tester(other.tags(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(other.load(cal));
    EXPECT_EQ(pairs(*other.tags()), (QJsonArray{QJsonArray{"GAIN", "1"}}));
    EXPECT_EQ(pairs(*other.pageModel(0)->tags()), (QJsonArray{QJsonArray{"P", "2"}}));
    // Clears the common list and the pages' lists in one call.
    other.removeAllAdditionalSafTags();
    EXPECT_EQ(other.tags()->size() + other.pageModel(0)->tags()->size(), 0);
}

}  // namespace
