#include "FilterModels.h"
#include "toolkit/DialogPaths.h"

#include <QUrl>

#include <string>

#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

using namespace zvk::ir;

namespace {

// The filter as its concrete class, or null; a model made for another class keeps its
// member defaults.
template <typename TFilter>
std::shared_ptr<TFilter> As(const IImageFilterPtr& filter)
{
    return std::dynamic_pointer_cast<TFilter>(filter);
}

}  // namespace

// ---- Gain, Offset, Power ------------------------------------------------------------------

GainFilterModel::GainFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CGainImageFilter>(this->filter()))
        m_gain = f->gain();
}

void GainFilterModel::setGain(float value)
{
    if (!storeValue(m_gain, value))
        return;
    emit gainChanged();
    applyToFilter<CGainImageFilter>([value](CGainImageFilter& f) { f.setGain(value); });
}

OffsetFilterModel::OffsetFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<COffsetImageFilter>(this->filter()))
        m_offset = f->offset();
}

void OffsetFilterModel::setOffset(float value)
{
    if (!storeValue(m_offset, value))
        return;
    emit offsetChanged();
    applyToFilter<COffsetImageFilter>([value](COffsetImageFilter& f) { f.setOffset(value); });
}

PowerFilterModel::PowerFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CPowerImageFilter>(this->filter()))
        m_exponent = f->exponent();
}

void PowerFilterModel::setExponent(int value)
{
    if (!storeValue(m_exponent, value))
        return;
    emit exponentChanged();
    applyToFilter<CPowerImageFilter>([value](CPowerImageFilter& f) { f.setExponent(value); });
}

// ---- Window filters -----------------------------------------------------------------------

GaussianFilterModel::GaussianFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CGaussianImageFilter>(this->filter())) {
        m_sigma = f->sigma();
        m_kernelSize = f->kernelSize();
    }
}

void GaussianFilterModel::setSigma(float value)
{
    if (!storeValue(m_sigma, value))
        return;
    emit sigmaChanged();
    applyToFilter<CGaussianImageFilter>([value](CGaussianImageFilter& f) { f.setSigma(value); });
}

void GaussianFilterModel::setKernelSize(int value)
{
    if (!storeValue(m_kernelSize, value))
        return;
    emit kernelSizeChanged();
    applyToFilter<CGaussianImageFilter>([value](CGaussianImageFilter& f) { f.setKernelSize(value); });
}

WindowAverageFilterModel::WindowAverageFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CWindowAverageImageFilter>(this->filter()))
        m_kernelSize = f->kernelSize();
}

void WindowAverageFilterModel::setKernelSize(int value)
{
    if (!storeValue(m_kernelSize, value))
        return;
    emit kernelSizeChanged();
    applyToFilter<CWindowAverageImageFilter>([value](CWindowAverageImageFilter& f) { f.setKernelSize(value); });
}

MedianFilterModel::MedianFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CMedianImageFilter>(this->filter()))
        m_kernelSize = f->kernelSize();
}

void MedianFilterModel::setKernelSize(int value)
{
    if (!storeValue(m_kernelSize, value))
        return;
    emit kernelSizeChanged();
    applyToFilter<CMedianImageFilter>([value](CMedianImageFilter& f) { f.setKernelSize(value); });
}

// ---- History filters ----------------------------------------------------------------------

ResetableFilterModel::ResetableFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
}

FrameAverageFilterModel::FrameAverageFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CFrameAverageImageFilter>(this->filter()))
        m_depth = f->depth();
}

void FrameAverageFilterModel::setDepth(int value)
{
    if (!storeValue(m_depth, value))
        return;
    emit depthChanged();
    applyToFilter<CFrameAverageImageFilter>([value](CFrameAverageImageFilter& f) { f.setDepth(value); });
}

MinFrameIntervalFilterModel::MinFrameIntervalFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CMinFrameIntervalImageFilter>(this->filter()))
        m_depth = f->depth();
}

void MinFrameIntervalFilterModel::setDepth(int value)
{
    if (!storeValue(m_depth, value))
        return;
    emit depthChanged();
    applyToFilter<CMinFrameIntervalImageFilter>([value](CMinFrameIntervalImageFilter& f) { f.setDepth(value); });
}

MaxFrameIntervalFilterModel::MaxFrameIntervalFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CMaxFrameIntervalImageFilter>(this->filter()))
        m_depth = f->depth();
}

void MaxFrameIntervalFilterModel::setDepth(int value)
{
    if (!storeValue(m_depth, value))
        return;
    emit depthChanged();
    applyToFilter<CMaxFrameIntervalImageFilter>([value](CMaxFrameIntervalImageFilter& f) { f.setDepth(value); });
}

HighSensitivityModeFilterModel::HighSensitivityModeFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CHighSensitivityModeImageFilter>(this->filter())) {
        m_depth = f->depth();
        m_scaleFactor = f->scaleFactor();
    }
}

void HighSensitivityModeFilterModel::setDepth(int value)
{
    if (!storeValue(m_depth, value))
        return;
    emit depthChanged();
    applyToFilter<CHighSensitivityModeImageFilter>([value](CHighSensitivityModeImageFilter& f) { f.setDepth(value); });
}

void HighSensitivityModeFilterModel::setScaleFactor(float value)
{
    if (!storeValue(m_scaleFactor, value))
        return;
    emit scaleFactorChanged();
    applyToFilter<CHighSensitivityModeImageFilter>(
        [value](CHighSensitivityModeImageFilter& f) { f.setScaleFactor(value); });
}

// ---- Subtraction filters ------------------------------------------------------------------

SlidingSubtractionFilterModel::SlidingSubtractionFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CSlidingSubtractionImageFilter>(this->filter())) {
        m_delay = f->delay();
        m_isAbsolute = f->isAbsolute();
    }
}

void SlidingSubtractionFilterModel::setDelay(int value)
{
    if (!storeValue(m_delay, value))
        return;
    emit delayChanged();
    applyToFilter<CSlidingSubtractionImageFilter>([value](CSlidingSubtractionImageFilter& f) { f.setDelay(value); });
}

void SlidingSubtractionFilterModel::setIsAbsolute(bool value)
{
    if (!storeValue(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    applyToFilter<CSlidingSubtractionImageFilter>(
        [value](CSlidingSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

FileSubtractionFilterModel::FileSubtractionFilterModel(FilterChainModel* parent, IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CFileSubtractionImageFilter>(this->filter())) {
        m_path = QString::fromStdString(f->file());
        m_isAbsolute = f->isAbsolute();
        m_frameNumber = f->frameNumber();
    }
}

QString FileSubtractionFilterModel::file() const
{
    return m_path.isEmpty() ? QString() : QUrl::fromLocalFile(m_path).toString();
}

void FileSubtractionFilterModel::setFile(const QString& url)
{
    const QString path = dialogpaths::localPath(url);
    if (!storeValue(m_path, path))
        return;
    emit fileChanged();
    // The path travels as a QString and becomes UTF-8 only where the filter takes it.
    applyToFilter<CFileSubtractionImageFilter>(
        [path](CFileSubtractionImageFilter& f) { f.setFile(path.toUtf8().toStdString()); });
}

void FileSubtractionFilterModel::setFrameNumber(uint value)
{
    if (!storeValue(m_frameNumber, value))
        return;
    emit frameNumberChanged();
    applyToFilter<CFileSubtractionImageFilter>(
        [value](CFileSubtractionImageFilter& f) { f.setFrameNumber(static_cast<uint32_t>(value)); });
}

void FileSubtractionFilterModel::setIsAbsolute(bool value)
{
    if (!storeValue(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    applyToFilter<CFileSubtractionImageFilter>([value](CFileSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

ReferenceFrameSubtractionFilterModel::ReferenceFrameSubtractionFilterModel(FilterChainModel* parent,
    IImageFilterPtr filter)
    : FilterModel(parent, std::move(filter))
{
    if (auto f = As<CReferenceFrameSubtractionImageFilter>(this->filter()))
        m_isAbsolute = f->isAbsolute();
}

void ReferenceFrameSubtractionFilterModel::setIsAbsolute(bool value)
{
    if (!storeValue(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    applyToFilter<CReferenceFrameSubtractionImageFilter>(
        [value](CReferenceFrameSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

void ReferenceFrameSubtractionFilterModel::setGrabInitialReference(bool value)
{
    if (!storeValue(m_grabInitialReference, value))
        return;
    emit grabInitialReferenceChanged();
}

void ReferenceFrameSubtractionFilterModel::grabReference()
{
    applyToFilter<CReferenceFrameSubtractionImageFilter>(
        [](CReferenceFrameSubtractionImageFilter& f) { f.GrabReference(); });
}

namespace {

using FilterModelFactory = FilterModel* (*)(const IImageFilterPtr& filter);

// A `TModel` of the filter when it is a `TFilter`, else null.
template <typename TFilter, typename TModel>
FilterModel* ModelIfFilterIs(const IImageFilterPtr& filter)
{
    return As<TFilter>(filter) ? new TModel(nullptr, filter) : nullptr;
}

// Filter class to model class, in the order in which they are tried.
constexpr FilterModelFactory kFilterModelFactories[] = {
    &ModelIfFilterIs<CGainImageFilter, GainFilterModel>,
    &ModelIfFilterIs<COffsetImageFilter, OffsetFilterModel>,
    &ModelIfFilterIs<CPowerImageFilter, PowerFilterModel>,
    &ModelIfFilterIs<CGaussianImageFilter, GaussianFilterModel>,
    &ModelIfFilterIs<CWindowAverageImageFilter, WindowAverageFilterModel>,
    &ModelIfFilterIs<CMedianImageFilter, MedianFilterModel>,
    &ModelIfFilterIs<CFrameAverageImageFilter, FrameAverageFilterModel>,
    &ModelIfFilterIs<CMinContinuousImageFilter, ResetableFilterModel>,
    &ModelIfFilterIs<CMaxContinuousImageFilter, ResetableFilterModel>,
    &ModelIfFilterIs<CMinFrameIntervalImageFilter, MinFrameIntervalFilterModel>,
    &ModelIfFilterIs<CMaxFrameIntervalImageFilter, MaxFrameIntervalFilterModel>,
    &ModelIfFilterIs<CSlidingSubtractionImageFilter, SlidingSubtractionFilterModel>,
    &ModelIfFilterIs<CFileSubtractionImageFilter, FileSubtractionFilterModel>,
    &ModelIfFilterIs<CReferenceFrameSubtractionImageFilter, ReferenceFrameSubtractionFilterModel>,
    &ModelIfFilterIs<CHighSensitivityModeImageFilter, HighSensitivityModeFilterModel>,
};

}  // namespace

FilterModel* CreateFilterModel(IImageFilterPtr filter)
{
    for (FilterModelFactory make : kFilterModelFactories) {
        if (FilterModel* model = make(filter))
            return model;
    }
    return new FilterModel(nullptr, std::move(filter));
}

#include "moc_FilterModels.cpp"
