/*
 * Reserves a hidden sibling of the final file, lets the caller write to it by name, then renames
 * it into place or removes it. A non-empty `m_temporary` marks a pending reservation, and commit,
 * discard and destruction all act on that one state. The order is `Reserve`, write to `path()`,
 * `Commit`.
 */
#include "export/engine/StagedOutput.h"

#include <zvk/File.h>
#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/Path.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace exportengine {

CStagedOutput::~CStagedOutput() { Discard(); }

bool CStagedOutput::Reserve(const std::string& finalPath)
{
    // Drops an earlier reservation first, so one object holds at most one temporary file, and a
    // failed call leaves none.
    Discard();
    const std::string folder = zvk::path::GetDirectory(finalPath);
    const std::string name = zvk::path::GetFilename(finalPath);
    const std::string stem = zvk::path::RemoveExtension(name);
    const std::string extension = zvk::path::GetExtension(name);
    // A bounded search: a folder full of leftovers is a fault to report, not to wait out.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // Staying in the final folder keeps the later rename within one directory. For "run.avi"
        // the second attempt starts with ".run.2.part".
        const std::string candidate = zvk::path::MakePath(folder, zvk::Format(".{}.{}.part{}", stem, attempt, extension), '/');
        zvk::CFile file;
        // Exclusive creation: a file of the user's with that name is never touched.
        if (!zvk::fileSystem()->FileExists(candidate)
            && file.Open(candidate, zvk::IFileSystem::kWrite | zvk::IFileSystem::kCreateNew)) {
            // The closed, empty file stays behind to hold the name until the caller writes to it.
            file.Close();
            m_final = finalPath;
            m_temporary = candidate;
            return true;
        }
    }
    zvk::logger().WriteLine("Export: no temporary file can be created beside " + finalPath);
    return false;
}

bool CStagedOutput::Commit()
{
    // Nothing is reserved, or it was already committed or discarded; this case is not logged.
    if (m_temporary.empty())
        return false;
    if (std::rename(m_temporary.c_str(), m_final.c_str()) != 0) {
        zvk::logger().WriteLine(zvk::Format("Export: {} cannot be put in place as {}: {}", m_temporary, m_final,
            std::strerror(errno)));
        Discard();
        return false;
    }
    // Forgets the name so that the destructor does not remove a file that later takes it.
    m_temporary.clear();
    return true;
}

void CStagedOutput::Discard()
{
    if (!m_temporary.empty())
        std::remove(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace exportengine
