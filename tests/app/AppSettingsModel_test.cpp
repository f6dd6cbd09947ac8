// The ROI label settings of the application: their defaults, what a stored value outside
// its range reads as, and that writing them keeps them and says so once.

#include "services/SettingsServices.h"

#include <QSettings>
#include <QSignalSpy>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The store keys these tests write. clear() removes exactly this list, so a key that a new test
// writes has to be added here, or its value carries over into the next test.
const char* const kKeys[] = {"roiDefaultLabelPosition", "roiDefaultOnImageStat", "roiLabelOpacity",
    "roiDefaultLabelPixelSize"};

class AppSettingsModelTest : public ::testing::Test {
protected:
    AppSettingsModelTest() { clear(); }
    ~AppSettingsModelTest() override { clear(); }
    static void clear()
    {
        // A default-constructed QSettings opens the store of the application's identity, so that
        // identity must be set before the fixture is built.
        QSettings settings;
        for (const char* key : kKeys)
            settings.remove(QLatin1String(key));
    }
    AppSettingsModel settings;
};

TEST_F(AppSettingsModelTest, RoiLabelSettingsReadTheirDefaultsForMissingOrUnusableValues)
{
    EXPECT_EQ(settings.defaultRoiLabelPosition(), 0);
    EXPECT_EQ(settings.defaultRoiOnImageStat(), 0);
    EXPECT_FLOAT_EQ(settings.roiLabelOpacity(), 0.7f);
    EXPECT_EQ(settings.roiLabelPixelSize(), 11u);

    // One row spoils one key while the others stay missing. 14 is accepted in the next test, so 15
    // lies just past the end; opacity excludes zero; and "nan" parses to a number that compares
    // false with both bounds, so a check for too low or too high alone would let it through.
    struct Case {
        const char* key;
        QVariant stored;
    } const unusable[] = {
        {"roiDefaultLabelPosition", 8},
        {"roiDefaultLabelPosition", -1},
        {"roiDefaultLabelPosition", "left"},
        {"roiDefaultOnImageStat", 15},
        {"roiLabelOpacity", 0.0},
        {"roiLabelOpacity", 1.5},
        {"roiLabelOpacity", "nan"},
        {"roiDefaultLabelPixelSize", 0},
        {"roiDefaultLabelPixelSize", 100000},
        {"roiDefaultLabelPixelSize", -3},
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
        QSettings().setValue(QLatin1String(c.key), c.stored);
        EXPECT_EQ(settings.defaultRoiLabelPosition(), 0);
        EXPECT_EQ(settings.defaultRoiOnImageStat(), 0);
        EXPECT_FLOAT_EQ(settings.roiLabelOpacity(), 0.7f);
        EXPECT_EQ(settings.roiLabelPixelSize(), 11u);
        // Leaves the next row with its own bad value alone.
        clear();
    }
}

TEST_F(AppSettingsModelTest, RoiLabelSettingsKeepWhatIsWrittenAndSignalOnlyChanges)
{
    QSignalSpy position(&settings, &AppSettingsModel::defaultRoiLabelPositionChanged);
    QSignalSpy opacity(&settings, &AppSettingsModel::roiLabelOpacityChanged);
    // From the default 0, writing 6 signals; the second 6 is no change, and 9 is out of range and
    // dropped, as the later read of 6 shows.
    settings.setDefaultRoiLabelPosition(6);
    settings.setDefaultRoiLabelPosition(6);
    settings.setDefaultRoiLabelPosition(9);
    EXPECT_EQ(position.count(), 1);
    settings.setRoiLabelOpacity(0.4f);
    settings.setRoiLabelOpacity(2.0f);
    EXPECT_EQ(opacity.count(), 1);
    settings.setDefaultRoiOnImageStat(14);
    settings.setRoiLabelPixelSize(18);

    // Another instance reads them from the store.
    const AppSettingsModel again;
    EXPECT_EQ(again.defaultRoiLabelPosition(), 6);
    EXPECT_EQ(again.defaultRoiOnImageStat(), 14);
    EXPECT_FLOAT_EQ(again.roiLabelOpacity(), 0.4f);
    EXPECT_EQ(again.roiLabelPixelSize(), 18u);
}

} // namespace
