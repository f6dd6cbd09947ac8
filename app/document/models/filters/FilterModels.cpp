/*
 * Adds what a plain mirrored value cannot express, a file held as a path but shown as a URL and a
 * reference taken on demand, and picks the model class for a filter. The file setter keeps the
 * base's order: store, signal, then hand a call to the filter through applyToFilter. The choice of
 * class walks a table of factory functions, each testing for one filter class by dynamic cast.
 */
#include "FilterModels.h"
#include "toolkit/DialogPaths.h"

#include <QUrl>

#include <string>

using namespace zvk::ir;

QString FileSubtractionFilterModel::file() const
{
    return m_path.isEmpty() ? QString() : QUrl::fromLocalFile(m_path).toString();
}

void FileSubtractionFilterModel::setFile(const QString& url)
{
    // The comparison is between local paths, so two spellings of a URL that give the same path
    // count as no change.
    const QString path = dialogpaths::localPath(url);
    if (!storeValue(m_path, path))
        return;
    emit fileChanged();
    // The path travels as a QString and becomes UTF-8 only where the filter takes it.
    applyToFilter<CFileSubtractionImageFilter>(
        [path](CFileSubtractionImageFilter& f) { f.setFile(path.toUtf8().toStdString()); });
}

void ReferenceFrameSubtractionFilterModel::setGrabInitialReference(bool value)
{
    if (!storeValue(m_grabInitialReference, value))
        return;
    emit grabInitialReferenceChanged();
}

void ReferenceFrameSubtractionFilterModel::grabReference()
{
    // No stored value guards this, so each call asks for a new reference. With another filter
    // class the cast in applyToFilter fails and nothing happens.
    applyToFilter<CReferenceFrameSubtractionImageFilter>(
        [](CReferenceFrameSubtractionImageFilter& f) { f.GrabReference(); });
}

namespace {

using FilterModelFactory = FilterModel* (*)(const IImageFilterPtr& filter);

// A `TModel` of the filter when it is a `TFilter`, else null.
template <typename TFilter, typename TModel>
FilterModel* ModelIfFilterIs(const IImageFilterPtr& filter)
{
    // The cast also accepts classes derived from TFilter, so a derived class needs its table row
    // before its base's to get its own model. The null parent leaves the model detached.
    return std::dynamic_pointer_cast<TFilter>(filter) ? new TModel(nullptr, filter) : nullptr;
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
        // A null filter fails every cast and so reaches the plain model below.
        if (FilterModel* model = make(filter))
            return model;
    }
    // The factories took the filter by const reference, so it is still intact and can be moved.
    return new FilterModel(nullptr, std::move(filter));
}

#include "moc_FilterModels.cpp"
