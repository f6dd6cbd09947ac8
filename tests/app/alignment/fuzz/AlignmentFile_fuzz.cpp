// Fuzz target of the alignment file reader: any bytes as the file. Whatever it reads must
// write out as a file that reads back to the same record.

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>

#include "FuzzReplayMain.h"
#include "alignment/AlignmentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input-align.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    zvk::ir::AlignmentData record;
    if (!LoadAlignmentFile(record, path))
        std::abort();
    const QString again = dir.filePath(QStringLiteral("again-align.json"));
    if (!SaveAlignmentFile(record, again))
        std::abort();
    zvk::ir::AlignmentData back;
    if (!LoadAlignmentFile(back, again))
        std::abort();
    // NaN cannot come out of JSON, and an infinity is written as null: a record read back
    // equals the one written, byte for byte, unless a number was infinite.
    bool finite = true;
    for (double v : record.transform)
        finite = finite && std::isfinite(v);
    for (const auto* points : {&record.infraredPoints, &record.visiblePoints})
        for (const auto& p : *points)
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (finite && !(record == back))
        std::abort();
    return 0;
}
