// Fuzz target of the stored-settings reader: any bytes as the text of a workspace record.
// Whatever is accepted must hold only values a pipeline can take (bounds inside the
// recording, finite numbers, a whole scale table or none), and written out again it must
// read back to the same text. The form the dirty state compares takes any bytes too.

#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzReplayMain.h"
#include "document/DocumentSettings.h"

namespace {

constexpr uint32_t kFrames = 40;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckValues(const SDocumentSettings& s)
{
    if (s.hasPlayBounds)
        Check(s.boundStart <= s.boundEnd && s.boundEnd < kFrames);
    Check(std::isfinite(s.zoom) && std::isfinite(s.panX) && std::isfinite(s.panY));
    Check(std::isfinite(s.scaledMin) && std::isfinite(s.scaledMax));
    Check(std::isfinite(s.fusionBlend) && std::isfinite(s.fusionHcfAlpha));
    Check(std::isfinite(s.fusionScaledMin) && std::isfinite(s.fusionScaledMax));
    Check(s.customScale.empty() || s.customScale.size() == SDocumentSettings::kScaleTableSize);
    for (double bound : s.customScale)
        Check(std::isfinite(bound));
    for (const auto* values : {&s.levelAndSpanValues, &s.fusionValues}) {
        Check(values->size() <= zvk::reduce::kIsothermUnitCount);
        for (const SLevelAndSpanValue& v : *values)
            Check(std::isfinite(v.minimum) && std::isfinite(v.maximum));
    }
    const auto& p = s.objectParameters;
    for (float value : {p.emissivity, p.distance, p.reflectedTemp, p.atmosphereTemp, p.extOpticsTemp,
             p.extOpticsTransmission, p.estAtmosphericTransmission, p.relativeHumidity})
        Check(std::isfinite(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The form the dirty state compares takes any bytes, and comparing it again changes nothing.
    const std::string comparable = ComparableDocumentSettings(text);
    Check(ComparableDocumentSettings(comparable) == comparable);
    SDocumentSettings settings;
    zvk::CXMLFile document;
    if (!ReadDocumentSettings(text, kFrames, document, settings))
        return 0;
    CheckValues(settings);

    // What was read writes out as a document that reads back to itself.
    const std::string written = WriteDocumentSettings(settings, {});
    SDocumentSettings again;
    zvk::CXMLFile second;
    Check(ReadDocumentSettings(written, kFrames, second, again));
    CheckValues(again);
    Check(WriteDocumentSettings(again, {}) == written);
    return 0;
}
