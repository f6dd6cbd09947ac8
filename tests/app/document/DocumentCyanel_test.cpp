// A recording with Cyanel factory calibrations opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/converters/cyanel/cyanel_ref.py.

#include "CalibratedDocument.h"
#include "CyanelCalibration.h"
#include "document/DocumentModelWorker.h"

#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model's "document" configuration, "cyanel_ref.py --celsius document <count>".
constexpr SModelValue kCursor{6400, 67.919987426618604};
// Counts of the pixels x 1..3, y 1..2 in row order. The order does not matter for the mean, about
// 56.45 degrees, but it must be taken over temperatures: the curve is not linear, so the
// temperature of the mean count 4450 differs from it.
constexpr SModelValue kRoi[] = {{3900, 52.596617265565555}, {4100, 54.081840717825571}, {4300, 55.508751159996393},
    {4600, 57.550342893599804}, {4800, 58.851627605418628}, {5000, 60.109309304591932}};

// The base class closes the document before it clears the catalogue, so SetUp here needs no
// clean-up of its own, even when it stops halfway.
class DocumentCyanelTest : public CalibratedDocumentTest {
protected:
    void SetUp() override
    {
        auto recording = AddFakeRecording("/fake/cyanel/two.rec", 2);
        auto& stream = recording->at(0);
        // The two set flags go with the two calibration records, index 0 and 1, that are added
        // below.
        stream.available = {true, true, false, false, false, false, false, false};
        // Counts 3000 + 200 x + 700 y, inside the calibrated window.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 3000.0 + 200.0 * x + 700.0 * y; };
        // The object parameters are set along with the calibrations because the expected
        // temperatures hold for this one set of parameters.
        recording->addRecords = [](reduce::CReduceObjectArray& records) {
            auto params = records.GetObjectParameters(true);
            params->emissivity = 1.0f;
            params->distance = 0.0f;
            params->reflectedTemp = 293.15f;
            params->atmosphereTemp = 293.15f;
            params->extOpticsTemp = 293.15f;
            params->extOpticsTransmission = 1.0f;
            params->estAtmosphericTransmission = 0.0f;
            params->relativeHumidity = 0.5f;
            records.Add(TestRecord(0));
            records.Add(TestRecord(1));
        };
        // The recording is described completely before the document opens it by its path.
        document = std::make_unique<DocumentModel>();
        ASSERT_TRUE(OpenSettled(*document, QStringLiteral("/fake/cyanel/two.rec")));
    }
};

TEST_F(DocumentCyanelTest, OffersTheFactoryUnitsAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    // Object signal stands between radiance and temperature, and its description is "No
    // Calibration" although its neighbours name the factory one. A change in the order of units
    // has to be made in all three lists.
    EXPECT_EQ(d.availableUnits(), (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS,
                                      DocumentModel::RADIANCE_FACTORY, DocumentModel::OBJECT_SIGNAL,
                                      DocumentModel::TEMPERATURE_FACTORY}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Radiance", "Object Signal", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(),
        (QStringList{"No Calibration", "Factory Calibration", "No Calibration", "Factory Calibration"}));
    ASSERT_EQ(d.unit(), DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_EQ(d.tempType(), DocumentModel::CELSIUS);

    // The table values are doubles; the helper narrows them to float before it asks for equality,
    // so digits beyond single precision do not count.
    ExpectTableReadOut(d, kCursor.celsius);

    ExpectRectRoiMean(d, kRoi);
}

}  // namespace
}  // namespace zvk::test
