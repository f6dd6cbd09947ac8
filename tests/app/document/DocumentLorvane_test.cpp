// A recording with a Lorvane factory calibration opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/lorvane/ombrant_ref.py.

#include "DocumentSettle.h"
#include "FakeImagerFile.h"
#include "LorvaneCalibration.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "imageview/RoiListModel.h"
#include "imageview/RoiModel.h"

#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <QPoint>
#include <QPointF>

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model, "ombrant_ref.py --celsius 0.95 <level>...".
struct SExpected {
    int level;
    double celsius;
};
constexpr SExpected kCursor{35000, 267.3148498535156};
constexpr SExpected kRoi[] = {{24000, 209.6325225830078}, {25000, 215.30445861816406}, {26000, 220.87261962890625},
    {27000, 226.34429931640625}, {28000, 231.72608947753906}, {29000, 237.02386474609375}};

class DocumentLorvaneTest : public ::testing::Test {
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
        document->filePlayer()->open(QStringLiteral("/fake/lorvane/one.rec"));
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

TEST_F(DocumentLorvaneTest, OffersFactoryTemperatureAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    EXPECT_EQ(d.availableUnits(),
        (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS, DocumentModel::TEMPERATURE_FACTORY}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(), (QStringList{"No Calibration", "Factory Calibration"}));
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
