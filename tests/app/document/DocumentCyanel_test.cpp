// A recording with Cyanel factory calibrations opened by a real document: the units it
// offers and the temperatures its read-out and a ROI show, against the python model of
// tests/reduce/cyanel/cyanel_ref.py.

#include "CyanelCalibration.h"
#include "FakeImagerFile.h"
#include "DocumentSettle.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "imageview/RoiListModel.h"
#include "imageview/RoiModel.h"

#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <QPoint>
#include <QPointF>

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model's "document" configuration, "cyanel_ref.py --celsius document <count>".
struct SExpected {
    int count;
    double celsius;
};
constexpr SExpected kCursor{6400, 67.919987426618604};
constexpr SExpected kRoi[] = {{3900, 52.596617265565555}, {4100, 54.081840717825571}, {4300, 55.508751159996393},
    {4600, 57.550342893599804}, {4800, 58.851627605418628}, {5000, 60.109309304591932}};

class DocumentCyanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recording = AddFakeRecording("/fake/cyanel/two.rec", 2);
        auto& stream = recording->at(0);
        stream.available = {true, true, false, false, false, false, false, false};
        // Counts 3000 + 200 x + 700 y, inside the calibrated window.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 3000.0 + 200.0 * x + 700.0 * y; };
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
        document = std::make_unique<DocumentModel>();
        document->filePlayer()->open(QStringLiteral("/fake/cyanel/two.rec"));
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

TEST_F(DocumentCyanelTest, OffersTheFactoryUnitsAndShowsTheModelsTemperatures)
{
    DocumentModel& d = *document;
    EXPECT_EQ(d.availableUnits(), (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS,
                                      DocumentModel::RADIANCE_FACTORY, DocumentModel::OBJECT_SIGNAL,
                                      DocumentModel::TEMPERATURE_FACTORY}));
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
