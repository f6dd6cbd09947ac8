#include "plots/HistogramItemModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"
#include "plots/HistogramModel.h"

#include "zvk/Log.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Resizes `to` only when the length differs, then copies element by element: the record's
// lists stay unshared, so the worker writes them in place without a copy of its own.
template <typename T>
void CopyInto(QList<T>& to, const QList<T>& from)
{
    if (to.size() != from.size())
        to.resize(from.size());
    std::copy(from.cbegin(), from.cend(), to.begin());
}

}  // namespace

HistogramItemModel::HistogramItemModel(QObject* parent)
    : PlotItemModel(parent), m_valuesBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_values))),
      m_countsBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_counts)))
{
}

HistogramItemModel::HistogramItemModel(HistogramModel* model, DocumentModel* document, RoiModel* roi,
    uint16_t numClasses)
    : HistogramItemModel(model)
{
    m_document = document;
    m_roi = roi;
    m_numClasses = numClasses;
    if (document && roi)
        m_record = document->CreateHistogramData(roi->ref(), numClasses);
}

HistogramItemModel::~HistogramItemModel()
{
    // The buffers have no parent: QML must never own them, so the item deletes them.
    delete m_valuesBuffer;
    delete m_countsBuffer;
}

bool HistogramItemModel::acceptsNumClasses(uint16_t numClasses)
{
    if (numClasses > 0)
        return true;
    zvk::logger().WriteLine("A histogram needs at least one class: a class count of 0 is ignored.");
    return false;
}

void HistogramItemModel::setNumClasses(uint16_t numClasses)
{
    if (!acceptsNumClasses(numClasses) || numClasses == m_numClasses)
        return;
    m_numClasses = numClasses;
    emit numClassesChanged();
    if (m_document && m_record)
        m_document->SetHistogramSettings(m_record, numClasses);
}

void HistogramItemModel::Update()
{
    if (!m_record)
        return;
    {
        QMutexLocker lock(&m_record->mutex);
        CopyInto(m_values, m_record->values);
        CopyInto(m_counts, m_record->counts);
    }
    emit updated();
    emit m_valuesBuffer->updated();
    emit m_countsBuffer->updated();
}
