#pragma once
/// \file
/// `CVariableUserFrameHeaderFilter`: user-defined frame headers of variable length,
/// registered as "VarUser", for ATS streams whose frames change size; texts of any length.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/UserHeaderFilterBase.h"

namespace zvk::reduce {

/// One field of the variable layout: its descriptor's byte length in the configuration
/// (28 plus the four strings), the type code (0 bool; 1-4 signed and 5-8 unsigned
/// integers of 1, 2, 4, 8 bytes; 9 binary32; 10 binary64; 11 counted text; 12 IRIG
/// ticks), the time flags of an IRIG field, and the entry's four texts.
struct SVariableUserFrameHeaderFieldDesc {
  uint32_t recordLength = 0;
  uint32_t typeCode = 0;
  uint32_t timeFlags = 0;
  std::string name;
  std::string unit;
  std::string cls;
  std::string typeText;
};

/// As `CUserFrameHeaderFilter` (which see for the operations' contracts), with the
/// variable layout and its configuration (total size, version 0x10000, count, descriptors).
class CVariableUserFrameHeaderFilter : public CUserHeaderFilterBase {
 public:
  /// {A66E7F07-13B3-449E-AFB6-1DC85F8E1CD3}: names the header kind; no pixels.
  static const SGuid headerType;
  static constexpr uint32_t kVersion = 0x10000;
  static constexpr uint32_t kMaxFields = 4096;

  /// Registers "VarUser" for `headerType`.
  static bool Register();

  const std::vector<SVariableUserFrameHeaderFieldDesc>& fields() const { return m_fields; }

  bool LoadConfig(IFile* file) override;
  /// `configSize` gets the bytes written (also the configuration's first number).
  bool CreateConfig(uint16_t stream, CReduceObjectArray& records, IFile* file, uint32_t& configSize);
  bool WriteFrameHeader(const std::shared_ptr<CFrameInfoReduceObject>& info, IFile* file);

  const char* GetName() override { return "VarUser"; }

 protected:
  void DecodeFields(IFile* header, CFrameInfoExtra& extra) override;

 private:
  std::vector<SVariableUserFrameHeaderFieldDesc> m_fields;
};

}  // namespace zvk::reduce
