// Fuzz target of the user-calibration converter: the input, loaded as a calibration file
// when it is one (else a built three-page calibration), and read again as a script of
// changes to the pages and the recording (present presets, image size, transmission,
// emissivity, orders and coefficients, table columns of any length, order or NaN, background
// kinds and images of any size) and of set-ups, pushes, pops and conversions in any order,
// with maps of any byte. Nothing may crash, hang or read out of bounds. Under libFuzzer the
// engine calls LLVMFuzzerTestOneInput; otherwise the replay main feeds it the seeds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzReplayMain.h"
#include "UserCalRecording.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/UserConverter.h"

namespace {

using namespace zvk;

// The input as a stream of values; zeros once it is used up.
class CScript {
 public:
  CScript(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_pos >= m_size; }
  uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  template <typename T>
  T value() {
    T v{};
    unsigned char bytes[sizeof(T)] = {};
    for (auto& b : bytes) b = byte();
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

std::vector<double> Doubles(CScript& s, size_t n) {
  std::vector<double> v(n);
  for (auto& x : v) x = s.byte() < 200 ? s.byte() * 0.5 - 20.0 : s.value<double>();
  return v;
}

void ChangePage(CScript& s, CKeloFile& file) {
  if (file.pageCount() == 0) return;
  const int p = s.byte() % static_cast<int>(file.pageCount());
  auto page = file.page(static_cast<size_t>(p));
  switch (s.byte() % 6) {
    case 0: {
      const int order = static_cast<int>(s.byte() % 12) - 4;
      const auto c = Doubles(s, 8);
      file.SetOverrideCoefficients(p, order, c.data(), s.byte() % 2 == 0);
      break;
    }
    case 1: {
      const int order = static_cast<int>(s.byte() % 10) - 3;
      const auto c = Doubles(s, 8);
      file.SetOverrideTempCoefficients(p, order, c.data(), s.byte() % 2 == 0);
      break;
    }
    case 2: {
      // Columns as a loader trusts them: any length, order or value.
      const size_t n = s.byte() % 8;
      const_cast<std::vector<double>&>(page->lookupRadiance) = Doubles(s, n);
      const_cast<std::vector<double>&>(page->lookupTemperature) = Doubles(s, s.byte() % 2 ? n : s.byte() % 8);
      break;
    }
    case 3:
      file.SetBackgroundType(p, static_cast<CKeloFile::EBackgroundType>(s.byte() % 5));
      file.SetBackgroundValue(p, s.value<double>());
      break;
    case 4: {
      const unsigned w = s.byte() % 10, h = s.byte() % 10;
      auto image = AllocTypedBuffer(s.byte() % 2 ? UInt16 : Flt32, w * h);
      const size_t bytes = static_cast<size_t>(image->size()) * (image->type() == UInt16 ? 2 : 4);
      if (bytes > 0) std::memset(image->uint8(), s.byte(), bytes);
      file.AddBackgroundFile(p, w, h, image);
      break;
    }
    case 5:
      page->SetManualRange(s.value<float>(), s.value<float>(), s.value<float>(), s.value<float>(),
                           s.value<float>(), s.value<float>());
      break;
  }
}

void Convert(CScript& s, reduce::CUserConverter& c, unsigned pixels) {
  std::vector<uint16_t> src(pixels);
  for (auto& v : src) v = s.value<uint16_t>();
  std::vector<uint8_t> map(pixels);
  for (auto& v : map) v = s.byte();
  // Listed positions lie in the frame, as the caller guarantees.
  std::vector<uint32_t> idx(pixels ? s.byte() % 16 : 0);
  for (auto& v : idx) v = s.value<uint32_t>() % pixels;
  // Room for the frame, the list and a counts range of 256.
  std::vector<double> out(pixels + 256);
  std::vector<unsigned char> status(pixels + 256);
  const STypedData in{src.data(), UInt16};
  const STypedData dst{out.data(), s.byte() % 2 ? Flt64 : Flt32};
  const unsigned n = static_cast<unsigned>(idx.size());
  switch (s.byte() % 6) {
    case 0: c.BaseToOutput(in, dst, status.data(), pixels); break;
    case 1: c.BaseToOutput(in, map.data(), dst, status.data(), pixels); break;
    case 2: c.BaseToOutput(in, idx.data(), n, dst, nullptr); break;
    case 3: c.BaseToOutput(in, map.data(), idx.data(), n, dst, status.data()); break;
    case 4: {
      std::vector<float> table(256);
      const unsigned short first = s.byte();
      c.SignalToOutput(first, static_cast<unsigned short>(first + s.byte()), table.data(), status.data(), s.byte());
      break;
    }
    case 5: {
      float v = 0.0f, base = 0.0f;
      unsigned short counts = 0;
      unsigned char st = 0;
      const float x = s.value<float>();
      const unsigned char preset = s.byte();
      c.SignalToOutput(s.value<uint16_t>(), v, st, preset);
      c.BaseToOutput(x, v, st, preset);
      c.OutputToSignal(x, counts, st, preset);
      c.OutputToBase(x, base, st, preset);
      c.GuessPresetFromOutput(x);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reduce::CReduceObjectArray objs;
  auto info = objs.GetSourceInfo(true);
  auto params = objs.GetObjectParameters(true);
  auto record = std::make_shared<reduce::CKeloReduceObject>();
  CMemFile input;
  if (size > 0) input.Write(data, static_cast<uint32_t>(size));
  input.SeekToBegin();
  if (!record->cal.Load(&input, 0)) {
    // The built calibration integrates its band curves when made: made once, copied after.
    static const std::shared_ptr<reduce::CKeloReduceObject> built = test::UserCalRecord(test::EUserModel::Lookup, 3);
    record = std::make_shared<reduce::CKeloReduceObject>();
    record->cal = built->cal;
  }
  record->valid = true;
  objs.Add(record);

  CScript s(data, size);
  reduce::CUserConverter c;
  const EUnit base = s.byte() % 4 == 0 ? RADIANCE_USER : COUNTS;
  const EUnit unit = s.byte() % 2 ? TEMPERATURE_USER : RADIANCE_USER;
  info->imageWidth = s.byte() % 12;
  info->imageHeight = s.byte() % 12;
  // Each set-up or pushed parameter set makes the next conversion build its presets' tables
  // again, 65,536 entries each (milliseconds under the sanitizers), over code the first
  // builds have already run: the script ends once every preset's table could have been
  // built twice, so that an input pays for the states it reaches rather than for the same
  // tables over and over.
  constexpr uint64_t kMostTableBuilds = 2 * 8;
  for (int step = 0; step < 64 && !s.done() && c.tableBuilds() < kMostTableBuilds; ++step) {
    const unsigned pixels = static_cast<unsigned>(info->imageWidth) * info->imageHeight;
    switch (s.byte() % 9) {
      case 0: {
        const uint8_t mask = s.byte();
        for (int p = 0; p < 8; ++p) info->presets[p].available = (mask >> p) & 1;
        if (s.byte() % 4 == 0) {
          info->imageWidth = s.byte() % 12;
          info->imageHeight = s.byte() % 12;
        }
        break;
      }
      case 1:
        params->estAtmosphericTransmission = s.value<float>();
        params->emissivity = s.value<float>();
        break;
      case 2: ChangePage(s, record->cal); break;
      case 3: c.Init(base, Celsius, objs, unit, static_cast<ETempType>(s.byte() % 6), 0); break;
      case 4: {
        bool presets[8];
        const uint8_t mask = s.byte();
        for (int p = 0; p < 8; ++p) presets[p] = (mask >> p) & 1;
        c.Update(objs, presets, static_cast<unsigned char>(s.byte() % 10), 0);
        break;
      }
      case 5: {
        reduce::CObjectParametersReduceObject roi;
        roi.estAtmosphericTransmission = s.value<float>();
        roi.emissivity = s.value<float>();
        c.PushObjectParameters(&roi);
        break;
      }
      case 6: c.PopObjectParameters(); break;
      case 7:
      case 8: Convert(s, c, pixels); break;
    }
  }
  return 0;
}
