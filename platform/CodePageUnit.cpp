/*
 * Converts text between single-byte code pages and UTF-8. TCodePage asks iconv for the character
 * of every byte once, at construction. It keeps three tables: byte to character, the upper half
 * sorted by character for binary search, and a direct table for U+0080 to U+017F. Decode, Encode
 * and ByteOf then work without iconv, copying ASCII runs found eight bytes at a time.
 * ConvertToUtf8 and ConvertFromUtf8 call iconv directly for any encoding.
 */
#include "platform/CodePageUnit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

struct TIconv {
    iconv_t Handle;
    TIconv(const std::string &to, const std::string &from) : Handle(iconv_open(to.c_str(), from.c_str()))
    {
        // iconv_open reports failure as (iconv_t)-1, not null; the message names whichever side is
        // not UTF-8.
        if (Handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("CodePageUnit: Unknown encoding " + (to == "UTF-8" ? from : to));
    }
    ~TIconv() { iconv_close(Handle); }
};

std::string UpperName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name;
}

bool IsUtf8Name(const std::string &encoding)
{
    const std::string n = UpperName(encoding);
    // Case is ignored, so "utf8" and "Utf-8" both take the shortcut.
    return n.empty() || n == "UTF-8" || n == "UTF8";
}

}  // namespace

char32_t NextUtf8(std::string_view text, std::size_t &i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Trailing bytes the lead announces: 110xxxxx one, 1110xxxx two, 11110xxx three; a
    // continuation byte or 0xF8 and above gives -1.
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (extra == 0) { ++i; return b0; }
    // Requires i < text.size(). A bad or cut-off sequence advances one byte only, so the next byte
    // is tried as a lead.
    if (extra < 0 || i + std::size_t(extra) >= text.size()) { ++i; return 0xFFFD; }
    // Keeps the lead's payload bits (mask 0x1F, 0x0F or 0x07). Example: C3 A9 gives 0x03, then
    // 0x03 << 6 | 0x29 = U+00E9.
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = c << 6 | (b & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    // Byte count by range: U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

TCodePage::TCodePage(const std::string &name) : CodePageName(name)
{
    TIconv cd("UTF-32LE", name);
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char *inPtr = &in;
        std::size_t inLeft = 1;
        unsigned char out[8];
        char *outPtr = reinterpret_cast<char *>(out);
        std::size_t outLeft = sizeof out;
        iconv(cd.Handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd.Handle, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || sizeof out - outLeft != 4) {
            // EINVAL means the byte only begins a sequence, so the page is not single-byte; any
            // other failure, or output other than one 4-byte code unit, marks the byte undefined.
            if (errno == EINVAL) throw std::runtime_error("CodePageUnit: Not a single-byte code page: " + name);
            ToUnicode[b] = 0xFFFD;  // byte undefined in this page
            continue;
        }
        ToUnicode[b] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    }
    // Only bytes 0x80 to 0xFF go into the search table; ByteOf never searches for ASCII.
    for (int b = 0x80; b < 256; ++b) FromUnicode[std::size_t(b - 0x80)] = {ToUnicode[b], static_cast<unsigned char>(b)};
    // Stable: of two bytes with the same character the lower one wins, as before.
    std::stable_sort(FromUnicode.begin(), FromUnicode.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // -1 marks a character of U+0080 to U+017F that no upper-half byte holds.
    FromLatin.fill(-1);
    for (int b = 255; b >= 0x80; --b)   // downwards: the lower byte wins, as in the search
        if (ToUnicode[b] >= 0x80 && ToUnicode[b] < 0x180) FromLatin[ToUnicode[b] - 0x80] = short(b);
}

namespace {

// Eight bytes at a time: list texts and CSV lines are mostly ASCII.
std::size_t AsciiRunEnd(std::string_view text, std::size_t i)
{
    // One top bit per byte: a word ANDed with this is non-zero when any of its bytes is 0x80 or
    // above.
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        // Stops at the word holding a high byte, and the byte loop finds it. Example: nine bytes
        // whose last is 0xE9 give 8.
        if (word & HighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace

// Where a run's end does not matter: the whole text at once, without a
// branch per byte, the last eight bytes overlapping the ones before.
bool IsAscii(std::string_view text)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    const char *p = text.data();
    const std::size_t n = text.size();
    std::uint64_t any = 0, word;
    // Under eight bytes the overlapping last word would start before the text, so the bytes are
    // ORed one by one.
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
        return (any & 0x80) == 0;
    }
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    // The last eight bytes cover the tail the loop left: for ten bytes, bytes 2 to 9.
    std::memcpy(&word, p + n - 8, 8);
    return ((any | word) & HighBits) == 0;
}

std::string TCodePage::Decode(std::string_view bytes) const
{
    if (IsAscii(bytes)) return std::string(bytes);   // most field texts
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t asciiEnd = AsciiRunEnd(bytes, i);
        if (asciiEnd > i) {
            out.append(bytes.data() + i, asciiEnd - i);
            i = asciiEnd;
            continue;
        }
        // One upper-half byte; an undefined byte becomes U+FFFD.
        AppendUtf8(out, ToUnicode[static_cast<unsigned char>(bytes[i++])]);
    }
    return out;
}

int TCodePage::ByteOf(char32_t c) const
{
    if (c < 0x80) return int(c);
    if (c < 0x180) return FromLatin[c - 0x80];
    const auto found = std::lower_bound(FromUnicode.begin(), FromUnicode.end(), c,
                                        [](const auto &entry, char32_t value) { return entry.first < value; });
    // U+FFFD is refused because undefined bytes carry it in the table.
    return found != FromUnicode.end() && found->first == c && c != 0xFFFD ? int(found->second) : -1;
}

std::string TCodePage::Encode(std::string_view utf8, char replacement) const
{
    std::string out;
    AppendEncoded(out, utf8, replacement);
    return out;
}

void TCodePage::AppendEncoded(std::string &out, std::string_view utf8, char replacement) const
{
    // Reserves only for fresh output, so a writer appending many texts keeps its own growth.
    if (out.empty()) out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t asciiEnd = AsciiRunEnd(utf8, i);
        if (asciiEnd > i) {
            out.append(utf8.data() + i, asciiEnd - i);
            i = asciiEnd;
            continue;
        }
        // Invalid UTF-8 comes back as U+FFFD, which ByteOf refuses, so it also becomes the
        // replacement.
        const int b = ByteOf(NextUtf8(utf8, i));
        out += b < 0 ? replacement : char(b);
    }
}

const TCodePage &SystemCodePage()
{
    // Built on the first call. If the constructor throws, the static stays uninitialized and the
    // next call tries again.
    static const TCodePage page = [] {
        const char *name = std::getenv("TARVILEX_CODEPAGE");
        return TCodePage(name && *name ? name : "WINDOWS-1250");
    }();
    return page;
}

std::string ConvertToUtf8(std::string_view bytes, const std::string &encoding)
{
    if (IsUtf8Name(encoding)) return std::string(bytes);
    TIconv cd("UTF-8", encoding);
    // Room for four UTF-8 bytes per input byte plus 16; the unused tail is cut off below.
    std::string out(bytes.size() * 4 + 16, '\0');
    char *inPtr = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    // On failure, bytes.size() - inLeft is the offset of the first unconverted byte.
    if (iconv(cd.Handle, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1))
        throw std::runtime_error("CodePageUnit: Text is not valid " + encoding + " at byte " +
                                 std::to_string(bytes.size() - inLeft));
    out.resize(out.size() - outLeft);
    return out;
}

std::string ConvertFromUtf8(std::string_view utf8, const std::string &encoding, bool characterReferences)
{
    if (IsUtf8Name(encoding)) return std::string(utf8);
    TIconv cd(encoding, "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    char buffer[16];
    // One character at a time, so that an unrepresentable one can be replaced.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        if (static_cast<unsigned char>(utf8[i]) < 0x80) { out += utf8[i++]; continue; }
        const char32_t c = NextUtf8(utf8, i);
        char *inPtr = const_cast<char *>(utf8.data() + start);
        // Exactly the bytes NextUtf8 consumed: one character, or a single bad byte.
        std::size_t inLeft = i - start;
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(cd.Handle, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) {
            // Resets the conversion state before the next character.
            iconv(cd.Handle, nullptr, nullptr, nullptr, nullptr);
            if (!characterReferences)
                throw std::runtime_error("CodePageUnit: Character U+" + std::to_string(unsigned(c)) +
                                         " cannot be written in " + encoding);
            // Decimal reference: character 8364, when the target lacks it, becomes "&#8364;".
            out += "&#" + std::to_string(unsigned(c)) + ";";
            continue;
        }
        out.append(buffer, sizeof buffer - outLeft);
    }
    return out;
}

}  // namespace platform
