// A recording with a Lorvane factory calibration opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/converters/lorvane/ombrant_ref.py.

#include "CalibratedDocument.h"
#include "LorvaneCalibration.h"
#include "document/DocumentModelWorker.h"

#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model, "ombrant_ref.py --celsius 0.95 <level>...".
constexpr SModelValue kCursor{35000, 267.3148498535156};
constexpr SModelValue kRoi[] = {{24000, 209.6325225830078}, {25000, 215.30445861816406}, {26000, 220.87261962890625},
    {27000, 226.34429931640625}, {28000, 231.72608947753906}, {29000, 237.02386474609375}};

class DocumentLorvaneTest : public CalibratedDocumentTest {
protected:
    void SetUp() override
    {
        auto recording = AddFakeRecording("/fake/lorvane/one.rec", 2);
        auto& stream = recording->at(0);
        stream.available = {true, false, false, false, false, false, false, false};
        // Levels 20000 + 1000 x + 3000 y, inside the calibrated window.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 20000.0 + 1000.0 * x + 3000.0 * y; };
        recording->addRecords = [](reduce::CReduceObjectArray& records) {
            SetLorvaneObject(*records.GetObjectParameters(true));
            records.Add(LorvaneRecord(0));
        };
        document = std::make_unique<DocumentModel>();
        ASSERT_TRUE(OpenSettled(*document, QStringLiteral("/fake/lorvane/one.rec")));
    }
};

TEST_F(DocumentLorvaneTest, OffersFactoryTemperatureAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    EXPECT_EQ(d.availableUnits(),
        (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS, DocumentModel::TEMPERATURE_FACTORY}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(), (QStringList{"No Calibration", "Factory Calibration"}));
    ASSERT_EQ(d.unit(), DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_EQ(d.tempType(), DocumentModel::CELSIUS);

    ExpectTableReadOut(d, kCursor.celsius);

    ExpectRectRoiMean(d, kRoi);
}

}  // namespace
}  // namespace zvk::test
