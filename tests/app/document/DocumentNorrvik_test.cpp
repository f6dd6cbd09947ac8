// A recording with a Norrvik factory calibration opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/norrvik/measconv_ref.py.

#include "DocumentSettle.h"
#include "FakeImagerFile.h"
#include "NorrvikCalibration.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "imageview/RoiListModel.h"
#include "imageview/RoiModel.h"

#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <QPoint>
#include <QPointF>

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model, "measconv_ref.py --celsius 0 <count>...".
struct SExpected {
    int counts;
    double celsius;
};
constexpr SExpected kCursor{35000, 351.9853820800781};
constexpr SExpected kRoi[] = {{24000, 265.91510009765625}, {25000, 274.25213623046875}, {26000, 282.46563720703125},
    {27000, 290.5640563964844}, {28000, 298.5550537109375}, {29000, 306.4454040527344}};

class DocumentNorrvikTest : public ::testing::Test {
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
        document->filePlayer()->open(QStringLiteral("/fake/norrvik/one.rec"));
        ASSERT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
        ASSERT_TRUE(Settle(*document));
    }
    void TearDown() override
    {
        document.reset();
        FakeCatalogue().clear();
    }

    std::unique_ptr<DocumentModel> document;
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

    // The read-out: a table value, the model's temperature in single precision.
    d.setCursorPos(QPoint(3, 4));
    ASSERT_TRUE(WaitUntil([&] { return d.cursorValue() != 0.0; }));
    EXPECT_EQ(d.cursorValue(), static_cast<double>(static_cast<float>(kCursor.celsius)));

    // A ROI over x 1..3, y 1..2.
    RoiModel* roi = d.rois()->createRoi(RoiModel::RECT);
    ASSERT_NE(roi, nullptr);
    roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    double mean = 0.0;
    for (const SExpected& e : kRoi)
        mean += e.celsius / 6.0;
    ASSERT_TRUE(WaitUntil([&] { return std::abs(roi->mean() - mean) < 1e-3; }))
        << "the ROI mean stays at " << roi->mean() << ", the model gives " << mean;
    EXPECT_NEAR(roi->mean(), mean, 1e-5);
}

}  // namespace
}  // namespace zvk::test
