// A recording with Brackwell factory calibrations opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/converters/brackwell/brackwell_ref.py.

#include "CalibratedDocument.h"
#include "BrackwellCalibration.h"
#include "document/DocumentModelWorker.h"

#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model's table values, "brackwell_ref.py --celsius <count>".
constexpr SModelValue kCursor{6400, 39.40814971923828};
// The six pixels of x 1..3, y 1..2, row by row: (1, 1) holds 3000 + 200 + 700 = 3900 and (3, 2)
// holds 3000 + 600 + 1400 = 5000. The helper takes an array of exactly six, so the size is checked
// when compiling.
constexpr SModelValue kRoi[] = {{3900, 8.490277290344238}, {4100, 11.158127784729004}, {4300, 13.783472061157227},
    {4600, 17.64844512939453}, {4800, 20.180339813232422}, {5000, 22.679248809814453}};

class DocumentBrackwellTest : public CalibratedDocumentTest {
protected:
    // A fatal assertion here keeps the test body from running, so the body can rely on an opened
    // and settled document.
    void SetUp() override
    {
        auto recording = AddFakeRecording("/fake/brackwell/one.rec", 2);
        auto& stream = recording->at(0);
        // One flag is set, for the single calibration record added with index 0 below.
        stream.available = {true, false, false, false, false, false, false, false};
        // Counts 3000 + 200 x + 700 y, inside the calibrated window.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 3000.0 + 200.0 * x + 700.0 * y; };
        // The lambda captures nothing, so it stays usable after SetUp has returned.
        recording->addRecords = [](reduce::CReduceObjectArray& records) {
            auto params = records.GetObjectParameters(true);
            // Emissivity and optics transmission of 1 leave no share for reflected or optics
            // radiation, and the three temperatures agree at 293.15 K, which is 20 degrees
            // Celsius.
            params->emissivity = 1.0f;
            params->distance = 0.0f;
            params->reflectedTemp = 293.15f;
            params->atmosphereTemp = 293.15f;
            params->extOpticsTemp = 293.15f;
            params->extOpticsTransmission = 1.0f;
            params->estAtmosphericTransmission = 0.0f;
            params->relativeHumidity = 0.5f;
            records.Add(TestBrackwellRecord(0));
        };
        document = std::make_unique<DocumentModel>();
        ASSERT_TRUE(OpenSettled(*document, QStringLiteral("/fake/brackwell/one.rec")));
    }
};

TEST_F(DocumentBrackwellTest, OffersTheFactoryUnitsAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    // The three lists run in parallel: entry 2 is the factory temperature in each of them.
    EXPECT_EQ(d.availableUnits(), (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS,
                                      DocumentModel::RADIANCE_FACTORY, DocumentModel::TEMPERATURE_FACTORY}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Radiance", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(),
        (QStringList{"No Calibration", "Factory Calibration", "Factory Calibration"}));
    // The unit is not chosen by the test but is what the document has after opening; the values
    // below compare only in Celsius.
    ASSERT_EQ(d.unit(), DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_EQ(d.tempType(), DocumentModel::CELSIUS);

    // Pixel (3, 4) holds 3000 + 600 + 2800 = 6400 counts, the count of kCursor.
    ExpectTableReadOut(d, kCursor.celsius);

    ExpectRectRoiMean(d, kRoi);
}

}  // namespace
}  // namespace zvk::test
