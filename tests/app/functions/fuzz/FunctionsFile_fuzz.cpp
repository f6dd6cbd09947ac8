// Fuzz target of the functions file's reader: any bytes as a ".qzrfuncs" file. Whatever
// it reads must write back and read again to the same functions, within its limits.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "functions/FunctionsFile.h"

#include <QBuffer>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer input;
    input.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    QList<FunctionMetadata> functions;
    FunctionsFile::read(input, functions);
    Check(functions.size() <= FunctionsFile::kMaxFunctions);
    for (const FunctionMetadata& function : functions)
        Check(function.overrideUnit <= 58 || !function.unitOverridden);

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    Check(FunctionsFile::write(written, functions));
    written.close();
    written.open(QIODevice::ReadOnly);
    QList<FunctionMetadata> again;
    Check(FunctionsFile::read(written, again) && again.size() == functions.size());
    // The override unit counts only where the unit is overridden; a save writes no other.
    for (qsizetype i = 0; i < functions.size(); ++i) {
        const FunctionMetadata& a = functions[i];
        const FunctionMetadata& b = again[i];
        Check(a.name == b.name && a.color == b.color && a.expression == b.expression);
        Check(a.unitOverridden == b.unitOverridden && (!a.unitOverridden || a.overrideUnit == b.overrideUnit));
    }
    return 0;
}
