#pragma once
// Shared by the fuzz targets: a private folder for the files an input becomes
// (on /dev/shm when there is one, so that nothing waits for a disk), and the
// program folder pointed there so that the log does not grow beside the build.
#include "platform/FileUnit.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzsupport {

inline const std::string &Folder()
{
    static const std::string folder = [] {
        std::string pattern = (platform::DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/tarvilex-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        platform::SetProgramFolderForTesting(pattern);
        return pattern + "/";
    }();
    return folder;
}

inline std::string File(const std::string &name) { return Folder() + name; }

inline void WriteBytes(const std::string &path, std::string_view bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

inline std::string_view Bytes(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

}  // namespace fuzzsupport
