// Fuzz target of the Kelo model over hostile curve files: the bytes serve as spectral
// response, additional response and atmosphere file of one calibration, and every page
// computation runs on what they give. Under libFuzzer (clang with -fsanitize=fuzzer and
// ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the files named on the command line, as ctest does with the seeds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/reduce/KeloFile.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// Every adjusted curve lies on the working axis.
void CheckAxis(const zvk::CKeloFile& file) {
  const size_t n = file.adjustedResponse.wavelengths.size();
  Check(file.adjustedResponse.values.size() == n);
  Check(file.adjustedTotalTrans.values.size() == n && file.adjustedPathThermal.values.size() == n);
  for (size_t i = 0; i < file.additionalResponseCount(); ++i) {
    Check(file.additionalResponse(i)->adjusted.values.size() == n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/zvk_kelo_curve_fuzz_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    // The curves come first and the page last, so that its lookup (a Planck integral over
    // the input's curves per table temperature) is not rebuilt after every curve; eleven
    // table temperatures rather than the default 101 exercise the same code.
    zvk::CKeloFile file;
    file.SetSpectralResponseFile(path);
    CheckAxis(file);
    file.AddAdditionalResponse(path, true);
    file.SetModtranFile(path, static_cast<zvk::CKeloFile::EModtranFlags>(3));
    CheckAxis(file);
    const auto page = file.AddPage();
    page->AddPoint(10, 0.9, 1000, true);
    page->AddPoint(60, 0.9, 3000, true);
    page->point(0)->SetReflectedRadianceCalculate(20, 0.5, false);
    page->setRbfEnabled(true);
    page->SetLookup(0, 100, 10, 1);  // builds the table and fits it
    Check(page->lookupRadiance.size() == page->lookupTemperature.size());
    file.CalcTao();
    file.CalcPathThermal();
    std::vector<double> x, y;
    file.GetFinalPlanck(x, y, 30, 1);
    Check(x.size() == y.size());
    zvk::CKeloFile copy(file);
    CheckAxis(copy);
  }
  unlink(path);
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
