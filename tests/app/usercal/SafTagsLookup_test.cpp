// The SAF tag dictionary as the add-tag dialog sees it: the split, the filter, lookups.
#include "usercal/SafTagLookupModel.h"
#include "usercal/SafTagsLookupListModel.h"
#include "usercal/UserCalibrationModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lookup = SafTagsLookupListModel;
using Definition = SafTagLookupModel;

zvk::CTagEntry entry(const char* name, const char* description, zvk::CTagEntry::DATA_TYPE type = zvk::CTagEntry::Text,
                     int units = 0, zvk::CTagEntry::TEXT_VALUES_MODE mode = zvk::CTagEntry::Disabled,
                     std::initializer_list<const char*> values = {})
{
    zvk::CTagEntry e;
    e.SetName(name);
    e.SetDescription(description);
    e.SetDataType(type);
    e.SetUnits(static_cast<zvk::CTagEntry::UNITS>(units));
    e.SetTextValuesMode(mode);
    for (const char* v : values)
        e.AddTextValue(v);
    return e;
}

QStringList names(const ObjectListModel* list)
{
    QStringList out;
    for (const Definition* d : list->toList<Definition>())
        out << d->name();
    return out;
}

// A small dictionary in the process-wide slot for the test's life; the old one returns.
class SafTagsLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = *zvk::GetTagFile();
        zvk::CTagFile& dictionary = *zvk::GetTagFile();
        dictionary = zvk::CTagFile();
        dictionary.AddTagEntry(entry("CAMERA", "Camera model name"));
        dictionary.AddTagEntry(entry("GAIN_%Sub-Frame%", "Detector gain of a preset", zvk::CTagEntry::Flt32));
        dictionary.AddTagEntry(entry("LENS_%Lens%_FOCUS", "Focus distance of a lens", zvk::CTagEntry::Flt64, 7));
        dictionary.AddTagEntry(entry("FILTER_%Filter%_%Sub-Frame%", "Filter wheel position", zvk::CTagEntry::Int16));
        dictionary.AddTagEntry(entry("MODE", "Camera mode", zvk::CTagEntry::Text, 19, zvk::CTagEntry::UseAsBounds,
                                     {"HIGH", "LOW"}));
        dictionary.AddTagEntry(entry("SITE", "Where it was made", zvk::CTagEntry::Int32, 20,
                                     zvk::CTagEntry::UseAsSuggestions, {"Range A"}));
        dictionary.AddTagEntry(entry("sbploExtra", "Lower band", zvk::CTagEntry::Text, 9));
        dictionary.Sort();
    }
    void TearDown() override { *zvk::GetTagFile() = m_saved; }

    zvk::CTagFile m_saved;
};

TEST_F(SafTagsLookupTest, DefinitionsAreSplitByTheSubFrameParameter)
{
    Lookup lookup;
    EXPECT_EQ(names(lookup.allPresetsTagDefListModel()),
              (QStringList{"CAMERA", "LENS_%Lens%_FOCUS", "MODE", "sbploExtra", "SITE"}));
    EXPECT_EQ(names(lookup.specPresetTagDefListModel()), (QStringList{"FILTER_%Filter%_%Sub-Frame%", "GAIN_%Sub-Frame%"}));
    EXPECT_EQ(lookup.allFilteredListModel()->size() + lookup.specFilteredListModel()->size(), 0);
    // The calibration's lookup copies the dictionary of its moment.
    UserCalibrationModel calibration;
    EXPECT_EQ(calibration.safTagsLookupListModel()->allPresetsTagDefListModel()->size(), 5);
}

TEST_F(SafTagsLookupTest, DefinitionPropertiesFollowTheEntry)
{
    Lookup lookup;
    const auto at = [&](const char* name, bool all) {
        const int row = lookup.findIndexByName(QString::fromLatin1(name), all);
        EXPECT_GE(row, 0) << name;
        return static_cast<Definition*>((all ? lookup.allPresetsTagDefListModel() : lookup.specPresetTagDefListModel())->at(row));
    };
    const Definition* mode = at("MODE", true);
    EXPECT_TRUE(mode->textValuesExist());
    EXPECT_TRUE(mode->textValueMustBeFromList());
    EXPECT_EQ(mode->textValues(), (QStringList{"HIGH", "LOW"}));
    EXPECT_EQ(mode->unitsString(), QStringLiteral("Kilometers"));
    EXPECT_EQ(mode->dataTypeString(), QStringLiteral("Text"));
    const Definition* site = at("SITE", true);
    EXPECT_TRUE(site->textValuesExist());
    EXPECT_FALSE(site->textValueMustBeFromList());
    EXPECT_EQ(site->unitsString(), QString());  // code 20 is outside the table
    EXPECT_EQ(site->dataTypeString(), QStringLiteral("Integer"));
    EXPECT_FALSE(at("sbploExtra", true)->settable());
    EXPECT_TRUE(at("CAMERA", true)->settable());
    const Definition* lens = at("LENS_%Lens%_FOCUS", true);
    EXPECT_EQ(lens->unitsString(), QStringLiteral("Meters"));
    EXPECT_EQ(lens->dataTypeString(), QStringLiteral("Float"));
    EXPECT_TRUE(lens->hasNonSubFrameParams());
    EXPECT_FALSE(lens->hasSubFrameParam());
    const Definition* filter = at("FILTER_%Filter%_%Sub-Frame%", false);
    EXPECT_EQ(filter->nonSubFrameParamsStringList(), QStringList{"Filter"});
    EXPECT_TRUE(filter->hasSubFrameParam());
    const Definition* gain = at("GAIN_%Sub-Frame%", false);
    EXPECT_TRUE(gain->hasParams());
    EXPECT_FALSE(gain->hasNonSubFrameParams());
    EXPECT_TRUE(gain->nonSubFrameParamsStringList().isEmpty());

    // The captures against Python's re.findall, over odd names too.
    const QStringList probes{"A_%x%_%y%", "%%", "%a%b%c%", "NO_PARAMS", "%Sub-Frame%%Sub-Frame%", "%open"};
    QJsonArray asJson;
    for (const QString& p : probes)
        asJson.append(p);
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("cases.json")));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(QJsonDocument(QJsonObject{{"names", asJson}}).toJson());
    input.close();
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
                 {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/saf_reference.py"), input.fileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QJsonArray reference = QJsonDocument::fromJson(python.readAllStandardOutput()).object()["params"].toArray();
    ASSERT_EQ(reference.size(), probes.size());
    for (int i = 0; i < probes.size(); ++i) {
        const Definition probe(nullptr, entry(probes[i].toLatin1().constData(), ""));
        EXPECT_EQ(QJsonArray::fromStringList(probe.paramsStringList()), reference[i].toArray()) << probes[i].toStdString();
    }
}

TEST_F(SafTagsLookupTest, FilterMatchesNamesByPrefixAndDescriptionsFromThreeCharacters)
{
    Lookup lookup;
    QSignalSpy changes(&lookup, &Lookup::filterChanged);
    const struct {
        const char* filter;
        QStringList all;
        QStringList spec;
    } cases[] = {
        {"c", {"CAMERA"}, {}},
        {"Mo", {"MODE"}, {}},
        {"ca", {"CAMERA"}, {}},
        {"cam", {"CAMERA", "MODE"}, {}},  // "Camera mode"
        {"en", {}, {}},                      // two characters: names only
        {"ens", {"LENS_%Lens%_FOCUS"}, {}},  // "...of a lens"
        {"g", {}, {"GAIN_%Sub-Frame%"}},
        {"POSITION", {}, {"FILTER_%Filter%_%Sub-Frame%"}},
        {"zzz", {}, {}},
    };
    int expectedSignals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        lookup.setFilterText(QString::fromLatin1(c.filter));
        ++expectedSignals;
        EXPECT_EQ(names(lookup.allFilteredListModel()), c.all);
        EXPECT_EQ(names(lookup.specFilteredListModel()), c.spec);
    }
    EXPECT_EQ(changes.count(), expectedSignals);
    lookup.setFilterText(QStringLiteral("cam"));
    lookup.setFilterText(QStringLiteral("cam"));
    EXPECT_EQ(changes.count(), expectedSignals + 1);
    EXPECT_EQ(lookup.allFilteredListModel()->size(), 2);
    lookup.setFilterText(QString());
    EXPECT_EQ(lookup.allFilteredListModel()->size() + lookup.specFilteredListModel()->size(), 0);
    // Filtering never deleted a definition.
    EXPECT_EQ(lookup.allPresetsTagDefListModel()->size(), 5);
    EXPECT_EQ(names(lookup.specPresetTagDefListModel()).size(), 2);
}

TEST_F(SafTagsLookupTest, ConcreteNamesFindTheirDefinitionAndParameters)
{
    Lookup lookup;
    const int gainRow = lookup.findIndexByName(QStringLiteral("GAIN_%Sub-Frame%"), false);
    ASSERT_GE(gainRow, 0);
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("GAIN_3"), false), gainRow);
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("gain_3"), false), gainRow);
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("GAIN_3"), true), -1);
    EXPECT_EQ(lookup.getParamValuesInTag(QStringLiteral("GAIN_3")), QStringList{"3"});
    EXPECT_EQ(lookup.getParamValuesInTag(QStringLiteral("FILTER_12_4")), (QStringList{"12", "4"}));
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("LENS_2_FOCUS"), true),
              lookup.findIndexByName(QStringLiteral("LENS_%Lens%_FOCUS"), true));
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("CAMERA"), true),
              lookup.findIndexByName(QStringLiteral("CAMERA"), true));
    EXPECT_EQ(lookup.findIndexByName(QStringLiteral("GAIN_3"), false), -1);  // exact names only
    EXPECT_EQ(lookup.findIndexByName(QStringLiteral("camera"), true), -1);
    EXPECT_FALSE(lookup.exists(QStringLiteral("CAMERA"), false));
    EXPECT_TRUE(lookup.exists(QStringLiteral("CAMERA"), true));
    EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("UNKNOWN"), true), -1);
    EXPECT_TRUE(lookup.getParamValuesInTag(QStringLiteral("UNKNOWN")).isEmpty());
}

TEST(SafTagsLookupEmptyTest, AnEmptyDictionaryGivesEmptyLists)
{
    const zvk::CTagFile saved = *zvk::GetTagFile();
    *zvk::GetTagFile() = zvk::CTagFile();
    {
        Lookup lookup;
        EXPECT_EQ(lookup.allPresetsTagDefListModel()->size() + lookup.specPresetTagDefListModel()->size(), 0);
        EXPECT_EQ(lookup.findTagIndexInBifurcatedList(QStringLiteral("GAIN_1"), false), -1);
    }
    *zvk::GetTagFile() = saved;
}

}  // namespace
