#pragma once
// Waiting for a real document's worker, which runs on its own thread.

#include <QObject>

#include "WorkerFixture.h"
#include "document/DocumentModel.h"

namespace zvk::test {

/// Waits until the worker has run everything posted before this call and its answers have
/// reached this thread: the token comes back behind them. Tokens are unique in the program.
inline bool Settle(DocumentModel& document)
{
    static quint64 next = 0;
    const quint64 token = ++next;
    bool seen = false;
    const QMetaObject::Connection connection = QObject::connect(&document, &DocumentModel::syncTokenOut, &document,
        [&](qulonglong value) { seen = seen || value == token; });
    document.syncTokenIn(token);
    const bool ok = WaitUntil([&] { return seen; });
    QObject::disconnect(connection);
    return ok;
}

}  // namespace zvk::test
