#pragma once
/// \file
/// The contract every recording format implements: `IImagerFile`, one open recording, and
/// `IImagerFileStream`, one stream of frames inside it, with the extraction options and the
/// flag words that travel between callers, the registry and the formats.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::file {

using reduce::CReduceObjectArray;
using reduce::IReduceObject;

/// Pointer and element count; the preset flag spans of this contract hold eight flags.
template <class T>
using Span = std::span<T>;

/// A copyable callable holder that owns what it wraps and may be empty; test before calling.
template <class Signature>
using delegate = std::function<Signature>;

/// Open flags (`openFlags`), passed unchanged to the recognisers and to `Open`.
enum EImagerOpenFlags : unsigned {
  /// Open a recording's sibling preset files together.
  kOpenPresetSet = 0x2,
  /// The raw format reads whole frames without packets.
  kOpenRawWithoutPackets = 0x1000,
};

/// Creation flags (`createFlags`) of `Create` and of the registry's create, score and
/// extension operations.
enum EImagerCreateFlags : unsigned {
  /// The alternative movie flavour; FITS, PTW and both SEQ writers decline it.
  kCreateAltFlavour = 0x8,
  /// Exactly one frame will be written.
  kCreateOneFrame = 0x10,
  /// The recording is written by copying frames from an open recording.
  kCreateByCopy = 0x80,
  /// The target is a byte stream given by the caller, not a path.
  kCreateOnStream = 0x200,
  /// Only frames of one preset will be written.
  kCreateOnePreset = 0x400,
  /// One exported frame that will be embedded into an image file.
  kCreateEmbedded = 0x800,
};

/// A recording's own flags (`GetFlags`).
enum EImagerFileFlags : unsigned {
  /// Accepts the camera's raw frame bytes through the byte form of `PutFrame`.
  kFileAcceptsRawFrames = 0x40,
  /// Extracts frames itself: the generic extraction hands the job to its own `Extract`.
  kFileOwnExtraction = 0x100,
};

/// The pixel rows of one frame still to be read: `GetFrameDeferred` hands it out once the
/// frame's header and records are read and its bytes are known to lie within the file, so
/// that a row can only fail to arrive on an I/O error or a file cut short since. Owned by
/// the stream, it holds the stream's file and the view it was given, and serves until the
/// stream's next `GetFrameDeferred` or the recording's `Close`; it must be completed or
/// dropped before either, and before the view's buffer is reused.
class IPendingFrameRead {
 public:
  virtual ~IPendingFrameRead() = default;
  /// Rows [firstRow, endRow) (clipped to the frame) into the view, each run of rows passed
  /// through the format's per-pixel pass (a mask, a byte swap) right after its read. Several
  /// threads may call it at once for rows apart. False when the file gave fewer bytes than
  /// asked; the rows that arrived stay.
  virtual bool ReadRows(unsigned firstRow, unsigned endRow) = 0;
  /// Every row, in bands on the task scheduler's threads, as `GetFrame` reads them.
  virtual bool ReadAll() = 0;
};

/// One stream of frames inside a recording. Not thread-safe: one thread at a time uses a
/// recording and its streams. A stream pointer is valid while its recording is open.
///
/// The defaults of the preset operations describe a stream with only preset 0; the
/// defaults of every read and write operation fail, so a format overrides what it offers.
class IImagerFileStream {
 public:
  virtual ~IImagerFileStream() = default;

  /// Preset in effect at the start; the default is 0.
  virtual int GetInitialPreset();
  /// The lowest available preset, -1 when `GetAvailablePresets` fails or sets no flag.
  virtual int GetFirstAvailablePreset();
  /// Preset of `frame`; -1 for a frame the format cannot place. The default is 0.
  virtual int GetPreset(unsigned frame);
  /// Time stamp of `frame`; the default is the empty `CDateTime`.
  virtual CDateTime GetTime(unsigned frame);
  /// Element type of the pixels.
  virtual EDataType dataType() = 0;
  /// Unit of the stored pixel values; the default is counts.
  virtual EUnit baseUnit();
  /// Scale of stored temperatures; the default is Celsius.
  virtual ETempType baseTempType();
  virtual unsigned width() = 0;
  virtual unsigned height() = 0;
  virtual unsigned numFrames() = 0;
  /// Frames of several presets form superframes; the default is false.
  virtual bool IsSuperframing();
  /// The preset changes from frame to frame; the default is false.
  virtual bool IsPresetSequencing();
  /// Frames are stored merged from several presets with a per-pixel preset map.
  virtual bool IsAbated();
  /// One flag per preset. The default: false (span untouched) for fewer than 4 elements,
  /// otherwise element 0 true, every other false, and true.
  virtual bool GetAvailablePresets(Span<bool> flags);
  /// The number of available presets, 0 when `GetAvailablePresets` fails.
  virtual int GetNumAvailablePresets();
  /// Which presets take part in merged frames; the default sets every flag false and fails.
  virtual bool GetAbatedPresets(Span<bool> flags);
  /// The per-frame records of `frame` into `records` and its preset, without pixels.
  virtual bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records);
  /// Decodes `frame` into `dst` (the stream's element type, width and height), stores the
  /// frame's records into `records` and gives its preset. A frame at or beyond
  /// `numFrames()` fails.
  virtual bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records);
  /// `GetFrame`, except that the pixel rows may be left in `pending` for the caller to read
  /// with `ReadRows` later, from several threads, each row right before it is used. The
  /// default, and a stream whenever it cannot leave the rows (its file cannot be read from
  /// several threads at once, or its rows need a pass across them), reads the whole frame as
  /// `GetFrame` does and sets `pending` to null.
  virtual bool GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                                IPendingFrameRead*& pending);
  /// A merged frame: pixels into `dst`, one uint8 preset number per pixel into `presetMap`.
  virtual bool GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView presetMap,
                              CReduceObjectArray& records);
  /// Reads every subframe of the superframe starting at `frame` into the view of its preset.
  /// `views` and `valid` hold 8 elements indexed by preset; `valid` marks what was read.
  /// `records` ends with the records of the last subframe.
  virtual bool GetSuperframe(Span<TypedImageView> views, unsigned frame, Span<bool> valid,
                             CReduceObjectArray& records);
  /// The frames of the superframe that starts (or, `backwards`, ends) at `frame`, in the
  /// order found; `numbers` holds 8 elements and `count` never exceeds the available
  /// presets. False when the presets are unknown or `frame` has no preset in 0..7.
  virtual bool GetSubframeNumbers(unsigned frame, Span<unsigned> numbers, uint8_t& count, bool backwards);
  /// Appends one frame with its preset; the records are written with it.
  virtual bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records);
  /// Appends one merged frame with its per-pixel preset map.
  virtual bool PutFrame(TypedImageView src, TypedImageView presetMap, CReduceObjectArray& records);
  /// Appends the camera's raw frame bytes (formats whose flags have `kFileAcceptsRawFrames`).
  virtual bool PutFrame(Span<const uint8_t> bytes, uint8_t preset, CDateTime time);
};

/// One open recording: a file or a set of files. Created empty by the registry, usable once
/// `Open` or `Create` succeeds, empty again after `Close` (and then reopenable). Held by
/// `std::shared_ptr`; destroyed through the virtual destructor. Not thread-safe except for
/// `SExtractOptions::abort`, which any thread may set while an extraction runs.
class IImagerFile {
 public:
  /// Creation score: 0 or below refuses; the formats answer 10 or 100, higher suits better.
  using ECanCreateResult = int;

  /// Options of one extraction; see the static `Extract` operations.
  struct SExtractOptions {
    /// Stream to extract, -1 every stream; read by formats with their own extraction.
    int32_t stream = -1;
    /// Copy only frames of this preset; -1 every preset.
    int32_t preset = -1;
    /// First frame, inclusive.
    uint32_t startFrame = 0;
    /// Last frame, inclusive; 0xFFFFFFFF becomes the stream's last frame at the start.
    uint32_t endFrame = 0xFFFFFFFF;
    /// Keep every n-th frame of each preset; 0 becomes 1 at the start.
    uint32_t decimation = 1;
    /// Set by any thread to stop the extraction before its next frame.
    std::atomic<bool> abort{false};
    /// Set to the current time when the copy starts.
    CDateTime startTime;
    /// Set to the current time when the copy completes or is stopped.
    CDateTime endTime;
    /// Set when the copy completes or is stopped; a failed extraction leaves it unchanged.
    bool finished = false;
    /// Called after every source frame with (frames done, frames in range); true stops.
    delegate<bool(unsigned, unsigned)> progress;
    /// Name of the format to prefer for the target; empty: the source's own format.
    std::string preferredFormat;
  };

  virtual ~IImagerFile() = default;

  /// The name the format is registered under ("Image", "FITS", ...).
  virtual const char* GetName() = 0;
  /// Path of the open file; formats made of several files pick a member by `index`.
  virtual std::string GetFilename(int index) = 0;
  /// The recording's flags word (`EImagerFileFlags`); the default is 0.
  virtual unsigned GetFlags();
  /// Reads the recording at `path` on `fs`.
  virtual bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) = 0;
  /// Reads the recording from `file`, taking the stream only on success (on failure it
  /// stays with the caller, so the registry can offer it to the next format). The default
  /// refuses.
  virtual bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags);
  /// The stream number under which stream 0 keeps its records (normally 0).
  virtual uint16_t streamOffset() = 0;
  virtual void setStreamOffset(uint16_t offset) = 0;
  /// The byte stream the recording reads or writes, owned by the recording; default null.
  virtual IFile* file();
  /// Releases everything the recording holds.
  virtual void Close() = 0;
  /// Completes pending writing, closes the recording and hands its byte stream back. A
  /// format that writes into a stream given to `Create` must implement it; default empty.
  virtual std::unique_ptr<IFile> ReleaseFile();
  /// The number of streams; the default is 1.
  virtual uint16_t numStreams();
  /// Stream `index`, owned by the recording.
  virtual IImagerFileStream* stream(uint16_t index) = 0;
  /// Fills `records` with the recording-wide records; the default fails.
  virtual bool GetReduceObjects(CReduceObjectArray& records);
  /// Prepares a new, empty recording at `path` (extension included) for `PutFrame`.
  virtual bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records,
                      unsigned createFlags);
  /// Prepares a new recording in `file`, taking the stream only on success; the caller
  /// gets it back through `ReleaseFile()`.
  virtual bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags);
  /// Renames the recording's file set to `newName` plus the format's own extension
  /// (`stillImage` picks the single-image one where there are two).
  virtual bool ChangeName(const std::string& newName, bool stillImage);
  /// Rewrites one record in the stored recording.
  virtual bool UpdateReduceObject(std::shared_ptr<IReduceObject> record);
  /// Whether the recording can store records of `typeId`.
  virtual bool CanUpdateReduceObject(SGuid typeId);
  /// Removes the stored record of `typeId` for `stream` and `preset`.
  virtual bool RemoveReduceObject(uint16_t stream, SGuid typeId, int preset);
  /// False when `GetFlags()` has `kFileOwnExtraction`; otherwise the static path form with
  /// this recording as source. `path` carries no extension.
  virtual bool Extract(IFileSystem* fs, std::string path, SExtractOptions& options);
  /// False when `GetFlags()` has `kFileOwnExtraction`; otherwise the static stream form.
  virtual bool Extract(IFile* file, SExtractOptions& options);
  /// True when the last `Close` or `ReleaseFile` could not complete the recording this
  /// object wrote: a file not finished or not put in place, so what stands at its path is
  /// not the new recording. The default, for formats that write nothing, is false.
  virtual bool closeFailed();

  // ---- Extraction between recordings (stream 0 only) --------------------------------

  /// Copies the frames `options` chooses from `src` into `dst` (created for writing),
  /// sharing `records` between each read and the following write. Writes `decimation`,
  /// `endFrame`, `startTime`, `endTime` and `finished` back into `options`. A stopped
  /// extraction (abort or progress) succeeds with fewer frames; an unreadable or
  /// unwritable frame fails and leaves `finished` false.
  static bool Extract(IImagerFile* src, IImagerFile* dst, CReduceObjectArray& records,
                      SExtractOptions& options);
  /// As above with a fresh record array filled by `src->GetReduceObjects`.
  static bool Extract(IImagerFile* src, IImagerFile* dst, SExtractOptions& options);
  /// Copies into a new recording at `path` (without extension) created by the registry;
  /// the target is closed on success. A failed copy leaves no file of the target behind.
  /// A source with `kFileOwnExtraction` does the job itself.
  static bool Extract(IImagerFile* src, IFileSystem* fs, std::string path, SExtractOptions& options);
  /// Copies into a new recording written to `file`, which stays the caller's in every case
  /// and, on success, holds the finished target.
  static bool Extract(IImagerFile* src, IFile* file, SExtractOptions& options);
};

}  // namespace zvk::file
