#pragma once
/// \file
/// `CWorkspaceReduceObject`: a document's stored view settings.

#include <cstdint>
#include <memory>
#include <string>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The document's stored view settings as XML text, registered as "Workspace". The body
/// is a typed uint32 byte count followed by the text without terminator. Not
/// synchronised: the document worker replaces it holding the array's lock exclusively.
class CWorkspaceReduceObject : public IReduceObject {
 public:
  /// {E48740C1-D51E-4531-88A6-030ED91ECEAE}
  static const SGuid typeID;

  /// The view settings, XML text.
  std::string xml;

  /// Constructor values: version 0x10000, valid.
  CWorkspaceReduceObject();
  ~CWorkspaceReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "Workspace"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "Workspace"; }
  /// A copy of `xml` and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid; `xml` emptied.
  void Default() override;
  /// Reads the count and the text. False, logged, with `xml` unchanged when the count
  /// cannot be read, and with `xml` empty when the count exceeds the bytes that remain or
  /// the text is cut short.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the count and the text; false at the first failed write or for a text of
  /// 4 GiB or more.
  bool Save(IFile* file, uint32_t flags) override;

 private:
  CWorkspaceReduceObject(const CWorkspaceReduceObject&) = default;
  CWorkspaceReduceObject& operator=(const CWorkspaceReduceObject&) = default;
};

}  // namespace zvk::reduce
