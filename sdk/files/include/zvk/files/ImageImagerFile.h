#pragma once
/// \file
/// Still images as recordings: BMP, PNG, JPEG and TIFF files as one RGB24 frame (or one
/// frame per page of a multi-page TIFF, raw TIFF pages in their own element type),
/// 16-bit grayscale PNG and 16-bit JPEG-LS as uint16 counts, and radiometric JPEGs, whose
/// embedded recording is opened through the registry and answers in their place.

#include <memory>
#include <string>
#include <vector>

#include "zvk/Tiff.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// The "Image" format. One object is the recording and its only stream. Not thread-safe.
/// Failures are false results; corrupt image data also leaves a line in the process log.
class CImageImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CImageImagerFile();
  ~CImageImagerFile() override;
  CImageImagerFile(const CImageImagerFile&) = delete;
  CImageImagerFile& operator=(const CImageImagerFile&) = delete;

  /// Registers "Image" with its path and stream recognisers (no creation).
  static bool Register();
  /// Still image or JPEG-LS (switch on), or a radiometric JPEG with an embedded recording.
  /// The flags are not read.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  /// True when CharLS reads a JPEG-LS header from the stream (whole stream from its
  /// position, at most 4 MiB); the stream is rewound to its start.
  static bool IsJpegLS(IFile* file);
  static bool IsJpegLS(IFileSystem* fs, const std::string& path);

  /// Process-wide switch, initially on; off, only radiometric JPEGs are accepted.
  static bool enabled();
  static void setEnabled(bool enabled);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override;
  std::string GetFilename(int index) override;
  unsigned GetFlags() override;
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  uint16_t streamOffset() override;
  void setStreamOffset(uint16_t offset) override;
  void Close() override;
  IImagerFileStream* stream(uint16_t index) override;
  bool GetReduceObjects(CReduceObjectArray& records) override;
  /// Passes the record to the embedded recording and rewrites the radiometric JPEG in
  /// place; false for images without one or opened from a read-only stream.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool CanUpdateReduceObject(SGuid typeId) override;
  bool Extract(IFileSystem* fs, std::string path, SExtractOptions& options) override;
  bool Extract(IFile* file, SExtractOptions& options) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override;
  unsigned width() override;
  unsigned height() override;
  unsigned numFrames() override;
  EUnit baseUnit() override;
  ETempType baseTempType() override;
  int GetInitialPreset() override;
  int GetPreset(unsigned frame) override;
  bool IsSuperframing() override;
  bool IsPresetSequencing() override;
  bool IsAbated() override;
  bool GetAvailablePresets(Span<bool> flags) override;
  int GetNumAvailablePresets() override;
  bool GetAbatedPresets(Span<bool> flags) override;
  bool GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView presetMap,
                      CReduceObjectArray& records) override;
  bool GetSuperframe(Span<TypedImageView> views, unsigned frame, Span<bool> valid,
                     CReduceObjectArray& records) override;
  bool GetSubframeNumbers(unsigned frame, Span<unsigned> numbers, uint8_t& count, bool backwards) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Copies the frame into a view of depth 1 with the image's element type and size.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

 private:
  bool DecodeStream(IFile* file, std::unique_ptr<IFile>& owned);
  bool DecodeTiff(IFile* file, std::unique_ptr<IFile>& owned, bool& handled);
  bool DecodePng16(IFile* file, bool& handled);
  bool DecodeJpegLS(IFile* file, bool& handled);
  bool DecodeBitmap(IFile* file);
  bool AllocatePixels();
  void RefreshFrameInfo(unsigned frame, CReduceObjectArray& records);
  IImagerFileStream* innerStream();

  IFileSystem* m_fs = nullptr;
  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  EDataType m_dataType = InvalidDataType;
  std::vector<uint8_t> m_pixels;
  bool m_inner = false;
  std::shared_ptr<IImagerFile> m_innerFile;
  std::unique_ptr<IFile> m_keptStream;
  CMultiPageTIFFFile m_multiPage;
  uint16_t m_streamOffset = 0;
};

}  // namespace zvk::file
