// Fuzz target of the SEQ-VFF in-place updates: the input is a file whose tables are
// crafted; the field of view, a correction and the workspace are stored and removed in
// it, and whatever the updates leave must still scan without a fault.

#include <cstdint>
#include <memory>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

using namespace zvk;
using namespace zvk::reduce;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto memory = CMemFile::Create();
  memory->WriteBytes(data, static_cast<uint32_t>(size));
  CMemFile* bytes = memory.get();
  file::CSEQVFFImagerFile seq;
  if (!seq.Open(std::unique_ptr<IFile>(std::move(memory)), 0)) return 0;
  auto fov = std::make_shared<CFOVReduceObject>();
  fov->valid = true;
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->valid = true;
  workspace->xml = "<w/>";
  seq.UpdateReduceObject(fov);
  seq.UpdateReduceObject(workspace);
  if (seq.width() <= 64 && seq.height() <= 64) {
    auto c = std::make_shared<CCorrectionReduceObject>();
    c->preset = 0;
    c->Create(seq.width(), seq.height(), 0, CCorrectionReduceObject::TABLE_GAINS);
    seq.UpdateReduceObject(c);
    seq.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 0);
  }
  seq.RemoveReduceObject(0, CFOVReduceObject::classTypeID(), -1);
  seq.RemoveReduceObject(0, CWorkspaceReduceObject::classTypeID(), -1);
  std::unique_ptr<IFile> after = seq.ReleaseFile();
  if (!after || after.get() != bytes) std::abort();
  after->SeekToBegin();
  file::CSEQVFFImagerFile again;
  again.Open(std::move(after), 0);
  return 0;
}
