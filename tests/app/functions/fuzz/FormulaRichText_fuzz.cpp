// Fuzz target of the formula editor's rich-text conversions: any bytes as UTF-8 rich text
// through `unchipifyFunction` and `fixLinks`, and as plain text through the chip-id and
// HTML encodings, which must read back to the text.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "functions/FunctionChipImageProvider.h"
#include "functions/FunctionHelper.h"
#include "modules/MeasurementFunctionsModule.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    using M = MeasurementFunctionsModule;
    const QString plain = M::unchipifyFunction(text);
    Check(plain.size() <= text.size());
    const QString fixed = M::fixLinks(text);
    M::unchipifyFunction(fixed);
    FunctionChipImageProvider::chipText(text);

    Check(PercentDecode(PercentEncode(text)) == text);
    const QString expected = text.startsWith(u'\n') ? text.mid(1) : text;
    Check(M::unchipifyFunction(HtmlEncode(text)) == expected);
    return 0;
}
