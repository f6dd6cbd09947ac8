// The time alignment model's two flags.

#include "alignment/TimeAlignmentModel.h"

#include "document/DocumentModel.h"

TimeAlignmentModel::TimeAlignmentModel(DocumentModel* document) : QObject(document), m_document(document) {}

bool TimeAlignmentModel::isLive() const
{
    // The QPointer becomes null once the document is destroyed, which then reads as not live.
    return m_document && m_document->isLive();
}

void TimeAlignmentModel::setBusy(bool busy)
{
    // Storing an unchanged value emits no signal.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}
