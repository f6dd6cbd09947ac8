#pragma once
/// \file
/// `CFrameInfoReduceObject`: what is known about one frame (time, frame number, preset,
/// time source and named extra values), and its extra-value list `CFrameInfoExtra`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// Where a frame's time stamp comes from.
enum ETimeSource : uint32_t {
  TIME_SOURCE_UNKNOWN = 0,
  TIME_SOURCE_PC = 1,
  TIME_SOURCE_CAMERA = 2,
  TIME_SOURCE_IRIG = 3,
  TIME_SOURCE_TL = 4,
};

/// An ordered list of named frame values, each with value, unit, type and class texts.
/// Names are compared ASCII case-insensitively and are unique; an entry keeps the letter
/// case of the call that created it and its position when it is written again. The fixed
/// names "Time", "FrameNumber", "Preset" and "TimeSource" (any case) never enter the list:
/// every write under them is ignored. No operation reports an error: an absent name reads
/// as empty texts. Not synchronised.
class CFrameInfoExtra {
 public:
  /// One entry: five texts.
  struct SEntry {
    std::string name;
    std::string value;
    std::string unit;
    std::string type;
    std::string cls;
  };

  /// A proxy for the entry of one name. It holds only the owner and the name, so it stays
  /// usable while the list changes; every read looks the name up afresh and every write
  /// goes through the owner (adding the entry when it is absent).
  class CEntry {
   public:
    CEntry(CFrameInfoExtra* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}

    bool Exists() const;
    std::string getValue() const;
    std::string getUnit() const;
    std::string getType() const;
    std::string getClass() const;
    operator std::string() const { return getValue(); }

    /// Each writes one text and returns the text passed.
    std::string setValue(std::string value);
    std::string setUnit(std::string unit);
    std::string setType(std::string type);
    std::string setClass(std::string text);

    CEntry& operator=(const std::string& value);
    /// The number in the shortest decimal text ("{}": 2.0 gives "2", 0.1 gives "0.1").
    CEntry& operator=(int value);
    CEntry& operator=(long value);
    CEntry& operator=(double value);

    /// The value read as `std::stoi`, `std::stoll` and `std::stod` read it: leading blanks
    /// skipped, the longest numeric prefix taken, the rest ignored. These throw
    /// std::invalid_argument for a text without a numeric prefix (an absent entry
    /// included) and std::out_of_range for a number beyond the type; code on a worker
    /// thread uses the non-throwing `toInt`, `toLong` and `toDouble` instead.
    operator int() const;
    operator long() const;
    operator double() const;

    /// The same readings without exceptions: empty when the text has no numeric prefix
    /// or the number does not fit.
    std::optional<int> toInt() const noexcept;
    std::optional<long> toLong() const noexcept;
    std::optional<double> toDouble() const noexcept;

   private:
    CFrameInfoExtra* m_owner;
    std::string m_name;
  };

  CFrameInfoExtra() = default;
  CFrameInfoExtra(const CFrameInfoExtra&) = default;
  CFrameInfoExtra& operator=(const CFrameInfoExtra&) = default;

  /// Sets value, unit and type (adding the entry when absent).
  void Add(const std::string& name, const std::string& value, const std::string& unit, const std::string& type);
  /// Sets unit and type; a new entry keeps an empty value until one arrives.
  void AddPlaceholder(const std::string& name, const std::string& unit, const std::string& type);
  /// Same as `Add`.
  void SetValue(const std::string& name, const std::string& value, const std::string& unit,
                const std::string& type);
  void SetValue(const std::string& name, const std::string& value);
  void SetUnit(const std::string& name, const std::string& unit);
  void SetType(const std::string& name, const std::string& type);
  void SetClass(const std::string& name, const std::string& text);

  std::string GetValue(const std::string& name) const;
  std::string GetUnit(const std::string& name) const;
  std::string GetType(const std::string& name) const;
  std::string GetClass(const std::string& name) const;

  /// The index of the entry named `name`; -1 when absent.
  int FindValue(const std::string& name) const;
  /// Erases the entry named `name` (later entries move down); nothing when absent.
  void Remove(const std::string& name);
  void Clear() { m_entries.clear(); }
  int nValues() const { return static_cast<int>(m_entries.size()); }
  /// Every entry in order, for readers that need all five texts at once.
  const std::vector<SEntry>& entries() const { return m_entries; }

  /// A proxy for the entry at `index`; one with an empty name when `index` is out of
  /// range (writing through it adds an entry with an empty name).
  CEntry operator[](int index);
  /// A proxy for `name`, whether or not the entry exists.
  CEntry operator[](const std::string& name) { return CEntry(this, name); }

 private:
  friend class CFrameInfoReduceObject;

  // The entry to write for `name`, appended when absent; null for a fixed name.
  SEntry* Writable(const std::string& name);
  const SEntry* Find(const std::string& name) const;

  std::vector<SEntry> m_entries;
};

/// The information of one frame, registered as "FrameInfo". Entries 0-3 are fixed
/// ("Time", "FrameNumber", "Preset", "TimeSource", shown from `time`, `frame`, `preset`
/// and `timeSource`), followed by the extra entries. Never saved (`persist` false, no
/// body): it is rebuilt from the frames. No operation throws or reports an error.
/// Not synchronised: filled and read by the thread that owns its record array.
class CFrameInfoReduceObject : public IReduceObject {
 public:
  /// {881933BF-2488-4D97-A1FE-8D98DA688A3A}
  static const SGuid typeID;
  /// The number of fixed entries.
  static constexpr uint32_t kFixedEntries = 4;

  /// One entry as the look-ups return it; `exists` is false for an absent one.
  struct SEntry {
    std::string name;
    std::string value;
    std::string unit;
    std::string type;
    bool exists = false;
    operator std::string() const { return value; }
  };

  CDateTime time;
  CFrameInfoExtra extra;
  /// Set by some frame-header filters from their header; not read here.
  bool frameFlag = true;
  ETimeSource timeSource = TIME_SOURCE_UNKNOWN;

  /// Constructor values: frame 0, preset 0, `persist` false, valid, the empty time.
  CFrameInfoReduceObject();
  ~CFrameInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "FrameInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "FrameInfo"; }
  /// A copy of everything but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// `valid` and `frameFlag` true, time now (UTC), time source 0, no extra entries;
  /// `frame` and `preset` stay.
  void Default() override;

  /// 4 plus the number of extra entries.
  uint32_t NumEntries() const;
  /// The index of `name` (fixed names 0-3, extra entries from 4); -1 when absent.
  int GetIndex(const std::string& name) const;
  /// The entry at `index`; empty texts and `exists` false past the end.
  SEntry GetAt(uint32_t index) const;
  std::string GetNameAt(uint32_t index) const { return GetAt(index).name; }
  std::string GetValueAt(uint32_t index) const { return GetAt(index).value; }
  std::string GetUnitAt(uint32_t index) const { return GetAt(index).unit; }
  std::string GetTypeAt(uint32_t index) const { return GetAt(index).type; }
  /// The entry named `name` (named as the caller spelled it unless it is fixed).
  SEntry Get(const std::string& name) const;
  std::string GetValue(const std::string& name) const { return Get(name).value; }
  std::string GetUnit(const std::string& name) const { return Get(name).unit; }
  std::string GetType(const std::string& name) const { return Get(name).type; }
  /// Sets a fixed value from text ("Time" as IRIG text, "FrameNumber" and "Preset" as
  /// decimal numbers, "TimeSource" by its name) or the value of an extra entry. Text that
  /// does not parse gives the empty time, 0, or "Unknown".
  void SetValue(const std::string& name, const std::string& value);

 private:
  CFrameInfoReduceObject(const CFrameInfoReduceObject&) = default;
  CFrameInfoReduceObject& operator=(const CFrameInfoReduceObject&) = default;
};

}  // namespace zvk::reduce
