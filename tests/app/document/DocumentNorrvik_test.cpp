// A recording with a Norrvik factory calibration opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/converters/norrvik/measconv_ref.py.

#include "CalibratedDocument.h"
#include "NorrvikCalibration.h"
#include "document/DocumentModelWorker.h"

#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model, "measconv_ref.py --celsius 0 <count>...".
constexpr SModelValue kCursor{35000, 351.9853820800781};
constexpr SModelValue kRoi[] = {{24000, 265.91510009765625}, {25000, 274.25213623046875}, {26000, 282.46563720703125},
    {27000, 290.5640563964844}, {28000, 298.5550537109375}, {29000, 306.4454040527344}};

class DocumentNorrvikTest : public CalibratedDocumentTest {
protected:
    void SetUp() override
    {
        auto recording = AddFakeRecording("/fake/norrvik/one.rec", 2);
        auto& stream = recording->at(0);
        stream.available = {true, false, false, false, false, false, false, false};
        // Counts 20000 + 1000 x + 3000 y, inside the calibrated range.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 20000.0 + 1000.0 * x + 3000.0 * y; };
        recording->addRecords = [](reduce::CReduceObjectArray& records) {
            SetNorrvikObject(*records.GetObjectParameters(true));
            records.Add(NorrvikRecord(ENorrvikSet::Linear));
        };
        document = std::make_unique<DocumentModel>();
        ASSERT_TRUE(OpenSettled(*document, QStringLiteral("/fake/norrvik/one.rec")));
    }
};

TEST_F(DocumentNorrvikTest, OffersItsUnitsAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    EXPECT_EQ(d.availableUnits(),
        (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS, DocumentModel::RADIANCE_FACTORY,
            DocumentModel::OBJECT_SIGNAL, DocumentModel::TEMPERATURE_FACTORY}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Radiance", "Object Signal", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(),
        (QStringList{"No Calibration", "Factory Calibration", "No Calibration", "Factory Calibration"}));
    ASSERT_EQ(d.unit(), DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_EQ(d.tempType(), DocumentModel::CELSIUS);

    ExpectTableReadOut(d, kCursor.celsius);

    ExpectRectRoiMean(d, kRoi);
}

}  // namespace
}  // namespace zvk::test
