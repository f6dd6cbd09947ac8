#pragma once
/// \file
/// `CTagArray`: an ordered list of named text values, the header tags of a recording held
/// apart from any file.

#include <cstddef>
#include <string>
#include <vector>

namespace zvk {

/// Named text values in insertion order. Names are unique under ASCII case-insensitive
/// comparison: the adding operations update a present tag rather than add a second one.
/// No lock; used on its owner's thread.
class CTagArray {
 public:
  /// One named value; assigning numbers stores their decimal text.
  struct TAG {
    std::string name;
    std::string value;
    /// Sets the value; the name stays.
    TAG& operator=(const std::string& text);
    /// The decimal text of the number.
    TAG& operator=(int number);
    /// The shortest decimal text that reads back to the same double.
    TAG& operator=(double number);
    operator std::string() const { return value; }
  };

  CTagArray() = default;

  /// The tag at `index`; for an index outside the list, one shared empty tag that callers
  /// only read.
  TAG& operator[](int index);
  /// The tag of that name, appended with an empty value when absent.
  TAG& operator[](const std::string& name);
  size_t size() const { return m_tags.size(); }
  /// Position of the first tag of that name, or `npos`.
  size_t FindTag(const std::string& name) const;
  static constexpr size_t npos = static_cast<size_t>(-1);
  bool Exists(const std::string& name) const { return FindTag(name) != npos; }
  /// The value of that tag, or empty text.
  std::string GetTagValue(const std::string& name) const;
  std::string Get(const std::string& name) const { return GetTagValue(name); }
  /// Replaces the value of the tag of that name (its name kept) or appends a tag.
  void SetTagValue(const std::string& name, const std::string& value);
  void Set(const std::string& name, const std::string& value) { SetTagValue(name, value); }
  /// Removes the first tag of that name; nothing when there is none.
  void RemoveTag(const std::string& name);
  void Remove(const std::string& name) { RemoveTag(name); }

 private:
  std::vector<TAG> m_tags;
};

}  // namespace zvk
