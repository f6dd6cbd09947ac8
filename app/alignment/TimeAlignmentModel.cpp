// The time alignment model's two flags.

#include "alignment/TimeAlignmentModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"

bool TimeAlignmentModel::isLive() const
{
    const auto* document = qobject_cast<DocumentModel*>(parent());
    return document && document->worker() && document->worker()->isLive();
}

void TimeAlignmentModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}
