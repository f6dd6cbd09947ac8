#pragma once
/// \file
/// The image-filter contract of a document's filter chain, the shared base that holds the
/// active flag and change listeners, and the factory that makes filters by display name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {
class CFrameInfoReduceObject;
}

namespace zvk::ir {

/// One change listener; called synchronously after a setting was stored.
using ImageFilterListener = std::function<void()>;
/// Frame-information record handed to every `Process`; may be empty and is not read.
using FrameInfoPtr = std::shared_ptr<reduce::CFrameInfoReduceObject>;

/// Filter status values.
enum EImageFilterStatus : int { kFilterReady = 0, kFilterBusy = 1, kFilterError = 2 };

/// One filter of the image-filter chain. Filters run on one thread at a time (the
/// document's worker); `Process` never writes its input and returns either the input
/// itself or a view into the filter's own output, valid until its next `Process`.
class IImageFilter {
 public:
  virtual ~IImageFilter() = default;
  /// Display name, as the factory matches it.
  virtual std::string name() const = 0;
  virtual bool active() const = 0;
  /// Stores a different value and notifies; an equal value does nothing.
  virtual void setActive(bool active) = 0;
  /// The listener list, called in order after every change of a setting.
  virtual std::vector<ImageFilterListener>& changed() = 0;
  /// Forgets accumulated history (taking effect at the next filtered frame).
  virtual void Reset() = 0;
  /// Unit and temperature scale of the frames about to arrive.
  virtual void SetUnit(EUnit unit, ETempType tempType) = 0;
  /// Ignored by every filter.
  virtual void setPreset(int8_t preset) = 0;
  /// Inserts this filter's `filter` element after the document's cursor.
  virtual bool SaveXml(CXMLFile& xml, std::string baseFolder) = 0;
  /// Reads the `filter` element under the cursor; always true.
  virtual bool LoadXml(CXMLFile& xml, std::string baseFolder) = 0;
  virtual TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) = 0;
  /// Maps a single value forward as the filtered frame would show it.
  virtual float ProcessSingle(float value) = 0;
  /// Undoes `ProcessSingle` where `isReversable` says it can.
  virtual float ReverseSingle(float value) = 0;
  virtual bool isReversable() = 0;
  /// 0 ready, 1 busy (still settling), 2 error (frames pass unchanged).
  virtual int status() = 0;
};

/// How the chain and the models that show it share one filter object.
using IImageFilterPtr = std::shared_ptr<IImageFilter>;

/// What every filter of this library shares: the active flag, the listeners, empty
/// defaults for the operations most filters ignore, and the `filter`/`settings` XML
/// element, whose settings each filter writes and reads through two hooks.
class CImageFilterBase : public IImageFilter {
 public:
  bool active() const override { return m_active; }
  void setActive(bool active) override;
  std::vector<ImageFilterListener>& changed() override { return m_listeners; }
  void Reset() override {}
  void SetUnit(EUnit, ETempType) override {}
  void setPreset(int8_t) override {}
  bool SaveXml(CXMLFile& xml, std::string baseFolder) override;
  bool LoadXml(CXMLFile& xml, std::string baseFolder) override;
  float ProcessSingle(float value) override { return value; }
  float ReverseSingle(float value) override { return value; }
  bool isReversable() override { return true; }
  int status() override { return kFilterReady; }

 protected:
  /// Calls every listener once, in list order.
  void Notify();
  /// Called after the active flag changed (history filters restart).
  virtual void OnActiveChanged() {}
  /// Appends the `settings` attributes in order; leave empty for a filter without.
  virtual void SaveSettings(std::vector<SNameValuePair>& /*attributes*/, const std::string& /*base*/) const {}
  /// True for filters that have a `settings` child.
  virtual bool HasSettings() const { return false; }
  /// Applies the `settings` child through the setters; absent attributes are skipped.
  virtual void LoadSettings(const CXMLFile::CNode& /*settings*/, const std::string& /*base*/) {}

 private:
  bool m_active = true;
  std::vector<ImageFilterListener> m_listeners;
};

/// Stores `value` into `field` and notifies when it differs (NaN always differs).
template <typename T, typename Notifier>
bool StoreSetting(T& field, T value, Notifier&& notify) {
  if (field == value) return false;
  field = value;
  notify();
  return true;
}

/// A new filter of the class whose display name equals `name` ignoring ASCII case; empty
/// when none matches.
std::shared_ptr<IImageFilter> CreateImageFilterByName(const char* name);
/// Clears `names` and appends every display name in the order the interface offers them.
void GetImageFilterNames(std::vector<std::string>& names);

}  // namespace zvk::ir
