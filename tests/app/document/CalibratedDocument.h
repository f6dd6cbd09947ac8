#pragma once
// A catalogued fake recording with a calibration, opened by a real document, and the checks
// each converter's document test makes of its read-out and a ROI against its python model.

#include <QPoint>
#include <QPointF>
#include <QString>

#include <cmath>

#include <gtest/gtest.h>

#include "DocumentSettle.h"
#include "FakeImagerFile.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

namespace zvk::test {

/// A pixel's value in the recording and the python model's degrees Celsius for it.
struct SModelValue {
    int value;
    double celsius;
};

/// Opens the catalogued recording `path` in `document` and waits until it has opened and its
/// worker has settled.
inline bool OpenSettled(DocumentModel& document, const QString& path)
{
    document.filePlayer()->open(path);
    return WaitUntil([&] { return document.filePlayer()->opened(); }) && Settle(document);
}

/// The read-out at (3, 4) shows `celsius` in single precision: a table value.
inline void ExpectTableReadOut(DocumentModel& d, double celsius)
{
    d.setCursorPos(QPoint(3, 4));
    ASSERT_TRUE(WaitUntil([&] { return d.cursorValue() != 0.0; }));
    EXPECT_EQ(d.cursorValue(), static_cast<double>(static_cast<float>(celsius)));
}

/// A rectangle ROI over x 1..3, y 1..2 shows the mean of the six `roi` values.
inline void ExpectRectRoiMean(DocumentModel& d, const SModelValue (&roi)[6])
{
    RoiModel* rect = d.rois()->createRoi(RoiModel::RECT);
    ASSERT_NE(rect, nullptr);
    rect->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    double mean = 0.0;
    for (const SModelValue& e : roi)
        mean += e.celsius / 6.0;
    ASSERT_TRUE(WaitUntil([&] { return std::abs(rect->mean() - mean) < 1e-3; }))
        << "the ROI mean stays at " << rect->mean() << ", the model gives " << mean;
    EXPECT_NEAR(rect->mean(), mean, 1e-5);
}

/// A test over one document, closed before the catalogue is cleared.
class CalibratedDocumentTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        document.reset();
        FakeCatalogue().clear();
    }

    std::unique_ptr<DocumentModel> document;
};

}  // namespace zvk::test
