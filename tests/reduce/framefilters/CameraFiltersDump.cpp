// Runs camera frame-header filters over the frames a python encoder wrote and prints what
// they answer, one JSON object a line, for camera_filters_ref.py to check against its own model.
// Reads commands from stdin, one a line; KEY names a filter instance and its record array
// ("R770:a"), created from the registry name before the colon on first use:
//   frame KEY GUID W H VIEW PATH       ParseFrame with VIEW none, u16 or rgb; the records,
//                                      the pixels and the frame bytes afterwards
//   basic KEY GUID W H PATH            ParsePreset, ParseFrameCounter, ParseTime, ParseBasicInfo
//   store KEY GUID W H COUNT INDEX SIZE PATH
//                                      StoreFrame into SIZE bytes; the result and the bytes
//   trigger KEY GUID W H COUNT FIELD PATH
//                                      CheckForTrigger
//   irig KEY - 0 0                     sets the IRIG flag of the Lorvane camera information
//   override KEY - 0 0 VALUE           gives the Norrvik camera information an override value
//   swapbasic KEY - 0 0 PATH           SBasicData::ByteSwap of the 2428 bytes in PATH
//   swapr770 KEY - 0 0 PATH            SR770Header::ByteSwap of the 1148 bytes in PATH
// Floats are printed as the hex of their bits, so the comparison is exact.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/ReduceObject.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

// Reads one command a line, runs it on a filter kept under its key, and writes one line of JSON in
// reply. A key's filter and records live until the program ends, so frame numbers, accumulated
// records and settings made by one command carry over to later commands with the same key. Outputs
// are preset to 0xEE patterns before a call, so the reader can tell a value the filter wrote from
// one it left alone. Bad commands get an error object and the loop goes on.
struct SInstance {
  std::shared_ptr<IFilter> filter;
  CReduceObjectArray records;
};

// Gives two lower-case digits a byte, high half first, in memory order. With n of 0 the pointer is
// not read, so an empty vector's data may be passed.
std::string Hex(const void* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 0xF];
  }
  return s;
}

// Formats the bits as a 32-bit number, so 1.0f is "3f800000" whatever the host's byte order, and
// NaN payloads and negative zero survive. The quotes are part of the result, so callers insert it
// into the JSON as it is.
std::string F(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  char buf[16];
  std::snprintf(buf, sizeof buf, "\"%08x\"", bits);
  return buf;
}

std::string Q(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// An array of twelve values whose positions are the only labels, so a change of order here has to
// be matched by the reader. The small fields are widened to unsigned because a stream would print
// a uint8_t as a character. A time without a zone bias ends in null.
std::string Time(const CDateTime& t) {
  std::ostringstream o;
  o << "[" << t.year() << "," << unsigned{t.month()} << "," << unsigned{t.day()} << "," << t.dayInYear() << ","
    << unsigned{t.hour()} << "," << unsigned{t.minute()} << "," << unsigned{t.second()} << "," << t.millisecond()
    << "," << t.microsecond() << "," << t.clock() << "," << t.timeZoneType() << ","
    << (t.timeZoneBias() ? std::to_string(*t.timeZoneBias()) : std::string("null")) << "]";
  return o.str();
}

// Writes the fields common to all records, then those of the first type in the chain that matches.
// A class derived from one tested earlier would be printed as that earlier one, so a more derived
// type has to be tested first. A record of some other type still prints its common fields.
std::string Record(const std::shared_ptr<IReduceObject>& r) {
  std::ostringstream o;
  o << "{\"kind\":" << Q(r->GetName()) << ",\"stream\":" << r->stream << ",\"preset\":" << unsigned{r->preset}
    << ",\"frame\":" << r->frame << ",\"valid\":" << (r->valid ? 1 : 0);
  if (auto fi = std::dynamic_pointer_cast<CFrameInfoReduceObject>(r)) {
    o << ",\"time\":" << Time(fi->time) << ",\"source\":" << fi->timeSource << ",\"flag\":" << (fi->frameFlag ? 1 : 0)
      << ",\"extra\":[";
    for (int i = 0; i < fi->extra.nValues(); ++i) {
      // GetAt counts the fixed entries first, so the extra ones start at kFixedEntries.
      const auto e = fi->GetAt(CFrameInfoReduceObject::kFixedEntries + i);
      o << (i ? "," : "") << "[" << Q(e.name) << "," << Q(e.value) << "," << Q(e.unit) << "," << Q(e.type) << "]";
    }
    o << "]";
  } else if (auto cy = std::dynamic_pointer_cast<CCyanelFactoryCalReduceObject>(r)) {
    o << ",\"ts\":[" << F(cy->TSTemp0) << "," << F(cy->TSTemp1) << "," << F(cy->TSTemp2) << "]";
  } else if (auto mu = std::dynamic_pointer_cast<CMurrelFrameInfoReduceObject>(r)) {
    // The whole word array is dumped, not just the first headerWordCount words, so stale or stray
    // words show up too. Being raw memory, each word appears in the host's byte order.
    o << ",\"count\":" << mu->headerWordCount << ",\"words\":\"" << Hex(mu->headerWords, sizeof mu->headerWords)
      << "\"";
  } else if (auto lc = std::dynamic_pointer_cast<CLorvaneFactoryCalReduceObject>(r)) {
    o << ",\"camTemp\":" << F(lc->CameraTemp) << ",\"intTime\":" << F(lc->IntTime);
  } else if (auto lf = std::dynamic_pointer_cast<CLorvaneFrameInfoReduceObject>(r)) {
    const auto& x = *lf;
    o << ",\"v\":[" << x.SourceKind << "," << x.TimeStamp << "," << x.FrameCounter << "," << x.NumPresets << ","
      << x.HeaderWord1 << "," << x.HeaderWord2 << "," << x.HeaderWord3 << "," << F(x.DetectorTemp);
    for (float s : x.SensorTemp) o << "," << F(s);
    o << "," << F(x.ClockFrequency) << "," << x.IntegrationTime << "," << F(x.FrameRate);
    // Gathers single-byte fields into a list so that each can be widened and printed as a number.
    for (uint8_t b : {x.HeaderByte1, x.StatusBit0, x.StatusBit2, x.PageIndex, x.StatusBit3, x.Spare, x.HeaderByte2})
      o << "," << unsigned{b};
    o << "," << x.HeaderWord4 << "," << x.LockinPeriod << "," << x.LockinPhase << "," << unsigned{x.LockinMin} << ","
      << unsigned{x.LockinMax} << "," << unsigned{x.SignalNumber};
    for (uint16_t m : x.LockinMeanValue) o << "," << m;
    o << "," << unsigned{x.TimeFlags} << "," << x.DayOfYear << "," << unsigned{x.Hour} << "," << unsigned{x.Minute}
      << "," << unsigned{x.Second} << "," << x.Microsecond << "," << unsigned{x.Year} << "]";
  } else if (auto nf = std::dynamic_pointer_cast<CNorrvikFactoryCalReduceObject>(r)) {
    const auto& n = *nf;
    o << ",\"v\":[" << F(n.nonLinCoeff) << "," << n.nonLinRef << "," << n.offset << "," << F(n.gain) << ","
      << n.nonLinear << "," << n.minCounts << "," << n.maxCounts;
    for (float v : {n.R, n.B, n.F, n.atmAlpha1, n.atmAlpha2, n.atmBeta1, n.atmBeta2, n.atmX, n.hardUpperLimit,
                    n.softUpperLimit, n.softLowerLimit, n.hardLowerLimit, n.extraValue1, n.extraValue2})
      o << "," << F(v);
    o << "]";
  } else if (auto nc = std::dynamic_pointer_cast<CNorrvikCameraInfoReduceObject>(r)) {
    // Both blocks are dumped in full whether or not their flags are set; the flags follow as 0 or
    // 1 for the reader to judge by.
    o << ",\"block\":\"" << Hex(nc->basicData.bytes, sizeof nc->basicData.bytes) << "\",\"whole\":"
      << (nc->basicDataFlag ? 1 : 0) << ",\"prefix\":\"" << Hex(nc->headerBlock, sizeof nc->headerBlock)
      << "\",\"prefixValid\":" << (nc->headerBlockValid ? 1 : 0);
  } else if (auto op = std::dynamic_pointer_cast<CObjectParametersReduceObject>(r)) {
    o << ",\"v\":[" << F(op->emissivity) << "," << F(op->distance) << "," << F(op->reflectedTemp) << ","
      << F(op->atmosphereTemp) << "," << F(op->extOpticsTemp) << "," << F(op->extOpticsTransmission) << ","
      << F(op->estAtmosphericTransmission) << "," << F(op->relativeHumidity) << "," << op->editableFlags << ","
      << F(op->atmosphericTransmission) << "]";
  }
  return o.str() + "}";
}

// A file that cannot be opened yields an empty vector rather than an error, so the command then
// runs over an empty frame. The streambuf iterators take the bytes raw, whitespace included.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The part before the colon picks the filter, and the whole key picks the instance: "R770:a" and
// "R770:b" are two R770 filters with separate records. A key without a colon is used whole as the
// name. The returned reference stays valid as more keys are added, since std::map does not move
// its elements.
SInstance& Instance(std::map<std::string, SInstance>& all, const std::string& key) {
  auto it = all.find(key);
  if (it != all.end()) return it->second;
  SInstance& made = all[key];
  // A name the factory does not know leaves a null filter in the map, so later commands with that
  // key get the same error.
  made.filter = filterFactory()->Create(key.substr(0, key.find(':')));
  return made;
}

// Takes the frame bytes by non-const reference and prints them after the parse, because a filter
// may rewrite the header in place. Any view word other than u16 or rgb leaves the view empty and
// the pixel string blank. The record list is the instance's whole array, including what earlier
// frames left in it.
void Frame(SInstance& in, SGuid type, uint16_t w, uint16_t h, const std::string& viewKind, std::vector<uint8_t>& f) {
  std::vector<uint8_t> pixels;
  TypedImageView view{};
  if (viewKind == "u16" || viewKind == "rgb") {
    const unsigned bytes = viewKind == "u16" ? 2 : 3;
    // Sized for packed rows: a 96 x 2 u16 view takes 384 bytes and an rgb one 576.
    pixels.assign(static_cast<size_t>(w) * h * bytes, 0xEE);
    view = TypedImageView{viewKind == "u16" ? UInt16 : RGB24, pixels.data(), w, h, 1, uint64_t{w} * bytes, 0};
  }
  uint8_t preset = 0xEE;
  const bool ok = in.filter->ParseFrame(f, type, w, h, 0, view, in.records, preset);
  // Booleans stream as 0 and 1, which JSON accepts as numbers.
  std::cout << "{\"ok\":" << ok << ",\"preset\":" << unsigned{preset} << ",\"pixels\":\""
            << Hex(pixels.data(), pixels.size()) << "\",\"after\":\"" << Hex(f.data(), f.size())
            << "\",\"records\":[";
  for (uint32_t i = 0; i < in.records.GetSize(); ++i) std::cout << (i ? "," : "") << Record(in.records.GetAt(i));
  std::cout << "]}\n";
}

// Asks for preset, counter and time singly and then all at once, into separate variables, so that
// the combined answer can be compared with the single ones. All four calls use the same filter, so
// one that numbers its queries itself answers according to this order.
void Basic(SInstance& in, SGuid type, uint16_t w, uint16_t h, std::vector<uint8_t>& f) {
  uint8_t p1 = 0xEE, p2 = 0xEE;
  uint64_t c1 = 0xEEEE, c2 = 0xEEEE;
  CDateTime t1, t2;
  // Each query on its own copy: some normalise the header in place.
  std::vector<uint8_t> a = f, b = f, c = f, d = f;
  const bool okP = in.filter->ParsePreset(a, type, w, h, p1);
  const bool okC = in.filter->ParseFrameCounter(b, type, w, h, c1);
  const bool okT = in.filter->ParseTime(c, type, w, h, t1);
  const bool okB = in.filter->ParseBasicInfo(d, type, w, h, p2, c2, t2);
  std::cout << "{\"preset\":[" << okP << "," << unsigned{p1} << "],\"counter\":[" << okC << "," << c1
            << "],\"time\":[" << okT << "," << Time(t1) << "],\"basic\":[" << okB << "," << unsigned{p2} << "," << c2
            << "," << Time(t2) << "]}\n";
}

}  // namespace

// Runs until stdin ends and returns 0 even if some commands failed; failures are reported only in
// the replies.
int main() {
  std::map<std::string, SInstance> instances;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, key, guid;
    // Every command carries these five fields, with "-" and 0 0 as fillers where they mean
    // nothing, so they can be read before the command is known. Width and height stay 0 if the
    // line is too short.
    unsigned w = 0, h = 0;
    in >> op >> key >> guid >> w >> h;
    SInstance& inst = Instance(instances, key);
    // Checked before the command is looked at, so even the byte-swap commands, which never use the
    // filter, need a key that names a real one.
    if (!inst.filter) {
      std::cout << "{\"error\":\"no filter " << key << "\"}\n";
      continue;
    }
    const SGuid type = CGUID::Parse(guid.c_str());
    // Sizes are cut to 16 bits: 65537 becomes 1.
    const auto W = static_cast<uint16_t>(w), H = static_cast<uint16_t>(h);
    if (op == "frame") {
      std::string view, path;
      in >> view >> path;
      auto f = ReadFile(path);
      Frame(inst, type, W, H, view, f);
    } else if (op == "basic") {
      std::string path;
      in >> path;
      auto f = ReadFile(path);
      Basic(inst, type, W, H, f);
    } else if (op == "store") {
      unsigned count = 0, index = 0, size = 0;
      std::string path;
      in >> count >> index >> size >> path;
      auto f = ReadFile(path);
      // Bytes that StoreFrame does not reach stay 0xEE in the printed result.
      std::vector<uint8_t> dst(size, 0xEE);
      const bool ok = inst.filter->StoreFrame(f, type, W, H, static_cast<uint16_t>(count),
                                              static_cast<uint16_t>(index), dst);
      std::cout << "{\"ok\":" << ok << ",\"dst\":\"" << Hex(dst.data(), dst.size()) << "\"}\n";
    } else if (op == "trigger") {
      unsigned count = 0, field = 0;
      std::string path;
      in >> count >> field >> path;
      auto f = ReadFile(path);
      // Starts as true, with the index at 0xEEEE (61166 in the output), so a filter that returns
      // without setting them is visible in the reply.
      bool triggered = true;
      uint16_t index = 0xEEEE;
      const bool ok = inst.filter->CheckForTrigger(f, type, W, H, static_cast<uint16_t>(count),
                                                   static_cast<uint8_t>(field), triggered, index);
      std::cout << "{\"ok\":" << ok << ",\"triggered\":" << triggered << ",\"index\":" << index << "}\n";
    } else if (op == "irig") {
      // The result is dereferenced at once, so a record must come back even from a new instance's
      // empty array. The flag stays set for later frames under this key, so this command has to
      // come before the frames it should affect.
      inst.records.GetObjectByTypeForStream<CLorvaneCameraInfoReduceObject>(0, -1, true)->UseHeaderClock = true;
      std::cout << "{}\n";
    } else if (op == "override") {
      double value = 0;
      in >> value;
      // Sets the value on the stored record, where it stays for later commands with the same key.
      // A value that does not parse is stored as 0.
      inst.records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(0, -1, true)->overrideValue = value;
      std::cout << "{}\n";
    } else if (op == "swapbasic" || op == "swapr770") {
      std::string path;
      in >> path;
      auto f = ReadFile(path);
      // The size must match exactly, since the copy takes its length from the file: a longer file
      // would overrun the structure and a shorter one would leave part of it unset.
      if (op == "swapbasic" && f.size() == sizeof(SBasicData)) {
        SBasicData b;
        std::memcpy(b.bytes, f.data(), f.size());
        b.ByteSwap();
        std::cout << "{\"bytes\":\"" << Hex(b.bytes, sizeof b.bytes) << "\"}\n";
      } else if (op == "swapr770" && f.size() == sizeof(SR770Header)) {
        // Swaps a local copy, so neither the file nor the instance's records change.
        SR770Header h;
        std::memcpy(h.bytes, f.data(), f.size());
        h.ByteSwap();
        std::cout << "{\"bytes\":\"" << Hex(h.bytes, sizeof h.bytes) << "\"}\n";
      } else {
        // Also the reply when the path cannot be read, since the file then counts as having no
        // bytes.
        std::cout << "{\"error\":\"size\"}\n";
      }
    } else {
      std::cout << "{\"error\":\"unknown op\"}\n";
    }
    // Sends each reply out before the next line is read, so a program that waits for an answer
    // before writing its next command does not hang.
    std::cout.flush();
  }
  return 0;
}
