#pragma once
// ROI records with real bitmasks, as the worker makes them, and a document-less ROI list
// that holds their models with the mask copies the worker would push.

#include "document/DocumentTypes.h"
#include "document/DocumentModelWorker.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiMask.h"
#include "zvk/reduce/Roi.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <memory>
#include <vector>

#include <QLocale>

#include <gtest/gtest.h>

namespace roifixture {

using zvk::reduce::ERoiType;
using zvk::reduce::SPointF;

constexpr int kFrameW = 160, kFrameH = 120;

/// A frame with a smooth gradient and a few hard edges, so that misplaced or mirrored
/// drawing shows.
inline QImage SyntheticFrame()
{
    QImage frame(kFrameW, kFrameH, QImage::Format_RGB32);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            frame.setPixel(x, y, qRgb(x * 255 / kFrameW, y * 255 / kFrameH, (x / 20 + y / 20) % 2 ? 160 : 60));
    return frame;
}

/// A record of `type` through `points`, rasterised into a `width` x `height` mask.
inline std::shared_ptr<zvk::reduce::SRoi> MakeRecord(ERoiType type, const std::vector<SPointF>& points,
    uint32_t width, uint32_t height, const char* name = "ROI")
{
    auto roi = zvk::reduce::CreateRoi(name, type, points);
    roi->imageWidth = roi->scaledWidth = width;
    roi->imageHeight = roi->scaledHeight = height;
    if (type != ERoiType::Image && type != ERoiType::Isotherm) {
        roi->CreateBitmask(width, height);
        roi->UpdateBitmask();
    }
    return roi;
}

inline std::vector<SPointF> Box(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

/// A list without a document: the records become models (index 0 the whole-image ROI)
/// and receive their mask copies, as after the worker's pushes.
struct SRoiList {
    RoiListModel list{nullptr};
    QList<std::shared_ptr<zvk::reduce::SRoi>> records;

    SRoiList(uint32_t width, uint32_t height)
    {
        auto image = zvk::reduce::CreateRoi("Image", ERoiType::Image, {});
        image->imageWidth = image->scaledWidth = width;
        image->imageHeight = image->scaledHeight = height;
        records.append(image);
    }

    void Add(const std::shared_ptr<zvk::reduce::SRoi>& record) { records.append(record); }

    /// Builds the models; `masks` false leaves them without mask copies.
    void Push(uint32_t active = 0, bool masks = true)
    {
        QList<RoiPair> pairs;
        for (const auto& record : records)
            pairs.append({record, *record});
        list.initRoisWorker(pairs, active);
        if (!masks)
            return;
        QList<RoiMaskPair> maskPairs;
        for (const auto& record : records)
            maskPairs.append({record, SnapshotRoiMask(*record)});
        list.roiMasksUpdatedWorker(maskPairs);
    }

    RoiModel* model(int index) const { return list.roiAt(index); }
};

/// First and last set column and row of a mask copy.
struct SMaskExtent {
    int left = -1, top = -1, right = -1, bottom = -1;
};

inline SMaskExtent Extent(const SRoiMask& mask)
{
    SMaskExtent e;
    for (uint32_t y = 0; y < mask.height; ++y) {
        for (uint32_t x = 0; x < mask.width; ++x) {
            if (!mask.contains(x, y))
                continue;
            if (e.left < 0 || int(x) < e.left) e.left = int(x);
            if (int(x) > e.right) e.right = int(x);
            if (e.top < 0) e.top = int(y);
            e.bottom = int(y);
        }
    }
    return e;
}

/// Number texts in the C locale for the test's duration, whatever the machine's.
class CLocaleTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

private:
    QLocale m_locale;
};

}  // namespace roifixture
