// The catalogue of display names, in the order the factory tests them.

#include <functional>

#include "zvk/Ascii.h"
#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

// Builds an image filter from its display name and hands out the list of names. Creation walks a
// constant table that pairs a name with a function pointer and calls the pointer of the first
// entry that matches, so one template supplies the creation code for the whole table. The name
// list is written out separately in a different order, so a new filter has to be added in both
// places.
struct SCatalogueEntry {
  const char* name;
  std::shared_ptr<IImageFilter> (*create)();
};

// Gives differently typed constructors one plain function signature, so their addresses fit in a
// constant table.
template <typename T>
std::shared_ptr<IImageFilter> Make() {
  return std::make_shared<T>();
}

constexpr SCatalogueEntry kCatalogue[] = {
    {"Gain", &Make<CGainImageFilter>},
    {"Offset", &Make<COffsetImageFilter>},
    {"Absolute Value", &Make<CAbsoluteValueImageFilter>},
    {"Natural Log", &Make<CNaturalLogImageFilter>},
    {"Power", &Make<CPowerImageFilter>},
    {"Square Root", &Make<CSquareRootImageFilter>},
    {"Exponential", &Make<CExponentialImageFilter>},
    {"Gaussian", &Make<CGaussianImageFilter>},
    {"Window Average", &Make<CWindowAverageImageFilter>},
    {"Median", &Make<CMedianImageFilter>},
    {"Frame Average", &Make<CFrameAverageImageFilter>},
    {"Max - Continuous", &Make<CMaxContinuousImageFilter>},
    {"Min - Continuous", &Make<CMinContinuousImageFilter>},
    {"Max - Frame Interval", &Make<CMaxFrameIntervalImageFilter>},
    {"Min - Frame Interval", &Make<CMinFrameIntervalImageFilter>},
    {"Sliding Subtraction", &Make<CSlidingSubtractionImageFilter>},
    {"File Subtraction", &Make<CFileSubtractionImageFilter>},
    {"High Sensitivity Mode (HSM)", &Make<CHighSensitivityModeImageFilter>},
    {"Reference Frame Subtraction", &Make<CReferenceFrameSubtractionImageFilter>},
};

}  // namespace

// Returns a newly made filter on each successful call; a null, empty or unknown name gives a null
// pointer, which the caller must check.
std::shared_ptr<IImageFilter> CreateImageFilterByName(const char* name) {
  if (!name || !*name) return nullptr;
  for (const SCatalogueEntry& entry : kCatalogue) {
    if (ascii_case_equals(name, entry.name)) return entry.create();
  }
  return nullptr;
}

// Replaces whatever the vector held. The order differs from the table's: both Min entries come
// before the Max ones here.
void GetImageFilterNames(std::vector<std::string>& names) {
  names.clear();
  for (const char* name : {"Gain", "Offset", "Absolute Value", "Natural Log", "Power", "Square Root", "Exponential",
                           "Gaussian", "Window Average", "Median", "Frame Average", "Min - Continuous",
                           "Min - Frame Interval", "Max - Continuous", "Max - Frame Interval", "Sliding Subtraction",
                           "File Subtraction", "Reference Frame Subtraction", "High Sensitivity Mode (HSM)"})
    names.emplace_back(name);
}

}  // namespace zvk::ir
