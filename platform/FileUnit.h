#pragma once
// Files beside the program and safe saving of the program's own files.
#include <string>
#include <string_view>

namespace platform {

std::string ReadWholeFile(const std::string &path);        // raises TStreamError
// Writes a temporary file in the target's folder, syncs it, renames it over
// the target and syncs the folder: a failed save leaves the old file as it was.
void WriteFileAtomically(const std::string &path, std::string_view bytes);

// A file written under a temporary name in the target's folder and renamed
// over the target by Commit; without Commit (a failed or stopped output) the
// temporary file goes and the target stays exactly as it was.
class TSafeOutputFile {
public:
    explicit TSafeOutputFile(std::string target);   // raises TStreamError
    ~TSafeOutputFile();
    TSafeOutputFile(const TSafeOutputFile &) = delete;
    TSafeOutputFile &operator=(const TSafeOutputFile &) = delete;
    const std::string &TempPath() const { return Temp; }
    const std::string &Target() const { return TargetPath; }
    void Commit();                                  // raises TStreamError

private:
    std::string TargetPath, Temp;
    bool Committed = false;
};

// Whether two paths name the same existing file (through links too).
bool IsSameFile(const std::string &a, const std::string &b);

bool FileExists(const std::string &path);                   // a regular file
bool PathExists(const std::string &path);                   // anything, a FIFO too
bool DirectoryExists(const std::string &path);
std::string ExtractFileName(const std::string &path);       // after the last "/"
std::string ExtractFileExt(const std::string &path);        // from the last "." of the name, "" when none
std::string ChangeFileExt(const std::string &path, const std::string &ext);
std::string IncludeTrailingSlash(const std::string &folder);
// "\" of paths read from list files becomes "/".
std::string NativePath(std::string path);

// The program's per-user data folder: $XDG_DATA_HOME/tarvilex (by default
// ~/.local/share/tarvilex); it may not exist yet.
std::string UserDataFolder();
// Creates a folder and its parents; raises TStreamError when it cannot.
void CreateFolders(const std::string &folder);

// Path of the running executable and its folder (with a trailing "/").
// Tests may point the program folder elsewhere.
std::string ProgramPath();
std::string ProgramFolder();
void SetProgramFolderForTesting(const std::string &folder);

}  // namespace platform
