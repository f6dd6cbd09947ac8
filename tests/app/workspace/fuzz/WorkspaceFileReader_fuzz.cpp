// Fuzz target of the workspace file readers: any bytes as a workspace file, read into
// records and through the tab test. Whatever reads must keep its records consistent: every
// record names a tab that was read, and a damaged file says so.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "workspace/WorkspaceFileReader.h"

#include <QBuffer>
#include <QByteArray>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

template <typename List>
void CheckPlaces(const List& list, int tabs)
{
    for (const auto& record : list)
        Check(record.place.tabIndex >= 0 && record.place.tabIndex < tabs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const WorkspaceFileContent content = WorkspaceFileReader::read(&buffer, "file:///w/ws.qzrwsp", 0);
    Check(content.damaged == !content.problems.isEmpty());
    const int tabs = int(content.tabs.size());
    CheckPlaces(content.files, tabs);
    CheckPlaces(content.cameras, tabs);
    CheckPlaces(content.functionsModules, tabs);
    for (const auto& list : content.analysis)
        CheckPlaces(list, tabs);
    buffer.seek(0);
    const bool hasTab = WorkspaceFileReader::hasAtLeastOneTab(&buffer);
    // The tab test looks only inside the first `tabs`; a tab it sees the reader keeps.
    Check(!hasTab || tabs > 0);
    return 0;
}
