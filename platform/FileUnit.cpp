/*
 * Provides file helpers over POSIX calls: path splitting, existence tests, the per-user data
 * folder, the program's location, and saving through a temporary file. TSafeOutputFile makes a
 * hidden temporary beside the target, and the caller writes to TempPath. Commit then sets
 * permissions, syncs, renames over the target and syncs the folder. The destructor removes the
 * temporary unless Commit ran or failed. WriteFileAtomically runs that sequence for bytes already
 * in memory.
 */
#include "platform/FileUnit.h"

#include "platform/StreamUnit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
// Set only by SetProgramFolderForTesting; when not empty, ProgramFolder returns it unchanged.
std::string TestingProgramFolder;

std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    // "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}
}  // namespace

std::string ReadWholeFile(const std::string &path)
{
    TFileStream stream(path, TFileStream::TMode::Read);
    std::string bytes(std::size_t(stream.Size()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

TSafeOutputFile::TSafeOutputFile(std::string target) : TargetPath(std::move(target))
{
    // Hidden beside the target: the same file system, so the rename is atomic.
    const std::string folder = FolderOf(TargetPath);
    std::string pattern = folder + "/." + ExtractFileName(TargetPath) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp fills in XXXXXX and creates the file exclusively; only the name is kept, and the
    // writer opens it again.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw TStreamError("Cannot create file " + TargetPath + ": " + std::strerror(errno));
    ::close(fd);
    Temp = name.data();
    // The old file stays on disk until the new one is complete, but its pages
    // need not stay in memory meanwhile: given back, they are what the new
    // file's pages are made of, instead of memory taken afresh.
    const int old = ::open(TargetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (old >= 0) {
        struct stat st {};
        if (::fstat(old, &st) == 0 && S_ISREG(st.st_mode)) ::posix_fadvise(old, 0, 0, POSIX_FADV_DONTNEED);
        ::close(old);
    }
}

TSafeOutputFile::~TSafeOutputFile()
{
    if (!Committed) ::unlink(Temp.c_str());
}

void TSafeOutputFile::Commit()
{
    auto fail = [&](const std::string &reason) {
        ::unlink(Temp.c_str());
        // Marks the temporary as handled so the destructor does not unlink it a second time.
        Committed = true;   // nothing left to remove
        throw TStreamError("Cannot write file " + TargetPath + ": " + reason);
    };
    const int fd = ::open(Temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(std::strerror(errno));
    // Keep the old file's permissions where there was one; else rw-r--r--.
    struct stat st {};
    ::fchmod(fd, ::stat(TargetPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const bool synced = ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    const std::string reason = std::strerror(errno);
    ::close(fd);
    if (!synced) fail(reason);
    // On failure the temporary is removed and the target keeps its old contents.
    if (::rename(Temp.c_str(), TargetPath.c_str()) != 0) fail(std::strerror(errno));
    Committed = true;
    // Syncing the folder makes the rename itself durable. The target is already replaced, so this
    // step's result is not checked.
    const int dir = ::open(FolderOf(TargetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomically(const std::string &path, std::string_view bytes)
{
    TSafeOutputFile file(path);
    {
        TFileStream stream(file.TempPath(), TFileStream::TMode::Create);
        stream.WriteBuffer(bytes.data(), bytes.size());
        stream.Flush();
    }
    file.Commit();
}

std::string UserDataFolder()
{
    const auto env = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value ? std::string(value) : std::string();
    };
    std::string data = env("XDG_DATA_HOME");
    // Example: HOME=/home/u and no XDG_DATA_HOME give /home/u/.local/share/tarvilex.
    if (data.empty()) data = (env("HOME").empty() ? std::string("/tmp") : env("HOME")) + "/.local/share";
    return data + "/tarvilex";
}

void CreateFolders(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The DirectoryExists check also rejects a path that exists but is not a folder.
    if (error || !DirectoryExists(folder))
        throw TStreamError("Cannot create folder " + folder + ": " + (error ? error.message() : std::string("not a folder")));
}

bool FileExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsSameFile(const std::string &a, const std::string &b)
{
    struct stat sa {}, sb {};
    // stat follows links, so a link and its target share device and inode.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool DirectoryExists(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFileName(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string &path)
{
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    // Only the name is searched, so "a.b/c" gives "" and "x.tar.gz" gives ".gz".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string &path, const std::string &ext)
{
    const std::string ownExt = ExtractFileExt(path);
    // "a/report.txt" with ".pdf" gives "a/report.pdf"; a path without an extension just gets ext
    // appended.
    return path.substr(0, path.size() - ownExt.size()) + ext;
}

std::string IncludeTrailingSlash(const std::string &folder)
{
    // An empty folder stays empty rather than becoming "/".
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string NativePath(std::string path)
{
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string ProgramPath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string("./TarvilexViewer");
}

std::string ProgramFolder()
{
    if (!TestingProgramFolder.empty()) return TestingProgramFolder;
    return IncludeTrailingSlash(FolderOf(ProgramPath()));
}

void SetProgramFolderForTesting(const std::string &folder)
{
    TestingProgramFolder = IncludeTrailingSlash(folder);
}

}  // namespace platform
