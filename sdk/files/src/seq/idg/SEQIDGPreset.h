#pragma once
// What a SEQ-IDG object holds per preset file, shared by its reading and writing halves.

#include <cstdint>
#include <memory>
#include <string>

#include "SEQIDGLayout.h"
#include "zvk/StagedFile.h"
#include "zvk/files/AFFFile.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk::file {

struct CSEQImagerFile::SPreset {
  // Reading.
  CAFFFile container;
  CAFFFile::CIndex* frameIndex = nullptr;
  CAFFFile::CIndex* blockIndex = nullptr;
  uint32_t frameCount = 0;
  uint32_t mergePosition = 0;
  // The counter of the frame at the merge position, read once per position.
  bool headKnown = false;
  uint32_t headCounter = 0;
  SPresetBlock block;
  _cyanel_image_data_t header;
  CKeloFile cal;
  std::string name = "No File";
  bool exists = false;
  // Writing.
  std::unique_ptr<IFile> out;
  std::unique_ptr<CStagedFile> staging;
  IFileSystem* fs = nullptr;
  int64_t countPosition = 0;
  std::string newName;
  bool rename = false;
  _cyanel_image_data_t frameTemplate;
};

namespace idg {

/// The 64 stored bytes of a preset block and back.
void EncodeBlock(const CSEQImagerFile::SPresetBlock& block, uint8_t* bytes);
CSEQImagerFile::SPresetBlock DecodeBlock(const uint8_t* bytes);

/// The field-of-view part of a preset block from the record.
void SetFieldOfView(CSEQImagerFile::SPresetBlock& block, const reduce::CFOVReduceObject& fov);

}  // namespace idg
}  // namespace zvk::file
