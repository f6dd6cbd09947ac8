#pragma once
/// \file
/// The shared records behind every plot curve: the GUI-thread plot model that asked for
/// one and the document's worker, which fills it from the frame it has just processed
/// through the plot engine, hold it jointly; each record's mutex guards its results while
/// either side uses them.

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSharedPointer>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace zvk::reduce {
struct SRoi;
}

/// The worker-side data of a plotted measurement function; defined with the functions.
struct MeasFuncWorkerData;

enum EThickProfileType : int32_t { kThickProfileHorizontal = 0, kThickProfileVertical = 1 };
enum EThickProfileStat : int32_t {
    kThickProfileMin = 0,
    kThickProfileMax = 1,
    kThickProfileMean = 2,
    kThickProfileSum = 3,
    kThickProfileStdDev = 4,
};
/// Any other value is read as the mean.
enum ETemporalPlotStat : int32_t { kTemporalMin = 0, kTemporalMax = 1, kTemporalMean = 2, kTemporalSum = 3 };

struct LineProfileData {
    QMutex mutex;  // guards values, length and lengthValid
    std::shared_ptr<zvk::reduce::SRoi> roi;
    QList<float> values;
    QList<float> length;
    /// The positions are spatial lengths rather than pixel ordinals.
    bool lengthValid = false;
    EThickProfileType thickProfileType = kThickProfileHorizontal;
    EThickProfileStat thickProfileStat = kThickProfileMean;
};

struct HistogramData {
    QMutex mutex;  // guards values and counts
    std::shared_ptr<zvk::reduce::SRoi> roi;
    uint16_t numClasses = 0;
    QList<float> values;
    QList<uint32_t> counts;
};

struct TemporalPlotData {
    QMutex mutex;  // guards the samples, baseTime, building and every change of stat
    /// The plotted ROI; null for the plot of a measurement function.
    std::shared_ptr<zvk::reduce::SRoi> roi;
    ETemporalPlotStat stat = kTemporalMean;
    /// Set exactly when `roi` is not.
    QSharedPointer<MeasFuncWorkerData> func;
    QList<float> values;
    /// 100-ns ticks after `baseTime`; the first sample has 0.
    QList<uint64_t> times;
    QList<uint64_t> frameNumbers;
    /// FILETIME of the first sample.
    uint64_t baseTime = 0;
    bool building = false;
};

/// A temporal sample as the records keep it: NaN (a gap) for a value that has none, is not
/// finite or is too large for a float, which the plot could neither scale nor draw.
inline float TemporalSample(double value)
{
    const float sample = float(value);
    return std::isfinite(sample) ? sample : std::numeric_limits<float>::quiet_NaN();
}

using LineProfileDataPtr = QSharedPointer<LineProfileData>;
using HistogramDataPtr = QSharedPointer<HistogramData>;
using TemporalPlotDataPtr = QSharedPointer<TemporalPlotData>;

Q_DECLARE_METATYPE(LineProfileDataPtr)
Q_DECLARE_METATYPE(HistogramDataPtr)
Q_DECLARE_METATYPE(TemporalPlotDataPtr)
