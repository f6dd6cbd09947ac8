// Runs every bulk family of the Cyanel model through its dispatcher, for bulk_ref.py to
// check against its own model. Reads from stdin (little endian):
//   u32 models, u32 n, u32 mapSize, u32 units; the unit codes (u32 each);
//   per model 19 doubles: driftMode driftGain driftOffset adjustMode adjustGain adjustOffset
//     clipOn lowerWindowEdge upperWindowEdge underflowLimit overflowLimit K1 K2 c0 c1 c2 R B F;
//   the preset map (n bytes), the full-frame map (mapSize bytes), the index list (n u32);
//   the sources, n elements of each type code 0..9.
// Writes, for the models as given and then with every clip switch flipped, for each family in
// dispatcher order, each model (one-model forms), each unit (temperature forms), destination
// code 0..9, source code 0..9, with and then without status: the destination bytes (filled
// with 0xCD before the call) and the n status bytes (0xEE before).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "zvk/reduce/CyaMeasConv.h"

namespace {

using zvk::reduce::CCyaMeasConv;

struct SReader {
  std::vector<unsigned char> data;
  size_t at = 0;
  bool ok = true;
  void take(void* out, size_t bytes) {
    if (data.size() - at < bytes) {
      ok = false;
      std::memset(out, 0, bytes);
      return;
    }
    std::memcpy(out, data.data() + at, bytes);
    at += bytes;
  }
  template <typename T>
  T get() {
    T v;
    take(&v, sizeof v);
    return v;
  }
};

void SetModel(CCyaMeasConv& m, SReader& in) {
  double v[19];
  in.take(v, sizeof v);
  m.driftPar.driftMode = static_cast<int64_t>(v[0]);
  m.driftGain = v[1];
  m.driftOffset = v[2];
  m.adjustPar.adjustMode = static_cast<int16_t>(v[3]);
  m.adjustPar.adjustGain = static_cast<float>(v[4]);
  m.adjustPar.adjustOffset = static_cast<float>(v[5]);
  m.clipOn = v[6] != 0.0;
  m.lowerWindowEdge = v[7];
  m.upperWindowEdge = v[8];
  m.underflowLimit = v[9];
  m.overflowLimit = v[10];
  m.K1 = v[11];
  m.K2 = v[12];
  for (int k = 0; k < 3; ++k) m.radCoeffs[k] = v[13 + k];
  m.calPar.R = static_cast<float>(v[16]);
  m.calPar.B = static_cast<float>(v[17]);
  m.calPar.F = static_cast<float>(v[18]);
}

enum EFamily { ObjSig, Rad, Temp, TempLUT, RadLUT, ObjSigLUT, ObjSigMap, RadMap, TempMap, ObjSigList, RadList,
               TempList, FamilyCount };

bool OneModel(int f) { return f <= ObjSigLUT; }
bool HasUnit(int f) { return f == Temp || f == TempLUT || f == TempMap || f == TempList; }

struct SInputs {
  CCyaMeasConv* models;
  const unsigned char* presetMap;
  const unsigned char* fullMap;
  const unsigned int* idx;
};

void Call(int f, const SInputs& in, CCyaMeasConv& m, zvk::STypedData d, zvk::STypedData s, unsigned char* flags,
          unsigned int n, zvk::ETempType unit) {
  switch (f) {
    case ObjSig: return m.imgToObjectSignal(d, s, flags, n);
    case Rad: return m.imgToRad(d, s, flags, n);
    case Temp: return m.imgToTemp(d, s, flags, n, unit);
    case TempLUT: return m.imgToTempLUT(d, s, flags, n, unit);
    case RadLUT: return m.imgToRadLUT(d, s, flags, n);
    case ObjSigLUT: return m.imgToObjectSignalLUT(d, s, flags, n);
    case ObjSigMap: return CCyaMeasConv::imgToObjectSignal(in.models, d, s, in.presetMap, flags, n);
    case RadMap: return CCyaMeasConv::imgToRad(in.models, d, s, in.presetMap, flags, n);
    case TempMap: return CCyaMeasConv::imgToTemp(in.models, d, s, in.presetMap, flags, n, unit);
    case ObjSigList: return CCyaMeasConv::imgToObjectSignal(in.models, d, s, in.idx, in.fullMap, flags, n);
    case RadList: return CCyaMeasConv::imgToRad(in.models, d, s, in.idx, in.fullMap, flags, n);
    default: return CCyaMeasConv::imgToTemp(in.models, d, s, in.idx, in.fullMap, flags, n, unit);
  }
}

}  // namespace

int main() {
  SReader in;
  unsigned char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) in.data.insert(in.data.end(), buffer, buffer + got);
  const auto modelCount = in.get<uint32_t>();
  const auto n = in.get<uint32_t>();
  const auto mapSize = in.get<uint32_t>();
  const auto unitCount = in.get<uint32_t>();
  if (!in.ok || modelCount == 0 || modelCount > 256 || n > 100000 || mapSize > 1000000 || unitCount > 16) return 2;
  std::vector<uint32_t> units(unitCount);
  in.take(units.data(), unitCount * sizeof(uint32_t));
  auto models = std::make_unique<CCyaMeasConv[]>(modelCount);
  for (uint32_t p = 0; p < modelCount; ++p) SetModel(models[p], in);
  std::vector<unsigned char> presetMap(n), fullMap(mapSize);
  std::vector<unsigned int> idx(n);
  in.take(presetMap.data(), n);
  in.take(fullMap.data(), mapSize);
  in.take(idx.data(), n * sizeof(unsigned int));
  std::vector<unsigned char> sources[10];
  for (uint32_t t = 0; t < 10; ++t) {
    sources[t].resize(size_t{n} * zvk::DataTypeWidth(zvk::EDataType(t)));
    in.take(sources[t].data(), sources[t].size());
  }
  if (!in.ok || in.at != in.data.size()) return 2;
  const SInputs inputs{models.get(), presetMap.data(), fullMap.data(), idx.data()};
  std::vector<unsigned char> dst, flags(n);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      for (uint32_t p = 0; p < modelCount; ++p) models[p].clipOn = !models[p].clipOn;
    for (uint32_t p = 0; p < modelCount; ++p) models[p].updateLUT();
    for (int f = 0; f < FamilyCount; ++f) {
      const uint32_t runs = OneModel(f) ? modelCount : 1;
      const std::vector<uint32_t> unitList = HasUnit(f) ? units : std::vector<uint32_t>{zvk::Kelvin};
      for (uint32_t p = 0; p < runs; ++p)
        for (uint32_t unit : unitList)
          for (uint32_t d = 0; d < 10; ++d)
            for (uint32_t s = 0; s < 10; ++s)
              for (int withStatus = 1; withStatus >= 0; --withStatus) {
                const auto dt = zvk::EDataType(d);
                dst.assign(size_t{n} * zvk::DataTypeWidth(dt), 0xCD);
                flags.assign(n, 0xEE);
                // A copy of the source, so that no call can change what the next one reads.
                std::vector<unsigned char> src = sources[s];
                Call(f, inputs, models[p], {dst.data(), dt}, {src.data(), zvk::EDataType(s)},
                     withStatus ? flags.data() : nullptr, n, zvk::ETempType(unit));
                std::fwrite(dst.data(), 1, dst.size(), stdout);
                std::fwrite(flags.data(), 1, flags.size(), stdout);
              }
    }
  }
  return 0;
}
