#pragma once
/// \file
/// The filter models with parameters, one per filter class. Each reads its initial values
/// from its filter (so a restored filter shows its stored values) and writes a changed
/// value as `FilterModel` describes: directly while detached, through the worker once in
/// the chain. Writing the current value does nothing; a NaN is always written. GUI thread.

#include <QString>

#include "FilterModel.h"

/// "Gain".
class GainFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float gain READ gain WRITE setGain NOTIFY gainChanged)

public:
    GainFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Gain.qml"); }

    float gain() const { return m_gain; }
    void setGain(float value);

signals:
    void gainChanged();

private:
    float m_gain = 1.0f;
};

/// "Offset".
class OffsetFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
    OffsetFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Offset.qml"); }

    float offset() const { return m_offset; }
    void setOffset(float value);

signals:
    void offsetChanged();

private:
    float m_offset = 0.0f;
};

/// "Power".
class PowerFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int exponent READ exponent WRITE setExponent NOTIFY exponentChanged)

public:
    PowerFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Power.qml"); }

    int exponent() const { return m_exponent; }
    void setExponent(int value);

signals:
    void exponentChanged();

private:
    int m_exponent = 2;
};

/// "Gaussian".
class GaussianFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float sigma READ sigma WRITE setSigma NOTIFY sigmaChanged)
    Q_PROPERTY(int kernelSize READ kernelSize WRITE setKernelSize NOTIFY kernelSizeChanged)

public:
    GaussianFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Gaussian.qml"); }

    float sigma() const { return m_sigma; }
    void setSigma(float value);
    int kernelSize() const { return m_kernelSize; }
    void setKernelSize(int value);

signals:
    void sigmaChanged();
    void kernelSizeChanged();

private:
    float m_sigma = 0.85f;
    int m_kernelSize = 3;
};

/// "Window Average".
class WindowAverageFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int kernelSize READ kernelSize WRITE setKernelSize NOTIFY kernelSizeChanged)

public:
    WindowAverageFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/WindowAverage.qml"); }

    int kernelSize() const { return m_kernelSize; }
    void setKernelSize(int value);

signals:
    void kernelSizeChanged();

private:
    int m_kernelSize = 3;
};

/// "Median".
class MedianFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int kernelSize READ kernelSize WRITE setKernelSize NOTIFY kernelSizeChanged)

public:
    MedianFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Median.qml"); }

    int kernelSize() const { return m_kernelSize; }
    void setKernelSize(int value);

signals:
    void kernelSizeChanged();

private:
    int m_kernelSize = 3;
};

/// "Min - Continuous" and "Max - Continuous": no parameters, only `reset()`.
class ResetableFilterModel : public FilterModel {
    Q_OBJECT

public:
    ResetableFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Resetable.qml"); }
};

/// "Frame Average".
class FrameAverageFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    FrameAverageFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FrameAverage.qml"); }

    int depth() const { return m_depth; }
    void setDepth(int value);

signals:
    void depthChanged();

private:
    int m_depth = 3;
};

/// "Min - Frame Interval".
class MinFrameIntervalFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    MinFrameIntervalFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FrameInterval.qml"); }

    int depth() const { return m_depth; }
    void setDepth(int value);

signals:
    void depthChanged();

private:
    int m_depth = 3;
};

/// "Max - Frame Interval".
class MaxFrameIntervalFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    MaxFrameIntervalFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FrameInterval.qml"); }

    int depth() const { return m_depth; }
    void setDepth(int value);

signals:
    void depthChanged();

private:
    int m_depth = 3;
};

/// "Sliding Subtraction".
class SlidingSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)

public:
    SlidingSubtractionFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/SlidingSubtraction.qml"); }

    int delay() const { return m_delay; }
    void setDelay(int value);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool value);

signals:
    void delayChanged();
    void isAbsoluteChanged();

private:
    int m_delay = 1;
    bool m_isAbsolute = false;
};

/// "File Subtraction". The subtraction file is kept as a local path and shown to QML as a
/// file URL; `frameNumber` is zero-based.
class FileSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(uint frameNumber READ frameNumber WRITE setFrameNumber NOTIFY frameNumberChanged)
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)

public:
    FileSubtractionFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FileSubtraction.qml"); }

    /// The path as a file URL ("file:///data/ref.seq"); empty without a file.
    QString file() const;
    /// Takes the local path of the URL `url`; anything that is not a file URL (a bare path
    /// included) means no file.
    void setFile(const QString& url);
    /// The stored local path.
    QString path() const { return m_path; }
    uint frameNumber() const { return m_frameNumber; }
    void setFrameNumber(uint value);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool value);

signals:
    void fileChanged();
    void frameNumberChanged();
    void isAbsoluteChanged();

private:
    QString m_path;
    uint m_frameNumber = 0;
    bool m_isAbsolute = false;
};

/// "Reference Frame Subtraction". `grabInitialReference` belongs to the model alone: the
/// chain grabs a reference right after adding the filter while it is set.
class ReferenceFrameSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)
    Q_PROPERTY(bool grabInitialReference READ grabInitialReference WRITE setGrabInitialReference NOTIFY
            grabInitialReferenceChanged)

public:
    ReferenceFrameSubtractionFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/ReferenceFrameSubtraction.qml"); }

    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool value);
    bool grabInitialReference() const { return m_grabInitialReference; }
    void setGrabInitialReference(bool value);
    /// Takes the frame last processed as the reference; attached, on the worker, so the
    /// reference is the frame the worker has just filtered.
    Q_INVOKABLE void grabReference();

signals:
    void isAbsoluteChanged();
    void grabInitialReferenceChanged();

private:
    bool m_isAbsolute = false;
    bool m_grabInitialReference = true;
};

/// "High Sensitivity Mode (HSM)".
class HighSensitivityModeFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)
    Q_PROPERTY(float scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)

public:
    HighSensitivityModeFilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/HighSensitivityMode.qml"); }

    int depth() const { return m_depth; }
    void setDepth(int value);
    float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float value);

signals:
    void depthChanged();
    void scaleFactorChanged();

private:
    int m_depth = 5;
    float m_scaleFactor = 1.0f;
};

/// A new detached model of the class that shows `filter`, looked up in one table from
/// filter class to model class (the first class that matches decides); a filter class
/// without parameters, or a null filter, gets a plain `FilterModel`. The caller owns it.
FilterModel* CreateFilterModel(zvk::ir::IImageFilterPtr filter);
