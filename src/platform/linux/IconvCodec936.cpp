#include "platform/linux/IconvCodec936.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace {
constexpr char kCodePage[] = "CP936";
constexpr char kWide[] = "UTF-16LE";
constexpr char16_t kReplacement = 0xFFFD;
// The system's table maps the single byte 0xFF into the private use area; iconv has no
// character for it.
constexpr char16_t kByteFF = 0xF8F5;

iconv_t descriptor(void* handle) {
    return static_cast<iconv_t>(handle);
}

void* open(const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert between UTF-16 and CP936");
    return cd;
}

// The text as little-endian bytes, whatever the machine's byte order.
std::string littleEndian(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), text.data(), bytes.size());
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
    }
    return bytes;
}

std::u16string fromLittleEndian(const std::string& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
    } else {
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                            (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

void appendLittleEndian(std::string& out, char16_t c) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
}

bool isHighSurrogate(unsigned char highByte) {
    return highByte >= 0xD8 && highByte <= 0xDB;
}
} // namespace

IconvCodec936::IconvCodec936()
    : m_toCp936(open(kCodePage, kWide)), m_fromCp936(open(kWide, kCodePage)) {}

IconvCodec936::~IconvCodec936() {
    iconv_close(descriptor(m_toCp936));
    iconv_close(descriptor(m_fromCp936));
}

bool IconvCodec936::convert(void* handle, std::string_view input, std::string& out,
                            const Stuck& stuck) const {
    // iconv takes the input as char** but never writes it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    // One byte of either side never needs more than two on the other, so one call usually
    // converts everything: each call costs far more than a character does.
    std::size_t used = out.size();
    out.resize(used + 2 * inLeft + 16);
    const std::lock_guard guard(m_mutex);
    iconv(descriptor(handle), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t done = iconv(descriptor(handle), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        used = out.size() - outLeft;
        if (done != static_cast<std::size_t>(-1))
            continue;
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(used);
        const std::size_t skip = stuck(in, inLeft, error, out);
        if (skip == 0)
            return false;
        in += skip;
        inLeft -= skip;
        used = out.size();
        out.resize(used + 2 * inLeft + 16);
    }
    out.resize(used);
    return true;
}

bool IconvCodec936::encodeInto(std::u16string_view text, std::string& out, Lost lost) const {
    return convert(
        m_toCp936, littleEndian(text), out,
        [lost](const char* at, std::size_t left, int, std::string& bytes) -> std::size_t {
            // A character without a form here, or a lone surrogate: one "?" for the
            // whole character, as the ANSI conversion writes.
            if (lost == Lost::Stop)
                return 0;
            bytes += '?';
            const bool pair = left >= 4 && isHighSurrogate(static_cast<unsigned char>(at[1])) &&
                              static_cast<unsigned char>(at[3]) >= 0xDC &&
                              static_cast<unsigned char>(at[3]) <= 0xDF;
            return pair ? 4 : 2;
        });
}

std::string IconvCodec936::encode(std::u16string_view text) const {
    std::string out;
    encodeInto(text, out, Lost::Substitute);
    return out;
}

bool IconvCodec936::canEncode(std::u16string_view text) const {
    std::string ignored;
    return encodeInto(text, ignored, Lost::Stop);
}

std::u16string IconvCodec936::decode(std::string_view bytes) const {
    std::string units;
    convert(m_fromCp936, bytes, units,
            [](const char* at, std::size_t, int error, std::string& out) -> std::size_t {
                // Half a character at the end (EINVAL) is dropped; a byte that starts no
                // character (EILSEQ) is one replacement character, and the conversion goes
                // on after it.
                if (error == EINVAL)
                    return 0;
                appendLittleEndian(out, static_cast<unsigned char>(*at) == 0xFF ? kByteFF
                                                                                : kReplacement);
                return 1;
            });
    return fromLittleEndian(units);
}
