// The K415 filter: IR frames through a working copy of their VFF basic data, JPEG-LS IR
// frames through CharLS, video frames through the YUV, BGR and JPEG conversions.

#include "zvk/reduce/K415Filter.h"

#include "framefilters/FrameFilterSupport.h"
#include "../r770/R770Support.h"
#include "K415Frame.h"
#include "zvk/Jpeg.h"
#include "zvk/JpegLs.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/YUVToRGB.h"

namespace zvk::reduce {

namespace {

using priv::EK415Group;

// The position in this table is the field number: AddTriggerItems pairs entry k with set[k],
// GetTriggerFields hands the names out in this order, and CheckForTrigger takes the same number as
// its field. Reordering the names alone would attach them to the wrong flags.
constexpr const char* kTriggerNames[CK415Filter::kTriggerFields] = {"DigitalIn1", "DigitalIn2", "Mark",
                                                                     "MarkStart", "MarkStop"};

// Adds an item for every field, unset ones included, so a reader of the extra data can tell "not
// triggered" from "no trigger data", where the caller adds nothing.
void AddTriggerItems(CFrameInfoExtra& extra, const bool (&set)[CK415Filter::kTriggerFields]) {
  for (int k = 0; k < CK415Filter::kTriggerFields; ++k) extra.Add(kTriggerNames[k], priv::FlagText(set[k]), "", "bool");
}

// The working copy of a frame's basic data, for the queries; false when the frame does not
// hold its block and basic data.
bool QueryCopy(std::span<const uint8_t> frame, uint64_t at, SBasicData& copy) {
  // Neither call checks that the block's own 100 bytes lie in the frame, so pass only a position
  // that FindIRBlock reported as found. The tags go first because the offset and size WorkingCopy
  // follows mean basic data only when the first index entry has type 0x20.
  return priv::VffTagsValid(frame, at) && priv::WorkingCopy(frame, at, copy);
}

// Converts a frame of bottom-up BGR rows into top-down RGB rows.
void BgrIntoRgb(const TypedImageView& view, const uint8_t* src, uint16_t width, uint16_t height) {
  // Rows are taken as packed on both sides, with no padding. For width 2 and height 3 a row is 6
  // bytes, and output row 0 is read from source offset 12, the last stored row.
  const uint64_t row = uint64_t{width} * 3;
  auto* dst = static_cast<uint8_t*>(view.data);
  for (uint64_t r = 0; r < height; ++r) {
    const uint8_t* s = src + (height - 1 - r) * row;
    uint8_t* d = dst + r * row;
    for (uint64_t x = 0; x < row; x += 3) {
      d[x] = s[x + 2];
      d[x + 1] = s[x + 1];
      d[x + 2] = s[x];
    }
  }
}

// The JPEG-LS code stream decoded into the view: one component of 9 to 16 bits and the
// frame's extents, as the IR pixels are; false for anything else or a decoder failure.
bool DecodeIR(std::span<const uint8_t> stream, const TypedImageView& view, uint16_t width, uint16_t height) {
  SJpegLsHeader header;
  if (!ReadJpegLsHeader(stream, header)) return false;
  // The extents must match exactly because the output size below comes from the caller's width and
  // height, not from the stream. Samples of 9 to 16 bits take two bytes each, which is what the
  // UInt16 view holds; 8-bit streams are refused.
  if (header.width != width || header.height != height || header.components != 1 || header.bitsPerSample < 9 ||
      header.bitsPerSample > 16)
    return false;
  return DecodeJpegLs(stream, header, view.data, uint64_t{width} * height * 2);
}

}  // namespace

bool CK415Filter::Register() {
  // A new pixel type needs an entry here, a RegisterPixelType call below and a case in
  // priv::GroupOf; without the last, ParseFrame returns false for it.
  CFilterFactory::Register<CK415Filter>("K415", {guidK415F7M0, guidK415FNM0, guidK415GIGE, guidK415GIGEFlip,
                                                 guidK415UYVY, guidK415YUY2, guidK415BGR8, guidMJLSIR,
                                                 guidMJLSIRNoTime, guidMJPG});
  // The generic formats come first, then the K415 types that name them as parent. The data type is
  // what ParseFrame delivers, not the stored layout: the YUV types have 2 bytes per pixel but come
  // out as RGB24.
  RegisterPixelType(guidF7M0, "F7M0", 2, UInt16, pixelGrayscale);
  RegisterPixelType(guidF7M2, "F7M2", 2, UInt16, pixelGrayscale);
  RegisterPixelType(guidF7M3, "F7M3", 2, RGB24, pixelRoot);
  RegisterPixelType(guidUYVY, "UYVY", 2, RGB24, pixelRoot);
  RegisterPixelType(guidYUY2, "YUY2", 2, RGB24, pixelRoot);
  RegisterPixelType(guidY800, "Y800", 2, RGB24, pixelRoot);
  RegisterPixelType(guidBGR8, "BGR8", 3, RGB24, pixelRoot);
  RegisterPixelType(guidK415F7M0, "K415 IR (F7M0)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidK415FNM0, "K415 IR (FNM0)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidK415GIGE, "K415 IR (GigE)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidK415GIGEFlip, "K415 IR (GigE, Flipped)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidK415UYVY, "K415 YUV (UYVY)", 2, RGB24, guidUYVY);
  RegisterPixelType(guidK415YUY2, "K415 YUV (YUY2)", 2, RGB24, guidYUY2);
  RegisterPixelType(guidK415BGR8, "K415 BGR (24-bit)", 3, RGB24, guidBGR8);
  RegisterPixelType(guidMJLSIR, "W2Q IR (MJLS)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidMJLSIRNoTime, "W2Q IR (MJLS, No Time)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidMJPG, "W2Q Screen (MJPG)", 3, RGB24, pixelRoot);
  return true;
}

// JPEG-LS frames also yield IR pixels, but only through the decoder in ParseFrame. GetPixels gives
// a view onto the frame itself, so only uncompressed IR qualifies.
bool CK415Filter::HasPixels(SGuid t) { return priv::GroupOf(t) == EK415Group::UncompressedIR; }

bool CK415Filter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                            TypedImageView& view) {
  return HasPixels(t) && priv::RawImageView(frame, width, height, view);
}

bool CK415Filter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return true;
}

bool CK415Filter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                            CDateTime& time) {
  SBasicData copy;
  if (t == guidK415F7M0 || t == guidK415FNM0) {
    // The search is for a plain block only, so a frame of these two types whose block follows a
    // stream prefix gives false here, while ParseBasicInfo accepts it and uses the current time.
    const auto block = priv::FindIRBlock(frame, width, height, true);
    if (!block.found || !QueryCopy(frame, block.at, copy)) return false;
    time = R770HeaderTime(priv::HeaderOf(copy));
    return true;
  }
  if (priv::GroupOf(t) == EK415Group::JpegLsIR) {
    uint64_t streamBytes = 0;
    const auto block = priv::FindJpegLsBlock(frame, streamBytes);
    if (!block.found || !priv::WorkingCopy(frame, block.at, copy)) return false;
    // The block must be valid for both JPEG-LS types, even though the one without time then
    // ignores its header and takes the clock.
    time = t == guidMJLSIR ? R770HeaderTime(priv::HeaderOf(copy)) : CDateTime::Now();
    return true;
  }
  time = CDateTime::Now();
  return true;
}

bool CK415Filter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                    uint64_t& counter) {
  // Types outside uncompressed IR take the filter's own running count, without looking at the
  // frame.
  if (priv::GroupOf(t) != EK415Group::UncompressedIR) {
    counter = m_frameCounter;
    return true;
  }
  const auto block = priv::FindIRBlock(frame, width, height, false);
  if (!block.found) return false;
  if (block.prefixed) {
    // The prefix ends where the block starts, so its first byte is the one right after the image.
    // For 640 x 480 that is offset 614400, and the counter is the big-endian word at 614412; bytes
    // 01 02 give 258. Being 16 bits, it wraps after 65535.
    counter = priv::Be16(frame.data() + block.at - priv::kPrefixBytes + 12);
    return true;
  }
  SBasicData copy;
  if (!QueryCopy(frame, block.at, copy)) return false;
  counter = priv::Le16(copy.bytes + 24);
  return true;
}

bool CK415Filter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                 uint8_t& preset, uint64_t& counter, CDateTime& time) {
  const EK415Group group = priv::GroupOf(t);
  SBasicData copy;
  if (group == EK415Group::UncompressedIR) {
    const auto block = priv::FindIRBlock(frame, width, height, false);
    if (!block.found) return false;
    // A prefixed block is not opened here: the counter comes from the prefix and the time from the
    // clock. A plain block supplies both from its basic data, so that one must pass the tag check
    // and the copy.
    if (block.prefixed) {
      counter = priv::Be16(frame.data() + block.at - priv::kPrefixBytes + 12);
      time = CDateTime::Now();
    } else {
      if (!QueryCopy(frame, block.at, copy)) return false;
      counter = priv::Le16(copy.bytes + 24);
      time = R770HeaderTime(priv::HeaderOf(copy));
    }
    preset = 0;
    return true;
  }
  if (group == EK415Group::JpegLsIR) {
    uint64_t streamBytes = 0;
    const auto block = priv::FindJpegLsBlock(frame, streamBytes);
    if (!block.found || !priv::WorkingCopy(frame, block.at, copy)) return false;
    time = t == guidMJLSIR ? R770HeaderTime(priv::HeaderOf(copy)) : CDateTime::Now();
  } else {
    time = CDateTime::Now();
  }
  preset = 0;
  counter = m_frameCounter;
  return true;
}

bool CK415Filter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                             uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  const EK415Group group = priv::GroupOf(t);
  const bool wants = priv::WantsPixels(view);
  if (group == EK415Group::UncompressedIR || group == EK415Group::JpegLsIR) {
    if (view.type != UInt16 && view.type != InvalidDataType) return false;
    // The IR decoder and copy write rows without gaps, so the stride must be 0 or exactly width *
    // 2; for width 640 that is 1280.
    if (wants && (!priv::ViewFits(view, UInt16, width, height, 2) ||
                  (view.rowStride != 0 && view.rowStride != uint64_t{width} * 2)))
      return false;
    priv::SK415Block block;
    uint64_t streamBytes = 0;
    if (group == EK415Group::UncompressedIR) {
      block = priv::FindIRBlock(frame, width, height, false);
      // Unlike the queries, this checks the tags of prefixed blocks too, because the basic data is
      // mapped into the records in both cases.
      if (!block.found || !priv::VffTagsValid(frame, block.at)) return false;
    } else {
      block = priv::FindJpegLsBlock(frame, streamBytes);
      if (!block.found) return false;
    }
    SBasicData copy;
    if (!priv::WorkingCopy(frame, block.at, copy)) return false;
    // Pixels before any record: a code stream that fails to decode leaves the records alone.
    if (wants && group == EK415Group::JpegLsIR &&
        !DecodeIR(frame.subspan(4, static_cast<size_t>(streamBytes)), view, width, height))
      return false;

    preset = 0;
    const priv::SR770Records r(records, stream);
    // The camera record's override replaces the float at 1116 in the working copy, for JPEG-LS
    // frames only. It has to happen before MapR770Header so that the mapped values see it.
    if (group == EK415Group::JpegLsIR && r.camera && r.camera->overrideValue) {
      const float fusion = static_cast<float>(*r.camera->overrideValue);
      std::memcpy(copy.bytes + 1116, &fusion, 4);
    }
    // The basic data is made to agree with the height of the frame being parsed: 240 rows store
    // 240 at offset 4 and the last row, 239, at offset 16. The frame's own bytes stay untouched.
    priv::PutLe16(copy.bytes + 4, height);
    priv::PutLe16(copy.bytes + 16, static_cast<uint16_t>(height - 1));
    MapR770Header(copy.bytes, r.parameters.get(), r.calibration.get());
    const SR770Header header = priv::HeaderOf(copy);
    bool triggers[kTriggerFields] = {};
    const uint8_t* prefix = block.prefixed ? frame.data() + block.at - priv::kPrefixBytes : nullptr;
    if (prefix != nullptr) {
      // The trigger words of the stored block say what the prefix said.
      uint16_t flags = 0x8000;
      uint32_t marked = 0;
      // Either mark byte can set a bit, and the results are combined. With prefix[2] = 2 and
      // prefix[3] = 4 the flags become 0x8031: valid bit, mark, start and stop. Bit 15 is set from
      // the outset because WordTriggers rejects a word without it.
      for (uint8_t marks : {prefix[2], prefix[3]}) {
        if (marks & 7) {
          flags |= 0x01;
          marked = 1;
        }
        if (marks & 2) flags |= 0x10;
        if (marks & 4) flags |= 0x20;
      }
      // These words are written after the header was mapped and copied, so they reach only the
      // camera block filled below, not `header`.
      priv::PutLe32(copy.bytes + 960, 1);
      priv::PutLe16(copy.bytes + 964, flags);
      priv::PutLe32(copy.bytes + 968, marked);
    }
    if (auto& info = r.info) {
      info->preset = 0;
      info->frameFlag = priv::Le16(copy.bytes + 1130) == 0;
      info->extra.Clear();
      if (prefix != nullptr) {
        priv::PrefixTriggers(prefix, triggers);
        AddTriggerItems(info->extra, triggers);
        info->frame = priv::Be16(prefix + 12);
        info->time = CDateTime::Now();
        info->timeSource = TIME_SOURCE_PC;
      } else {
        // When bit 15 of the word is clear the extra data stays empty rather than listing five
        // false flags.
        if (priv::WordTriggers(header.U16(964), triggers)) AddTriggerItems(info->extra, triggers);
        const bool noTime = t == guidMJLSIRNoTime;
        // JPEG-LS frames are numbered by the filter's own count, read here before Advance() is
        // called; plain IR blocks carry their number at offset 24.
        info->frame = group == EK415Group::JpegLsIR ? m_frameCounter : header.U16(24);
        info->time = noTime ? CDateTime::Now() : R770HeaderTime(header);
        info->timeSource = noTime ? TIME_SOURCE_PC : TIME_SOURCE_CAMERA;
      }
    }
    if (r.camera) FillNorrvikCameraBlock(*r.camera, copy.bytes, true, prefix);
    // Every failure return lies above this call, so a rejected frame does not advance the filter.
    Advance();
    if (wants && group == EK415Group::UncompressedIR) {
      // The pixel byte order comes from the second index entry of the block in the frame, not from
      // the working copy, which holds only the basic data. It is independent of the basic data's
      // own byte order.
      const bool swap = priv::Le16(frame.data() + block.at + 98) == 1;
      CopyIRPixels(static_cast<uint16_t*>(view.data), frame.data(), uint64_t{width} * height, swap,
                   t == guidK415GIGEFlip);
    }
    return true;
  }
  if (group == EK415Group::None) return false;

  // Video.
  if (view.type != RGB24 && view.type != InvalidDataType) return false;
  if (wants) {
    // Bytes per source pixel, for checking the frame's length: 3 for BGR, 2 for both YUV layouts.
    const unsigned source = group == EK415Group::Bgr ? 3 : 2;
    // The JPEG decoder writes packed rows; the other conversions read width x height pixels.
    const bool fits = group == EK415Group::Mjpg ? priv::ViewFits(view, RGB24, width, height, 3) &&
                                                      priv::RowPitch(view, uint64_t{width} * 3) == uint64_t{width} * 3
                                                : priv::VideoFits(frame, view, width, height, source);
    if (!fits) return false;
    // Decoding can fail, so it runs before the records are invalidated and stamped; a bad JPEG
    // leaves them as they were. The other conversions report no failure and run at the end.
    if (group == EK415Group::Mjpg &&
        !JpegDecode(view.data, priv::RowPitch(view, uint64_t{width} * 3) * height, frame.data(), frame.size()))
      return false;
  }
  preset = 0;
  priv::InvalidateNorrvikRecords(records, stream, false);
  if (auto info = records.GetFrameInfoForStream(stream, 0, true)) priv::StampHeaderlessFrame(*info, m_frameCounter, true);
  Advance();
  if (wants) {
    switch (group) {
      case EK415Group::Uyvy:
        priv::ConvertUYVYInto(view, frame.data(), width, height);
        break;
      case EK415Group::Yuy2:
        YUVToRGB(view.data, frame.data(), static_cast<int32_t>(uint32_t{width} * height), false);
        break;
      case EK415Group::Bgr:
        BgrIntoRgb(view, frame.data(), width, height);
        break;
      // MJPG ends up here: its pixels were already written by the decoder above.
      default:
        break;
    }
  }
  return true;
}

bool CK415Filter::CheckForTrigger(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height, uint16_t,
                                  uint8_t field, bool& triggered, uint16_t& index) {
  triggered = false;
  index = 0;
  const EK415Group group = priv::GroupOf(t);
  bool set[kTriggerFields] = {};
  SBasicData copy;
  if (group == EK415Group::UncompressedIR) {
    // A frame too short for the image plus 64 bytes is an error. One that is long enough but has
    // no block is a valid frame without a trigger, so the next test returns true. For 640 x 480
    // the limit is 614464 bytes.
    if (!priv::Holds(frame, 0, uint64_t{width} * height * 2 + 64)) return false;
    const auto block = priv::FindIRBlock(frame, width, height, false);
    if (!block.found) return true;
    if (block.prefixed) {
      priv::PrefixTriggers(frame.data() + block.at - priv::kPrefixBytes, set);
    } else {
      if (!QueryCopy(frame, block.at, copy)) return false;
      // The result can be ignored: with bit 15 clear, `set` keeps its initial false values and no
      // field reads as triggered.
      priv::WordTriggers(priv::Le16(copy.bytes + 964), set);
    }
  } else if (group == EK415Group::JpegLsIR) {
    uint64_t streamBytes = 0;
    const auto block = priv::FindJpegLsBlock(frame, streamBytes);
    if (!block.found || !priv::WorkingCopy(frame, block.at, copy)) return false;
    priv::WordTriggers(priv::Le16(copy.bytes + 964), set);
  } else {
    return false;
  }
  // An unknown field number is not an error; it reports no trigger.
  if (field < kTriggerFields) triggered = set[field];
  return true;
}

bool CK415Filter::StoreFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height, uint16_t count,
                             uint16_t index, std::span<uint8_t> destination) {
  uint64_t tailAt = 0;
  if (!ExtractR770Subframe(frame, width, height, count, index, destination, tailAt)) return false;
  // Only a real split of these three types needs its tail looked at; everything else is finished
  // once the subframe is extracted.
  if (count <= 1 || !(t == guidK415F7M0 || t == guidK415GIGE || t == guidK415GIGEFlip)) return true;
  const std::span<const uint8_t> tail = std::span<const uint8_t>(destination).subspan(static_cast<size_t>(tailAt));
  if (priv::VffMagicAt(tail, priv::kPrefixBytes)) {
    uint8_t* prefix = destination.data() + tailAt;
    const uint32_t n = priv::Be16(prefix + 12);
    // Each subframe gets its own number, with the index in the low bits: n = 5 gives 10 and 11 for
    // count 2, and 20 to 23 for count 4. Other counts keep n. The OR relies on index being below
    // count. Only the low 16 bits are stored, so n = 40000 with count 2 and index 1 becomes 14465.
    const uint32_t stored = count == 2 ? (n * 2) | index : count == 4 ? (n * 4) | index : n;
    priv::PutBe16(prefix + 12, static_cast<uint16_t>(stored));
    return true;
  }
  // Without a prefix the tail must begin with the block itself, which is kept as copied. A false
  // result here comes after the destination has been written.
  return tail.size() >= 4 && std::memcmp(tail.data(), "VFF\0", 4) == 0;
}

// Lists the types whose time is read from the frame's header. ParseTime also succeeds for other
// types, but then returns the current time.
bool CK415Filter::HasTime(SGuid t) { return t == guidK415F7M0 || t == guidK415FNM0 || t == guidMJLSIR; }

// For all other types ParseFrameCounter returns the filter's own count, not a number from the
// frame.
bool CK415Filter::HasFrameCounter(SGuid t) { return priv::GroupOf(t) == EK415Group::UncompressedIR; }

bool CK415Filter::GetTriggerFields(SGuid t, std::vector<std::string>& fields) {
  fields.clear();
  const EK415Group group = priv::GroupOf(t);
  if (group == EK415Group::UncompressedIR || group == EK415Group::JpegLsIR)
    fields.assign(std::begin(kTriggerNames), std::end(kTriggerNames));
  // Types without trigger data are a success with an empty list.
  return true;
}

bool CK415Filter::HasVariableFrameSize(SGuid t) {
  // These are the compressed types, whose length depends on the content and not just on width and
  // height.
  return priv::GroupOf(t) == EK415Group::JpegLsIR || t == guidMJPG;
}

}  // namespace zvk::reduce
