// Fuzz target: the stored view settings of a recording, applied by Attach, measured over a
// frame and written back. Whatever the text holds, the document opens, reduces its frame
// and saves without a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../FacadeTestSupport.h"
#include "FuzzReplayMain.h"
#include "zvk/imaging/ImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zvk::file;
  auto recording = std::make_shared<test::CFakeRecording>();
  recording->w = 16;
  recording->h = 8;
  recording->hasWorkspace = true;
  recording->workspace.assign(reinterpret_cast<const char*>(data), size);
  CImagerFile doc;
  if (!doc.Attach(recording)) return 0;
  doc.setScaledFormat(zvk::RGBA32);
  doc.GetFrame(0, true);
  // The frame is shown again only when the stored unit is another one: most inputs keep the
  // unit, and a second scaler update per input would halve the rate for nothing new.
  zvk::EUnit unit = zvk::UNIT_ERROR;
  zvk::ETempType temp = zvk::TempTypeNone;
  doc.GetUnit(unit, temp);
  const bool changes = unit != doc.workspaceUnit() || temp != doc.workspaceTempType();
  if (doc.SetUnit(doc.workspaceUnit(), doc.workspaceTempType()) && changes) doc.UpdateFrame(true);
  doc.SaveWorkspace();
  return 0;
}
