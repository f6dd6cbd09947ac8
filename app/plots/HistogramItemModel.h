#pragma once
/// \file
/// One histogram of one ROI of one document: the class centres and counts copied from the
/// record the document's worker fills, shown to QML as two typed buffers.

#include "plots/PlotItemModel.h"
#include "plots/engine/PlotData.h"
#include "toolkit/QtTypedBuffer.h"

#include <QList>

#include <cstdint>

class DocumentModel;
class HistogramModel;
class RoiModel;

/// The histogram of one ROI of one document. It owns its share of the worker's record and
/// copies the record's centres and counts under the record's mutex in `Update()`. GUI
/// thread only.
class HistogramItemModel : public PlotItemModel {
    Q_OBJECT
    Q_PROPERTY(uint16_t numClasses READ numClasses WRITE setNumClasses NOTIFY numClassesChanged)
    Q_PROPERTY(QtTypedBuffer* values READ values NOTIFY updated)
    Q_PROPERTY(QtTypedBuffer* counts READ counts NOTIFY updated)

public:
    /// An item without document, ROI or record, for the QML type registration.
    explicit HistogramItemModel(QObject* parent = nullptr);
    /// Creates the record through the document, which hands it to its worker to be
    /// computed at once. `model` owns the item.
    HistogramItemModel(HistogramModel* model, DocumentModel* document, RoiModel* roi, uint16_t numClasses);
    ~HistogramItemModel() override;

    uint16_t numClasses() const { return m_numClasses; }
    /// A different count is stored and posted to the worker, which recomputes the record;
    /// 0 is refused (logged), since a histogram needs a class. An item without a record
    /// only stores it.
    void setNumClasses(uint16_t numClasses);
    /// False, logged, for 0: a histogram needs a class.
    static bool acceptsNumClasses(uint16_t numClasses);
    QtTypedBuffer* values() const { return m_valuesBuffer; }
    QtTypedBuffer* counts() const { return m_countsBuffer; }
    /// The item's copies: the class centres and the class counts.
    const QList<float>& valueList() const { return m_values; }
    const QList<uint32_t>& countList() const { return m_counts; }

    HistogramDataPtr ref() const { return m_record; }
    /// Copies the record's lists under its mutex and announces them.
    void Update();

signals:
    void numClassesChanged();
    void updated();

private:
    HistogramDataPtr m_record;
    uint16_t m_numClasses = 0;
    QList<float> m_values;
    QList<uint32_t> m_counts;
    QtTypedBuffer* m_valuesBuffer = nullptr;
    QtTypedBuffer* m_countsBuffer = nullptr;
};
