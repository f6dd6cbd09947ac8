// Fuzz target of the alignment file reader: any bytes as the file's text. Whatever it reads
// must write out as text that reads back to the same record. The text is what the file
// functions read and write, without the disk, whose part is the same for every input.

#include <QByteArray>

#include <cstdlib>
#include <cmath>

#include "FuzzReplayMain.h"
#include "formats/AlignmentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvk::ir::AlignmentData record;
    ReadAlignmentFileText(record, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    zvk::ir::AlignmentData back;
    ReadAlignmentFileText(back, AlignmentFileText(record));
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
