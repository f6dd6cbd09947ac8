#pragma once
/// \file
/// The filter models with parameters, one per filter class. Each reads its initial values
/// from its filter (so a restored filter shows its stored values) and writes a changed
/// value as `FilterModel` describes: directly while detached, through the worker once in
/// the chain. Writing the current value does nothing; a NaN is always written. GUI thread.
/// A value that mirrors one of the filter's is one `ZVK_FILTER_VALUE` line.

#include <QString>

#include "FilterModel.h"
#include "FilterModelsProperty.h"
#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

/// "Gain".
class GainFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Gain.qml")
    ZVK_FILTER_VALUE(zvk::ir::CGainImageFilter, float, gain, setGain, 1.0f)
};

/// "Offset".
class OffsetFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Offset.qml")
    ZVK_FILTER_VALUE(zvk::ir::COffsetImageFilter, float, offset, setOffset, 0.0f)
};

/// "Power".
class PowerFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Power.qml")
    ZVK_FILTER_VALUE(zvk::ir::CPowerImageFilter, int, exponent, setExponent, 2)
};

/// "Gaussian".
class GaussianFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Gaussian.qml")
    ZVK_FILTER_VALUE(zvk::ir::CGaussianImageFilter, float, sigma, setSigma, 0.85f)
    ZVK_FILTER_VALUE(zvk::ir::CGaussianImageFilter, int, kernelSize, setKernelSize, 3)
};

/// "Window Average".
class WindowAverageFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/WindowAverage.qml")
    ZVK_FILTER_VALUE(zvk::ir::CWindowAverageImageFilter, int, kernelSize, setKernelSize, 3)
};

/// "Median".
class MedianFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Median.qml")
    ZVK_FILTER_VALUE(zvk::ir::CMedianImageFilter, int, kernelSize, setKernelSize, 3)
};

/// "Min - Continuous" and "Max - Continuous": no parameters, only `reset()`.
class ResetableFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/Resetable.qml")
};

/// "Frame Average".
class FrameAverageFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/FrameAverage.qml")
    ZVK_FILTER_VALUE(zvk::ir::CFrameAverageImageFilter, int, depth, setDepth, 3)
};

/// "Min - Frame Interval".
class MinFrameIntervalFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/FrameInterval.qml")
    ZVK_FILTER_VALUE(zvk::ir::CMinFrameIntervalImageFilter, int, depth, setDepth, 3)
};

/// "Max - Frame Interval".
class MaxFrameIntervalFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/FrameInterval.qml")
    ZVK_FILTER_VALUE(zvk::ir::CMaxFrameIntervalImageFilter, int, depth, setDepth, 3)
};

/// "Sliding Subtraction".
class SlidingSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/SlidingSubtraction.qml")
    ZVK_FILTER_VALUE(zvk::ir::CSlidingSubtractionImageFilter, int, delay, setDelay, 1)
    ZVK_FILTER_VALUE(zvk::ir::CSlidingSubtractionImageFilter, bool, isAbsolute, setIsAbsolute, false)
};

/// "File Subtraction". The subtraction file is kept as a local path and shown to QML as a
/// file URL; `frameNumber` is zero-based.
class FileSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    ZVK_FILTER_MODEL("/filters/FileSubtraction.qml")

public:
    /// The path as a file URL ("file:///data/ref.seq"); empty without a file.
    QString file() const;
    /// Takes the local path of the URL `url`; anything that is not a file URL (a bare path
    /// included) means no file.
    void setFile(const QString& url);
    /// The stored local path.
    QString path() const { return m_path; }
    Q_SIGNAL void fileChanged();

private:
    QString m_path = filtermodels::InitialValue<zvk::ir::CFileSubtractionImageFilter>(filter(), QString(),
        [](const zvk::ir::CFileSubtractionImageFilter& f) { return QString::fromStdString(f.file()); });

    ZVK_FILTER_VALUE(zvk::ir::CFileSubtractionImageFilter, uint, frameNumber, setFrameNumber, 0)
    ZVK_FILTER_VALUE(zvk::ir::CFileSubtractionImageFilter, bool, isAbsolute, setIsAbsolute, false)
};

/// "Reference Frame Subtraction". `grabInitialReference` belongs to the model alone: the
/// chain grabs a reference right after adding the filter while it is set.
class ReferenceFrameSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/ReferenceFrameSubtraction.qml")
    ZVK_FILTER_VALUE(zvk::ir::CReferenceFrameSubtractionImageFilter, bool, isAbsolute, setIsAbsolute, false)
    Q_PROPERTY(bool grabInitialReference READ grabInitialReference WRITE setGrabInitialReference NOTIFY
            grabInitialReferenceChanged)

public:
    bool grabInitialReference() const { return m_grabInitialReference; }
    void setGrabInitialReference(bool value);
    /// Takes the frame last processed as the reference; attached, on the worker, so the
    /// reference is the frame the worker has just filtered.
    Q_INVOKABLE void grabReference();

signals:
    void grabInitialReferenceChanged();

private:
    bool m_grabInitialReference = true;
};

/// "High Sensitivity Mode (HSM)".
class HighSensitivityModeFilterModel : public FilterModel {
    Q_OBJECT
    ZVK_FILTER_MODEL("/filters/HighSensitivityMode.qml")
    ZVK_FILTER_VALUE(zvk::ir::CHighSensitivityModeImageFilter, int, depth, setDepth, 5)
    ZVK_FILTER_VALUE(zvk::ir::CHighSensitivityModeImageFilter, float, scaleFactor, setScaleFactor, 1.0f)
};

/// A new detached model of the class that shows `filter`, looked up in one table from
/// filter class to model class (the first class that matches decides); a filter class
/// without parameters, or a null filter, gets a plain `FilterModel`. The caller owns it.
FilterModel* CreateFilterModel(zvk::ir::IImageFilterPtr filter);
