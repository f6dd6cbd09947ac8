#pragma once
/// \file
/// `CStagedOutput`: a movie's file written under a temporary sibling name and put in place
/// only when the run ends, so that a failed run leaves an earlier file as it was.

#include <string>

namespace exportengine {

/// One thread at a time. The temporary name is reserved by creating it empty and
/// exclusively beside the final name (hidden, with the final extension kept at its end);
/// it is removed by the destructor unless `Commit` put it in place.
class CStagedOutput {
public:
    CStagedOutput() = default;
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;
    ~CStagedOutput();

    /// Reserves a temporary name for `finalPath`; false, logged, when none can be created.
    bool Reserve(const std::string& finalPath);
    /// The temporary name to write; empty before `Reserve`.
    const std::string& path() const { return m_temporary; }
    /// Renames the temporary file over the final name (atomically replacing a file there);
    /// false, logged, when that fails, and the temporary file is then removed.
    bool Commit();
    /// Removes the temporary file now.
    void Discard();

private:
    std::string m_final;
    std::string m_temporary;
};

}  // namespace exportengine
