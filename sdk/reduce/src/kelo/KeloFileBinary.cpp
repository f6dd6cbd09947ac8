// The binary Kelo calibration: a header and nine sections, each later section present only
// while bytes remain before it. Every count is checked against the bytes that remain
// before anything is allocated for it, and a stream that ends inside a section fails.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KeloBinaryFields.h"
#include "KeloBinaryLayout.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

using kelo::CReader;
using kelo::CWriter;

namespace {

// Whether a stored image holds exactly one element of its type per pixel; logs when not.
bool ImageSizeMatches(uint32_t width, uint32_t height, uint64_t elements, uint64_t bytes, uint64_t elementBytes) {
  // Both tests must hold. The width is widened first because a 32-bit product would wrap: 65536 x
  // 65536 would come out as 0 and match an empty image. The second test catches a byte count that
  // is no whole number of elements: 7 bytes of a 2-byte type give 3 elements, and 3 * 2 is 6, not
  // 7.
  if (uint64_t(width) * height == elements && elements * elementBytes == bytes) return true;
  logger().WriteLine(Format("{}: Skipped a background image of {} x {} pixels holding {} bytes.",
                            kelo::kBinaryLoadContext, width, height, bytes));
  return false;
}

}  // namespace

// Groups the section readers and writers as static functions of a nested type, which gives them
// the access to CKeloFile that a member has. Each reader takes its fields in exactly the order its
// writer puts them. The stream holds no field names or section lengths, so a change to one side
// shifts everything after it unless the other side changes too.
struct CKeloFile::SBinaryForm {
  using PagePtr = std::shared_ptr<SCalPage>;
  using PointPtr = std::shared_ptr<SCalPoint>;

  // Reads the part of a point that sections 0 and 2 have in common. The caller sets m_enabled and
  // adds the point to the page, since the stream marks a point as enabled only by the section it
  // sits in.
  static PointPtr NewPoint(const PagePtr& page, CReader& r) {
    // The page owns its points through shared pointers, so the point refers back weakly. A strong
    // reference here would form a cycle and neither would ever be freed.
    auto point = std::make_shared<SCalPoint>(std::weak_ptr<SCalPage>(page));
    point->m_temperature = r.Double();
    point->m_emissivity = r.Double();
    point->m_area = r.Double();
    point->m_distance = r.Double();
    point->m_measurement = r.Double();
    r.Bool();  // always written 1; carries nothing
    return point;
  }

  // Takes the reflected-radiance fields, which follow a disabled point directly in section 2 but
  // stand apart from the enabled points, in section 1.
  static void ReadReflected(SCalPoint& point, CReader& r) {
    point.m_reflectedRadianceType = static_cast<EReflectedRadianceType>(r.Dword());
    point.m_reflectedEmissivity = r.Double();
    point.m_reflectedTemperature = r.Double();
    point.m_reflectedRadiance = r.Double();
  }

  static void ReadPageRecord(CKeloFile& file, SCalPage& page, bool first, CReader& r) {
    page.radiance = r.Bool();
    page.areaUnits = r.Int32();
    page.distanceUnits = r.Int32();
    // The tophat belongs to the file; every record repeats it and the first one counts.
    const bool tophat = r.BOOL();
    // Separate declarators are initialized from left to right, so the three reads happen in stream
    // order.
    const double start = r.Double(), end = r.Double(), increment = r.Double();
    if (first) {
      file.useTophat = tophat;
      file.m_tophatStart = start;
      file.m_tophatEnd = end;
      file.m_tophatIncrement = increment;
    }
    const uint32_t enabled = r.Count(kelo::kEnabledPointBytes, "point");
    // Needs a page that a shared pointer already owns; ReadSection0 meets this by passing the page
    // it got from AddPage.
    const PagePtr self = page.shared_from_this();
    // The loop also ends when a read fails, so a stream cut short does not go on adding points for
    // the rest of the count.
    for (uint32_t i = 0; i < enabled && r.ok(); ++i) {
      PointPtr point = NewPoint(self, r);
      point->m_enabled = true;
      page.m_points.push_back(std::move(point));
    }
    page.checkCounts = r.Double();
    page.checkRadiance = r.Double();
    // The limit is applied while the value is still unsigned. A stored -1 arrives as 4294967295
    // and becomes MaxPolyOrder, whereas a cast to int first would let a negative order through.
    // The temperature order below is limited the same way.
    page.m_polyOrder = static_cast<int>(std::min<uint32_t>(r.Dword(), MaxPolyOrder));
    page.m_lookupStart = r.Double();
    page.m_lookupEnd = r.Double();
    page.m_lookupEmissivity = r.Double();
    page.m_lookupIncrement = r.Double();
    page.checkTemperature = r.Double();
    page.checkLookup = r.Double();
    page.m_tempPolyOrder = static_cast<int>(std::min<uint32_t>(r.Dword(), MaxTempPolyOrder));
    const uint32_t lookup = r.Count(kelo::kLookupEntryBytes, "lookup entry");
    // The table is stored as two whole columns, first the radiances and then the temperatures, not
    // as pairs. One count serves both.
    if (lookup > 0) {
      r.Doubles(page.m_lookupRadiance, lookup);
      r.Doubles(page.m_lookupTemperature, lookup);
    }
  }

  static void ReadSection0(CKeloFile& file, CReader& r) {
    file.spectralResponseFile = r.ArchiveString();
    // Only two response types survive the stream: WriteSection0 stores whether the type is 1, so
    // any other value comes back as 0.
    file.m_spectralResponseType = r.BOOL() ? 1 : 0;
    file.m_modtranFile = r.ArchiveString();
    file.m_totTransEnabled = r.BOOL();
    file.m_pathThrmlEnabled = r.BOOL();
    // Section 0 holds just the name and switch of each additional response. The curves follow in
    // section 3 without names or a count of entries and are matched by position, so the order of
    // this list must not change between the two.
    const uint32_t responses = r.Count(kelo::kMinResponseEntryBytes, "additional response");
    for (uint32_t i = 0; i < responses && r.ok(); ++i) {
      auto entry = std::make_shared<SResponseFile>();
      entry->file = r.ArchiveString();
      entry->enabled = r.BOOL();
      entry->status = StatusLoaded;
      file.m_additionalResponses.push_back(std::move(entry));
    }
    const uint32_t pages = r.Count(kelo::kMinPageRecordBytes, "page");
    for (uint32_t i = 0; i < pages && r.ok(); ++i) {
      PagePtr page = file.AddPage();
      // Only the first record may set the tophat fields of the file; the later records still have
      // to read past their copies.
      ReadPageRecord(file, *page, i == 0, r);
    }
  }

  // Has no count of its own and relies on each page holding only its enabled points, as section 0
  // left them. It must therefore run before section 2 appends the disabled ones, or it would read
  // too many records.
  static void ReadSection1(CKeloFile& file, CReader& r) {
    for (const PagePtr& page : file.m_pages) {
      for (const PointPtr& point : page->m_points) ReadReflected(*point, r);
    }
  }

  // Appends the disabled points behind the enabled ones of each page. Section 3 depends on that
  // order when it hands out the radiances.
  static void ReadSection2(CKeloFile& file, CReader& r) {
    for (const PagePtr& page : file.m_pages) {
      const uint32_t disabled = r.Count(kelo::kDisabledPointBytes, "disabled point");
      for (uint32_t i = 0; i < disabled && r.ok(); ++i) {
        PointPtr point = NewPoint(page, r);
        ReadReflected(*point, r);
        point->m_enabled = false;
        page->m_points.push_back(std::move(point));
      }
    }
  }

  // Reads the sampled curves and the fit results. The number of additional responses, pages and
  // points is not stored again here; it comes from what sections 0 and 2 built, so those must have
  // been read in full.
  static void ReadSection3(CKeloFile& file, CReader& r) {
    const uint32_t samples = r.Count(kelo::kCurveSampleBytes, "spectral response sample");
    r.Doubles(file.spectralResponse.wavelengths, samples);
    r.Doubles(file.spectralResponse.values, samples);
    file.m_spectralResponseStatus = StatusLoaded;
    const uint32_t atmosphere = r.Count(kelo::kModtranSampleBytes, "atmosphere sample");
    r.Doubles(file.totalTrans.wavelengths, atmosphere);
    r.Doubles(file.totalTrans.values, atmosphere);
    r.Doubles(file.pathThermal.values, atmosphere);
    // The two atmosphere curves share one wavelength column in the stream, so the second curve
    // gets a copy of it.
    file.pathThermal.wavelengths = file.totalTrans.wavelengths;
    file.m_modtranStatus = StatusLoaded;
    file.bandpassLow = r.Double();
    file.bandpassHigh = r.Double();
    for (const auto& entry : file.m_additionalResponses) {
      const uint32_t n = r.Count(kelo::kCurveSampleBytes, "additional response sample");
      r.Doubles(entry->response.wavelengths, n);
      r.Doubles(entry->response.values, n);
      entry->status = StatusLoaded;
    }
    for (const PagePtr& page : file.m_pages) {
      // The writer put the enabled points first, as the points were read.
      for (const PointPtr& point : page->m_points) point->m_radiance = r.Double();
      // The count is an argument of the call and so is read before Doubles takes the values, which
      // matches the layout CountedDoubles writes.
      r.Doubles(page->m_coeffs, r.Count(8, "coefficient"));
      page->m_coeffR2 = r.Double();
      r.Doubles(page->m_tempCoeffs, r.Count(8, "temperature coefficient"));
      page->m_tempCoeffR2 = r.Double();
    }
  }

  // One image entry of section 4: a block of doubles.
  static void ReadOldImage(SCalPage& page, bool keep, CReader& r) {
    SBackgroundFile entry;
    entry.xOffset = r.Dword();
    entry.yOffset = r.Dword();
    entry.width = r.Dword();
    entry.height = r.Dword();
    const uint32_t elements = r.Count(8, "background pixel");
    // After a failed count the number of pixels means nothing, so neither the skip nor the
    // allocation below may use it.
    if (!r.ok()) return;
    // An unwanted or mismatched image costs only itself. Its pixels are skipped, which leaves the
    // stream at the next entry, and the load goes on. With keep false the size is not even
    // checked, so no message is logged.
    if (!keep || !ImageSizeMatches(entry.width, entry.height, elements, uint64_t(elements) * 8, 8)) {
      r.Skip(uint64_t(elements) * 8);
      return;
    }
    entry.data = AllocTypedBuffer(Flt64, elements);
    if (!entry.data) {
      // Running out of memory ends the load, unlike a size mismatch. Refuse marks the reader, and
      // LoadBinary then leaves out its message about an early end.
      r.Refuse(Format("{}: No memory for a background image of {} values.", kelo::kBinaryLoadContext, elements));
      return;
    }
    r.DoublesInto(entry.data->data(), elements);
    // The entry joins the page only after a complete read, so an image cut off by the end of the
    // stream is not kept with partly filled pixels.
    if (r.ok()) page.backgroundFiles.push_back(std::move(entry));
  }

  // Reads the override, geometry and background settings, first those of the file and then those
  // of each page. Images found here are doubles without a type byte. SaveBinary writes an image
  // count of zero in this place and stores the pixels in section 8.
  static void ReadSection4(CKeloFile& file, bool keepImages, CReader& r) {
    file.bandpassOverride = r.Bool();
    file.bandpassOverrideLow = r.Double();
    file.bandpassOverrideHigh = r.Double();
    file.slantRange = r.Double();
    file.slantRangeValid = r.Bool();
    file.fovVert = r.Double();
    file.fovHorz = r.Double();
    file.fovValid = r.Bool();
    for (const PagePtr& page : file.m_pages) {
      page->overrideCoeffsValid = r.Bool();
      page->overrideOrder = r.Int32();
      r.Doubles(page->overrideCoeffs, r.Count(8, "override coefficient"));
      page->overrideTempCoeffsValid = r.Bool();
      page->overrideTempOrder = r.Int32();
      r.Doubles(page->overrideTempCoeffs, r.Count(8, "override temperature coefficient"));
      page->tpFact = r.Double();
      page->tpFactValid = r.Bool();
      page->backgroundType = static_cast<EBackgroundType>(r.Int32());
      page->backgroundValue = r.Double();
      page->backgroundFiles.clear();
      const uint32_t images = r.Count(kelo::kOldImageHeaderBytes, "background image");
      for (uint32_t i = 0; i < images && r.ok(); ++i) ReadOldImage(*page, keepImages, r);
    }
  }

  static void ReadTags(std::vector<SNameValuePair>& tags, CReader& r) {
    tags.clear();
    const uint32_t count = r.Count(kelo::kMinTagBytes, "tag");
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      // Name and value are read in two statements because the order in which function arguments
      // are evaluated is not fixed. With both reads inside the emplace_back call the two strings
      // could change places.
      std::string name = r.String();
      std::string value = r.String();
      tags.emplace_back(std::move(name), std::move(value));
    }
  }

  // The tags of the file come first, then one list per page, each with its own count.
  static void ReadSection5(CKeloFile& file, CReader& r) {
    ReadTags(file.m_tags, r);
    for (const PagePtr& page : file.m_pages) ReadTags(page->tags, r);
  }

  // Reads one fixed-size record per page, with no count, since the pages are known from section 0.
  static void ReadSection7(CKeloFile& file, CReader& r) {
    for (const PagePtr& page : file.m_pages) {
      page->m_autoRange = r.Bool();
      page->m_minCounts = r.Double();
      page->m_maxCounts = r.Double();
      page->m_minRadiance = r.Double();
      page->m_maxRadiance = r.Double();
      page->m_minTemperature = r.Double();
      page->m_maxTemperature = r.Double();
    }
  }

  // One image entry of section 8: raw bytes of any element type.
  static void ReadImage(SCalPage& page, bool keep, CReader& r) {
    SBackgroundFile entry;
    entry.xOffset = r.Dword();
    entry.yOffset = r.Dword();
    entry.width = r.Dword();
    entry.height = r.Dword();
    const uint8_t type = r.Byte();
    r.Dword();  // reserved
    const uint32_t bytes = r.Count(1, "background image byte");
    if (!r.ok()) return;
    if (!keep) {
      r.Skip(bytes);
      return;
    }
    // Must come before the casts and DataTypeWidth below, so that no number past RGBA64 is treated
    // as an element type. The bytes are still skipped to reach the next entry.
    if (type > RGBA64) {
      logger().WriteLine(
          Format("{}: Skipped a background image of unknown element type {}.", kelo::kBinaryLoadContext, type));
      r.Skip(bytes);
      return;
    }
    const uint32_t width = DataTypeWidth(static_cast<EDataType>(type));
    // The element count is rounded down by the division, and ImageSizeMatches multiplies it back
    // to find leftover bytes. For a 2-byte type, 640 x 480 needs 307200 elements and so exactly
    // 614400 bytes.
    if (!ImageSizeMatches(entry.width, entry.height, bytes / width, bytes, width)) {
      r.Skip(bytes);
      return;
    }
    entry.data = AllocTypedBuffer(static_cast<EDataType>(type), bytes / width);
    if (!entry.data) {
      r.Refuse(Format("{}: No memory for a background image of {} bytes.", kelo::kBinaryLoadContext, bytes));
      return;
    }
    // The pixels go into the buffer as they are stored, without conversion, so the buffer keeps
    // the element type of the stream.
    r.Bytes(entry.data->data(), bytes);
    if (r.ok()) page.backgroundFiles.push_back(std::move(entry));
  }

  static void ReadSection8(CKeloFile& file, bool keepImages, CReader& r) {
    for (const PagePtr& page : file.m_pages) {
      // Whatever section 4 loaded for the page is dropped here, so when both sections carry
      // images, those of section 8 replace the earlier ones and are not added to them.
      page->backgroundFiles.clear();
      const uint32_t images = r.Count(kelo::kImageHeaderBytes, "background image");
      for (uint32_t i = 0; i < images && r.ok(); ++i) ReadImage(*page, keepImages, r);
    }
  }

  // Dispatches sections 1 to 8; LoadBinary reads section 0 itself because it must be there. The
  // flag reaches only the two sections that can hold images, and even there the entries are read
  // through so that the position stays right.
  static void ReadSection(CKeloFile& file, int section, unsigned flags, CReader& r) {
    const bool keepImages = (flags & FlagNoBackgrounds) == 0;
    switch (section) {
      case 1:
        ReadSection1(file, r);
        break;
      case 2:
        ReadSection2(file, r);
        break;
      case 3:
        ReadSection3(file, r);
        break;
      case 4:
        ReadSection4(file, keepImages, r);
        break;
      case 5:
        ReadSection5(file, r);
        break;
      case 6:
        // Section 6 is a single value that SaveBinary fills with kSection6Value. It is read only
        // to move past it.
        r.Dword();
        break;
      case 7:
        ReadSection7(file, r);
        break;
      case 8:
        ReadSection8(file, keepImages, r);
        break;
      default:
        break;
    }
  }

  // ---- writing ----

  static void WritePoint(const SCalPoint& point, CWriter& w) {
    w.Double(point.m_temperature);
    w.Double(point.m_emissivity);
    w.Double(point.m_area);
    w.Double(point.m_distance);
    w.Double(point.m_measurement);
    // This is the byte that NewPoint reads and discards. Leaving it out would shift every later
    // field by one byte.
    w.Bool(true);
  }

  static void WriteReflected(const SCalPoint& point, CWriter& w) {
    w.Dword(static_cast<uint32_t>(point.m_reflectedRadianceType));
    w.Double(point.m_reflectedEmissivity);
    w.Double(point.m_reflectedTemperature);
    w.Double(point.m_reflectedRadiance);
  }

  // The enabled points, then the disabled ones, each group in page order: the order the
  // sections store them in.
  static std::vector<const SCalPoint*> PointsInStoredOrder(const SCalPage& page) {
    // With the points A enabled, B disabled and C enabled, the result is A, C, B. A page saved
    // that way also holds A, C, B after loading, so the original mix of the two groups is not
    // kept. The raw pointers are good only while the page keeps its points.
    std::vector<const SCalPoint*> out;
    for (const PointPtr& point : page.m_points) {
      if (point->m_enabled) out.push_back(point.get());
    }
    for (const PointPtr& point : page.m_points) {
      if (!point->m_enabled) out.push_back(point.get());
    }
    return out;
  }

  static void WritePageRecord(const CKeloFile& file, const SCalPage& page, CWriter& w) {
    w.Bool(page.radiance);
    w.Int32(page.areaUnits);
    w.Int32(page.distanceUnits);
    // The tophat values come from the file and are repeated in each page record, because
    // ReadPageRecord expects them there although it keeps only the first set.
    w.BOOL(file.useTophat);
    w.Double(file.m_tophatStart);
    w.Double(file.m_tophatEnd);
    w.Double(file.m_tophatIncrement);
    // The count must equal the number of points the loop below writes, since the reader takes
    // exactly that many before it goes on to the check values.
    w.Dword(static_cast<uint32_t>(page.enabledPointCount()));
    for (const PointPtr& point : page.m_points) {
      if (point->m_enabled) WritePoint(*point, w);
    }
    w.Double(page.checkCounts);
    w.Double(page.checkRadiance);
    w.Dword(static_cast<uint32_t>(page.m_polyOrder));
    w.Double(page.m_lookupStart);
    w.Double(page.m_lookupEnd);
    w.Double(page.m_lookupEmissivity);
    w.Double(page.m_lookupIncrement);
    w.Double(page.checkTemperature);
    w.Double(page.checkLookup);
    w.Dword(static_cast<uint32_t>(page.m_tempPolyOrder));
    // Both columns are cut to the shorter one, as the stream has one count for the two. With 10
    // radiances and 8 temperatures, 8 of each are written.
    const size_t lookup = std::min(page.m_lookupRadiance.size(), page.m_lookupTemperature.size());
    w.Dword(static_cast<uint32_t>(lookup));
    w.Doubles(page.m_lookupRadiance, lookup);
    w.Doubles(page.m_lookupTemperature, lookup);
  }

  static void WriteSection0(const CKeloFile& file, CWriter& w) {
    w.ArchiveString(file.spectralResponseFile);
    w.BOOL(file.m_spectralResponseType == 1);
    w.ArchiveString(file.m_modtranFile);
    w.BOOL(file.m_totTransEnabled);
    w.BOOL(file.m_pathThrmlEnabled);
    // The reader pairs these entries with the curves of section 3 by position, so both loops have
    // to walk the same list in full.
    w.Dword(static_cast<uint32_t>(file.m_additionalResponses.size()));
    for (const auto& entry : file.m_additionalResponses) {
      w.ArchiveString(entry->file);
      w.BOOL(entry->enabled);
    }
    w.Dword(static_cast<uint32_t>(file.m_pages.size()));
    for (const PagePtr& page : file.m_pages) WritePageRecord(file, *page, w);
  }

  // Goes over the pages twice because section 1 covers all pages before section 2 begins. A single
  // pass would mix the reflected data of one page with the disabled points of another.
  static void WriteSections1And2(const CKeloFile& file, CWriter& w) {
    for (const PagePtr& page : file.m_pages) {
      for (const PointPtr& point : page->m_points) {
        if (point->m_enabled) WriteReflected(*point, w);
      }
    }
    for (const PagePtr& page : file.m_pages) {
      // Written even when it is zero, since the reader expects one count for each page.
      w.Dword(static_cast<uint32_t>(page->m_points.size() - page->enabledPointCount()));
      for (const PointPtr& point : page->m_points) {
        if (point->m_enabled) continue;
        WritePoint(*point, w);
        WriteReflected(*point, w);
      }
    }
  }

  // A curve as a count and its two lists; a list longer than the other is cut to it.
  static void WriteCurve(const SResponse& curve, CWriter& w) {
    const size_t n = std::min(curve.wavelengths.size(), curve.values.size());
    w.Dword(static_cast<uint32_t>(n));
    w.Doubles(curve.wavelengths, n);
    w.Doubles(curve.values, n);
  }

  static void WriteSection3(const CKeloFile& file, CWriter& w) {
    WriteCurve(file.spectralResponse, w);
    // Three columns share one count here, so the shortest decides. The wavelengths of pathThermal
    // are not written; loading fills them from those of totalTrans.
    const size_t atmosphere =
        std::min({file.totalTrans.wavelengths.size(), file.totalTrans.values.size(), file.pathThermal.values.size()});
    w.Dword(static_cast<uint32_t>(atmosphere));
    w.Doubles(file.totalTrans.wavelengths, atmosphere);
    w.Doubles(file.totalTrans.values, atmosphere);
    w.Doubles(file.pathThermal.values, atmosphere);
    w.Double(file.bandpassLow);
    w.Double(file.bandpassHigh);
    for (const auto& entry : file.m_additionalResponses) WriteCurve(entry->response, w);
    for (const PagePtr& page : file.m_pages) {
      // Radiances carry no mark of their point, so they must follow the order the points will have
      // after loading, enabled before disabled. Walking m_points directly would give them to the
      // wrong points on a page where the two kinds are mixed.
      for (const SCalPoint* point : PointsInStoredOrder(*page)) w.Double(point->m_radiance);
      w.CountedDoubles(page->m_coeffs);
      w.Double(page->m_coeffR2);
      w.CountedDoubles(page->m_tempCoeffs);
      w.Double(page->m_tempCoeffR2);
    }
  }

  static void WriteSection4(const CKeloFile& file, CWriter& w) {
    w.Bool(file.bandpassOverride);
    w.Double(file.bandpassOverrideLow);
    w.Double(file.bandpassOverrideHigh);
    w.Double(file.slantRange);
    w.Bool(file.slantRangeValid);
    w.Double(file.fovVert);
    w.Double(file.fovHorz);
    w.Bool(file.fovValid);
    for (const PagePtr& page : file.m_pages) {
      w.Bool(page->overrideCoeffsValid);
      w.Int32(page->overrideOrder);
      w.CountedDoubles(page->overrideCoeffs);
      w.Bool(page->overrideTempCoeffsValid);
      w.Int32(page->overrideTempOrder);
      w.CountedDoubles(page->overrideTempCoeffs);
      w.Double(page->tpFact);
      w.Bool(page->tpFactValid);
      w.Int32(static_cast<int32_t>(page->backgroundType));
      w.Double(page->backgroundValue);
      w.Dword(0);  // images go to section 8, which keeps their element type
    }
  }

  static void WriteTags(const std::vector<SNameValuePair>& tags, CWriter& w) {
    w.Dword(static_cast<uint32_t>(tags.size()));
    for (const SNameValuePair& tag : tags) {
      w.String(tag.name);
      w.String(tag.value);
    }
  }

  static void WriteSection7(const CKeloFile& file, CWriter& w) {
    for (const PagePtr& page : file.m_pages) {
      w.Bool(page->m_autoRange);
      w.Double(page->m_minCounts);
      w.Double(page->m_maxCounts);
      w.Double(page->m_minRadiance);
      w.Double(page->m_maxRadiance);
      w.Double(page->m_minTemperature);
      w.Double(page->m_maxTemperature);
    }
  }

  // Without images the section still holds a zero count for each page, so its layout stays
  // readable and loading it leaves the pages with empty image lists.
  static void WriteSection8(const CKeloFile& file, bool withImages, CWriter& w) {
    for (const PagePtr& page : file.m_pages) {
      // An entry without pixels has nothing to store.
      std::vector<const SBackgroundFile*> images;
      for (const SBackgroundFile& entry : page->backgroundFiles) {
        if (withImages && entry.data) images.push_back(&entry);
      }
      // Counts the filtered list, not backgroundFiles, so that it agrees with the entries that
      // follow.
      w.Dword(static_cast<uint32_t>(images.size()));
      for (const SBackgroundFile* entry : images) {
        w.Dword(entry->xOffset);
        w.Dword(entry->yOffset);
        w.Dword(entry->width);
        w.Dword(entry->height);
        w.Byte(static_cast<uint8_t>(entry->data->type()));
        w.Dword(0);
        // ReadImage keeps an image only if this size equals width * height * element width; an
        // entry whose buffer disagrees with its stated dimensions is skipped on loading.
        w.Dword(entry->data->sizeInBytes());
        w.Bytes(entry->data->data(), entry->data->sizeInBytes());
      }
    }
  }
};

// Reads a calibration into this object and returns false when the header is wrong or a section
// fails. Reading starts at the format word, so the caller must already have moved past the magic
// that SaveBinary writes first. Fields and pages read before a failure stay in the object, so
// after false its contents are incomplete.
bool CKeloFile::LoadBinary(IFile* file, unsigned flags) {
  CReader r(*file);
  uint16_t format = 0;
  if (!file->GetWORD(format)) {
    logger().WriteLine(std::string(kelo::kBinaryLoadContext) + ": The binary calibration ends inside its header.");
    return false;
  }
  if (format != kelo::kFormatWord) {
    logger().WriteLine(Format("{}: Unknown binary calibration format {}.", kelo::kBinaryLoadContext, format));
    return false;
  }
  SBinaryForm::ReadSection0(*this, r);
  // The stream may stop between sections: one that ends exactly after section 3 loads successfully
  // with revision 3, and the fields of the later sections are not touched. An end inside a section
  // makes ok() false instead.
  for (int section = 1; section <= kelo::kLastSection && r.ok() && r.remaining() > 0; ++section) {
    // Set before the section is read, so that the message below can name the section in which the
    // stream ran out.
    revision = section;
    SBinaryForm::ReadSection(*this, section, flags, r);
  }
  if (r.ok()) return true;
  // A refusal already came with its own text, and calling it an early end would be misleading.
  if (!r.refused()) {
    logger().WriteLine(
        Format("{}: The binary calibration ends inside section {}.", kelo::kBinaryLoadContext, revision));
  }
  return false;
}

// Writes all nine sections in number order, also when their lists are empty, so the result does
// not depend on the revision that was loaded. Section 5 has no function of its own: it is the two
// WriteTags steps, first the file and then each page.
bool CKeloFile::SaveBinary(IFile* file, unsigned flags) {
  CWriter w(*file);
  w.Bytes(kelo::kBinaryMagic, sizeof kelo::kBinaryMagic);
  w.Word(kelo::kFormatWord);
  SBinaryForm::WriteSection0(*this, w);
  SBinaryForm::WriteSections1And2(*this, w);
  SBinaryForm::WriteSection3(*this, w);
  SBinaryForm::WriteSection4(*this, w);
  SBinaryForm::WriteTags(m_tags, w);
  for (const auto& page : m_pages) SBinaryForm::WriteTags(page->tags, w);
  w.Dword(kelo::kSection6Value);
  SBinaryForm::WriteSection7(*this, w);
  SBinaryForm::WriteSection8(*this, (flags & FlagNoBackgrounds) == 0, w);
  // Success is judged once, after the last section. On false the stream may already hold part of
  // the calibration, so the caller should not use what was written.
  if (!w.ok()) logger().WriteLine("CKeloFile::Save: The stream did not take the whole calibration.");
  return w.ok();
}

}  // namespace zvk
