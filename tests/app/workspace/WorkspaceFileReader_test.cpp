// Reading workspace files as outside data: the records the reader keeps, and damaged
// files that must end in a clear account of what was read, never a crash or a hang.

#include "workspace/WorkspaceFileReader.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

WorkspaceFileContent Read(const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return WorkspaceFileReader::read(&buffer, "file:///w/ws.qzrwsp", 0);
}

bool HasTab(const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return WorkspaceFileReader::hasAtLeastOneTab(&buffer);
}

const QByteArray kModules = R"(<workspace><tabs><tab><title>T</title><frames><frame index="2" selectedmoduleindex="1"><modules>
<module><name>v</name><defaultName>v</defaultName><kind>1</kind><kinddetails>
  <sliderdisplayunit>2</sliderdisplayunit><fileurl>../r/a.fits</fileurl><fractionalsecondsprecision>3</fractionalsecondsprecision>
  <spatialcal><method>4</method><measuredroidistance>2.5</measuredroidistance><lineroiname>L</lineroiname></spatialcal>
</kinddetails></module>
<module><name>s</name><defaultName>s</defaultName><kind>3</kind><kinddetails><data>
  <document><identity>first.fits</identity><sourcetype>file</sourcetype><useallrois>0</useallrois>
  <roistracked><roi>2</roi><roi>x</roi></roistracked></document></data><config/></kinddetails></module>
<module><name>p</name><defaultName>p</defaultName><kind>4</kind><kinddetails><data>
  <document><sourcetype>file</sourcetype><identity>b.fits</identity><roistracked><roi><index>3</index></roi></roistracked></document>
  <temporalplottedfunction><axis>1</axis></temporalplottedfunction></data></kinddetails></module>
<module><name>r</name><defaultName>r</defaultName><kind>7</kind><kinddetails><data>
  <document><sourcetype>file</sourcetype><identity>rel.fits</identity></document></data></kinddetails></module>
</modules></frame></frames></tab></tabs>
<lastusedsuffixes><statssuffix>-3</statssuffix><measfuncsuffix>4</measfuncsuffix></lastusedsuffixes>
<functions><function><name>f</name><unitoverridden>2</unitoverridden><overridewiththisunit>7</overridewiththisunit></function>
<function><overridewiththisunit>7</overridewiththisunit></function></functions></workspace>)";

TEST(WorkspaceFileReader, KeepsTheRecordsWithTheirDefaults)
{
    const WorkspaceFileContent content = Read(kModules);
    EXPECT_FALSE(content.damaged);
    ASSERT_EQ(content.tabs.size(), 1);
    ASSERT_EQ(content.tabs[0].frames.size(), 1);
    EXPECT_EQ(content.tabs[0].frames[0].moduleNameToSelect, "s");
    ASSERT_EQ(content.files.size(), 1);
    const FileWorkspaceMetadata& file = content.files[0];
    EXPECT_EQ(file.fileUrl, "file:///r/a.fits");
    EXPECT_EQ(file.place.frameIndex, 2);
    EXPECT_EQ(file.sliderDisplayUnit, 0u) << "a slider unit before the file URL is lost";
    EXPECT_EQ(file.fractionalSecondsPrecision, 3u);
    EXPECT_TRUE(file.hasSpatialCalibration);
    EXPECT_EQ(file.spatialCalibration.method, 4);
    EXPECT_EQ(file.spatialCalibration.measuredDistance, 2.5);
    EXPECT_EQ(file.spatialCalibration.lineRoiName, "L");

    ASSERT_EQ(content.analysis[LIST_STATS].size(), 1);
    const AnalysisModuleWorkspaceMetadata& stats = content.analysis[LIST_STATS][0];
    EXPECT_EQ(stats.nameColumnWidth, 120);
    ASSERT_EQ(stats.dataSources.size(), 1);
    EXPECT_EQ(stats.dataSources[0].identity, "first.fits") << "an identity before its source type stays as written";
    EXPECT_EQ(stats.dataSources[0].trackedRoiIndexes, (QList<int>{2, 0}));

    ASSERT_EQ(content.analysis[LIST_TEMPORAL_PLOT].size(), 1);
    const AnalysisModuleWorkspaceMetadata& plot = content.analysis[LIST_TEMPORAL_PLOT][0];
    EXPECT_EQ(plot.dataSources[0].identity, "file:///w/b.fits");
    ASSERT_EQ(plot.dataSources[0].temporalItems.size(), 1);
    EXPECT_TRUE(plot.dataSources[0].temporalItems[0].visible);
    EXPECT_EQ(plot.dataSources[0].temporalItems[0].statIndex, 0);
    ASSERT_EQ(plot.plottedFunctions.size(), 1);
    EXPECT_EQ(plot.plottedFunctions[0].alignment, 1);
    EXPECT_EQ(plot.plottedFunctions[0].axis, 1);
    EXPECT_TRUE(plot.plottedFunctions[0].functionName.isEmpty());

    ASSERT_EQ(content.analysis[LIST_RECORD_INFO].size(), 1);
    EXPECT_EQ(content.analysis[LIST_RECORD_INFO][0].dataSources[0].identity, "rel.fits")
        << "record information never resolves its identities";

    EXPECT_EQ(content.suffixes[0], 0) << "a negative suffix reads 0";
    EXPECT_EQ(content.suffixes[6], 4);
    EXPECT_FALSE(content.suffixes[1].has_value());
    ASSERT_EQ(content.functions.size(), 2);
    EXPECT_TRUE(content.functions[0].unitOverridden) << "\"2\" is non-zero";
    EXPECT_FALSE(content.functions[1].unitOverridden);
    EXPECT_EQ(content.functions[1].name, "No Name");
    EXPECT_EQ(content.functions[1].color, "#00ff00");
}

// Damaged and hostile files: each reads without harm, keeps what came before the fault and
// says whether the file was damaged.
TEST(WorkspaceFileReader, CorruptInputs)
{
    struct Case {
        const char* what;
        QByteArray text;
        bool damaged;
        int tabs;
        int files;
    };
    const QByteArray full = kModules;
    const Case cases[] = {
        {"empty", "", true, 0, 0},
        {"truncated in a module", full.left(full.indexOf("<module><name>s")), true, 1, 1},
        {"truncated in the first tag", "<works", true, 0, 0},
        {"wrong root", "<html><tabs><tab/></tabs></html>", true, 0, 0},
        {"not XML", "\x89PNG\r\n\x1a\n\0\0", true, 0, 0},
        {"kinddetails before kind", "<workspace><tabs><tab><frames><frame><modules><module><kinddetails>"
                                    "<fileurl>a.fits</fileurl></kinddetails><kind>1</kind></module></modules></frame>"
                                    "</frames></tab></tabs></workspace>",
            false, 1, 0},
        {"huge and negative numbers",
            "<workspace><tabs><dimensions><width>99999999999999</width></dimensions><tab><layouttype>-7</layouttype>"
            "<frames><frame index=\"2147483648\" selectedmoduleindex=\"-99\"><modules><module><kind>1</kind>"
            "<kinddetails><fileurl>a</fileurl><sliderdisplayunit>4294967295</sliderdisplayunit></kinddetails>"
            "</module></modules></frame></frames></tab></tabs></workspace>",
            false, 1, 1},
        {"text inside a number", "<workspace><tabs><tab><layouttype><b/></layouttype></tab><tab/></tabs></workspace>",
            true, 1, 0},
        {"an entity bomb",
            "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
            "<workspace><tabs><tab><title>&b;&b;</title></tab></tabs></workspace>",
            false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkspaceFileContent content = Read(c.text);
        EXPECT_EQ(content.damaged, c.damaged);
        EXPECT_EQ(content.damaged, !content.problems.isEmpty());
        EXPECT_EQ(content.tabs.size(), c.tabs);
        EXPECT_EQ(content.files.size(), c.files);
    }
    const WorkspaceFileContent huge = Read(cases[6].text);
    EXPECT_EQ(huge.width, 0) << "a number that does not fit reads 0";
    EXPECT_EQ(huge.tabs[0].frames[0].index, 0);
    EXPECT_EQ(huge.files[0].sliderDisplayUnit, 4294967295u);
}

TEST(WorkspaceFileReader, TabTest)
{
    EXPECT_TRUE(HasTab("<workspace><tabs><dimensions/><tab/></tabs></workspace>"));
    EXPECT_FALSE(HasTab("<workspace><tabs><dimensions/></tabs><tab/></workspace>"));
    EXPECT_FALSE(HasTab(""));
    EXPECT_FALSE(HasTab("<workspace><tabs><dimensions><width>"));
    EXPECT_FALSE(HasTab("<workspcce><tabs><tab/></tabs></workspcce>")) << "another root is damaged: no tab";
    EXPECT_FALSE(HasTab("<workspace><functions><function><tabs><tab/></tabs>"))
        << "tabs inside a record the reader walks past are not the file's";
}

} // namespace
