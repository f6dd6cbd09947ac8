#pragma once
// What the SEQ-VFF writer and the in-place updates share.

#include <cstdint>
#include <string>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"

namespace zvk::file::priv {

/// The record's two value pairs and flags into a 64-byte field-of-view block; the other
/// bytes stay.
void FovBlock(const reduce::CFOVReduceObject& fov, uint8_t* block);
/// One norm table (entry type `type`) of the correction, preset 0; false when the record
/// does not cover its own size or a write falls short.
bool SaveCorrectionTable(const reduce::CCorrectionReduceObject& c, uint16_t type, IFile* out);
/// Moves a finished file to `to` on `fs`, never over an existing file; logs and fails
/// when it cannot.
bool RenameFinished(IFileSystem* fs, const std::string& from, const std::string& to);

}  // namespace zvk::file::priv
