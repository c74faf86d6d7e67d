/*
 * Implements the byte streams: little-endian integer and double helpers over ReadBuffer and
 * WriteBuffer, a file stream that serves small reads from one window of up to WindowSize bytes and
 * collects writes in the same window, and a memory stream that grows as it is written. In read
 * mode the window holds file bytes starting at WindowStart; in create mode it holds output that
 * FlushWrites puts at WindowStart, so Seek flushes first. Size in create mode counts bytes still
 * waiting in the window. Failures raise TStreamError naming the file.
 */
#include "platform/StreamUnit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void WriteLE32(std::uint8_t *p, std::int32_t value)
{
    // The two's-complement bits go out lowest byte first whatever the machine's order, e.g. -2
    // becomes FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void WriteLEDouble(std::uint8_t *p, double value)
{
    std::uint64_t bits;
    // memcpy takes the IEEE bits without reading the double through an integer pointer.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t TStream::ReadInt32()
{
    std::uint8_t b[4];
    ReadBuffer(b, 4);
    return ReadLE32(b);
}

double TStream::ReadDouble()
{
    std::uint8_t b[8];
    ReadBuffer(b, 8);
    return ReadLEDouble(b);
}

void TStream::WriteInt32(std::int32_t value)
{
    std::uint8_t b[4];
    WriteLE32(b, value);
    WriteBuffer(b, 4);
}

void TStream::WriteDouble(double value)
{
    std::uint8_t b[8];
    WriteLEDouble(b, value);
    WriteBuffer(b, 8);
}

namespace {
std::string SystemMessage(const std::string &what, const std::string &fileName)
{
    // strerror reads errno as it stands, so this must run right after the failing call.
    return what + " " + fileName + ": " + std::strerror(errno);
}

// A read that got nothing has no errno of its own: the file ended early,
// usually because it was cut short after it was opened.
std::string ReadFailure(const std::string &fileName, ssize_t got, std::int64_t offset, std::size_t wanted)
{
    const std::string where = std::to_string(wanted) + " bytes wanted at " + std::to_string(offset);
    if (got == 0) return "Stream read error in " + fileName + ": unexpected end of file, " + where + " (the file is shorter than when it was opened)";
    return "Stream read error in " + fileName + ": " + std::strerror(errno) + ", " + where;
}
}  // namespace

TFileStream::TFileStream(const std::string &fileName, TMode mode) : Name(fileName), Mode(mode)
{
    // Not blocking: a FIFO put in the place of a file must not hang the open.
    if (mode == TMode::Read)
        Fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    else
        Fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        throw TStreamError(SystemMessage(mode == TMode::Read ? "Cannot open file" : "Cannot create file", fileName));
    // The size is taken once here; bytes that others append later lie past the end as far as
    // ReadBuffer is concerned.
    if (mode == TMode::Read) {
        struct stat st {};
        if (::fstat(Fd, &st) != 0) {
            ::close(Fd);
            throw TStreamError(SystemMessage("Cannot read file", fileName));
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(Fd);
            throw TStreamError("Cannot read file " + fileName + ": not a regular file");
        }
        FileSize = st.st_size;
    }
    // Both modes use the window: reads fill it, writes collect in it.
    Window.resize(WindowSize);
}

TFileStream::~TFileStream()
{
    if (Fd < 0) return;
    try {
        // Without this flush, output still in the window would never reach the file.
        if (Mode == TMode::Create) FlushWrites();
    } catch (...) {
        // A destructor cannot report; callers that care call Flush first.
    }
    ::close(Fd);
}

std::int64_t TFileStream::Size() const
{
    // Pending bytes count, e.g. FileSize 0, WindowStart 100 and WindowFill 20 give 120.
    return Mode == TMode::Read ? FileSize : std::max(FileSize, WindowStart + std::int64_t(WindowFill));
}

void TFileStream::Seek(std::int64_t position)
{
    if (position < 0) throw TStreamError("Stream seek error: negative position in " + Name);
    // Pending bytes must reach the offset they were written for before Pos moves away from them.
    if (Mode == TMode::Create) FlushWrites();
    Pos = position;
}

void TFileStream::ReadBuffer(void *buffer, std::size_t count)
{
    if (Mode != TMode::Read) throw TStreamError("Stream read error: " + Name + " is open for writing");
    // Checking against the open-time size first means the window refill below never needs more
    // than the file holds; a zero-byte read at the end passes.
    if (Pos + std::int64_t(count) > FileSize)
        throw TStreamError("Stream read error: " + Name + " ends at byte " + std::to_string(FileSize) +
                           ", " + std::to_string(count) + " bytes wanted at " + std::to_string(Pos));
    auto *out = static_cast<std::uint8_t *>(buffer);
    if (count >= WindowSize) {
        // A large block goes straight to the caller's buffer.
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(Fd, out + done, count - done, Pos + done);
            if (got <= 0) throw TStreamError(ReadFailure(Name, got, Pos + std::int64_t(done), count - done));
            done += std::size_t(got);
        }
        Pos += std::int64_t(count);
        return;
    }
    // The window is refilled from Pos when the wanted bytes are not all inside it, e.g. Pos 70000
    // in an 80000-byte file reads 10000 bytes; the size check above guarantees that covers count.
    if (Pos < WindowStart || Pos + std::int64_t(count) > WindowStart + std::int64_t(WindowFill)) {
        WindowStart = Pos;
        WindowFill = 0;
        const std::size_t want = std::size_t(std::min<std::int64_t>(WindowSize, FileSize - Pos));
        while (WindowFill < want) {
            const ssize_t got = ::pread(Fd, Window.data() + WindowFill, want - WindowFill, WindowStart + WindowFill);
            if (got <= 0) throw TStreamError(ReadFailure(Name, got, WindowStart + std::int64_t(WindowFill), want - WindowFill));
            WindowFill += std::size_t(got);
        }
    }
    std::memcpy(out, Window.data() + (Pos - WindowStart), count);
    Pos += std::int64_t(count);
}

void TFileStream::WriteBuffer(const void *buffer, std::size_t count)
{
    if (Mode != TMode::Create) throw TStreamError("Stream write error: " + Name + " is open for reading");
    const auto *in = static_cast<const std::uint8_t *>(buffer);
    // Output not continuing the pending bytes is written out first, so the window always stays one
    // contiguous run.
    if (WindowFill > 0 && WindowStart + std::int64_t(WindowFill) != Pos) FlushWrites();
    if (WindowFill == 0) WindowStart = Pos;
    while (count > 0) {
        const std::size_t room = WindowSize - WindowFill;
        const std::size_t n = std::min(room, count);
        std::memcpy(Window.data() + WindowFill, in, n);
        WindowFill += n;
        in += n;
        count -= n;
        Pos += std::int64_t(n);
        // A full window is written out and the next one starts where this write has reached.
        if (WindowFill == WindowSize) {
            FlushWrites();
            WindowStart = Pos;
        }
    }
}

void TFileStream::FlushWrites()
{
    std::size_t done = 0;
    while (done < WindowFill) {
        const ssize_t put = ::pwrite(Fd, Window.data() + done, WindowFill - done, WindowStart + done);
        if (put <= 0) throw TStreamError(SystemMessage("Stream write error in", Name));
        done += std::size_t(put);
    }
    // The maximum keeps the size when bytes are rewritten earlier in the file after a seek.
    FileSize = std::max(FileSize, WindowStart + std::int64_t(WindowFill));
    WindowFill = 0;
}

void TFileStream::Flush()
{
    // A read stream has nothing to write, so it returns without syncing.
    if (Mode != TMode::Create) return;
    FlushWrites();
    if (::fsync(Fd) != 0) throw TStreamError(SystemMessage("Cannot write file", Name));
}

void TMemoryStream::Seek(std::int64_t position)
{
    if (position < 0) throw TStreamError("Stream seek error: negative position");
    Pos = position;
}

void TMemoryStream::ReadBuffer(void *buffer, std::size_t count)
{
    if (Pos + std::int64_t(count) > Size())
        throw TStreamError("Stream read error: end of data, " + std::to_string(count) + " bytes wanted at " +
                           std::to_string(Pos) + " of " + std::to_string(Size()));
    std::memcpy(buffer, Bytes.data() + Pos, count);
    Pos += std::int64_t(count);
}

void TMemoryStream::WriteBuffer(const void *buffer, std::size_t count)
{
    // Writing beyond the end resizes the vector; a gap left by seeking past the end is filled with
    // zero bytes.
    if (Pos + std::int64_t(count) > Size()) Bytes.resize(std::size_t(Pos) + count);
    // Skipping a zero count keeps memcpy away from the data pointer of an empty vector.
    if (count) std::memcpy(Bytes.data() + Pos, buffer, count);
    Pos += std::int64_t(count);
}

}  // namespace platform
