#pragma once
/// \file
/// `CUserFrameHeaderFilter`: user-defined frame headers of fixed layout, registered as
/// "User": a packed record of named frame-information values that travels with every
/// frame of an ATS stream, its layout stored once as the stream's configuration.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/UserHeaderFilterBase.h"

namespace zvk::reduce {

/// The layout is an ordered field list, empty after construction. Writing a movie:
/// `CreateConfig` derives fields from the stream's frame information and writes the
/// configuration, `WriteFrameHeader` writes one header per frame. Reading: `SetConfig`
/// loads the configuration, `ParseReduceObjects` turns each header back into entries of
/// the stream's frame information. One instance serves one stream; nothing is logged.
class CUserFrameHeaderFilter : public CUserHeaderFilterBase {
 public:
  /// One field: type code (0 bool, 1 signed, 2 unsigned, 3 float, 4 fixed text, 5 IRIG
  /// ticks), its byte size in a header, and the name, unit, class and type texts of its
  /// frame-information entry.
  struct SField {
    uint32_t typeCode = 0;
    uint32_t size = 0;
    std::string name;
    std::string unit;
    std::string cls;
    std::string typeText;
  };

  /// {C69F67A9-4197-48B8-AA6F-F4D584C02118}: names the header kind; no pixels.
  static const SGuid headerType;
  /// The configuration versions: 0x10000 (no type texts) and 0x10001, which is written.
  static constexpr uint32_t kVersion0 = 0x10000;
  static constexpr uint32_t kVersion1 = 0x10001;
  /// The most fields a configuration may hold.
  static constexpr uint32_t kMaxFields = 4096;

  /// Registers "User" for `headerType`.
  static bool Register();

  const std::vector<SField>& fields() const { return m_fields; }

  /// Reads a configuration at the file's position and replaces the layout. False, with
  /// the layout kept, for a failed read of version or count, an unknown version or more
  /// than 4096 fields; false after a later failed read, with the fields read so far.
  bool LoadConfig(IFile* file) override;
  /// Appends one field per extra entry of the stream's first frame information of
  /// presets 0 to 7 and writes the configuration of the whole layout at the file's
  /// position; `headerSize` gets the layout's header size, `configSize` the bytes
  /// written. False, with nothing written, without such a record or without extra
  /// entries; false at the first short write (the layout is then as before the call).
  bool CreateConfig(uint16_t stream, CReduceObjectArray& records, IFile* file, uint32_t& headerSize,
                    uint32_t& configSize);
  /// Writes one header of `info`'s extra entries (a missing entry reads as empty text).
  /// False for an empty pointer and at the first short write.
  bool WriteFrameHeader(const std::shared_ptr<CFrameInfoReduceObject>& info, IFile* file);

  const char* GetName() override { return "User"; }

 protected:
  void DecodeFields(IFile* header, CFrameInfoExtra& extra) override;

 private:
  std::vector<SField> m_fields;
};

}  // namespace zvk::reduce
