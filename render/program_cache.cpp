/*
 * Turns a linked program's binary into a self-describing file and back, accepting a file only if
 * its key matches exactly and its checksum holds. program_cache_key() builds the key text,
 * encode_program_binary() writes it in front of the binary, and decode_program_binary() walks the
 * same layout with a Reader, giving up at the first mismatch. ProgramCache adds the disk: load()
 * bounds the file size before reading and leaves the judgement to the decoder, while store()
 * encodes and writes. Encoder and decoder must change together, field for field.
 */
#include "render/program_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/output_file.h"

namespace bv {
namespace {

// Layout: magic, key length and key, binary format, binary length and binary, then the FNV-1a
// checksum of everything before it. Integers little-endian.
constexpr std::string_view kMagic = "BVPROG1\n";
constexpr std::size_t kMaxKey = 4096;
constexpr std::size_t kMaxBinary = 64u << 20;  // far above any program of ours; a bigger file is not ours
// The size of a file with the longest key and the largest binary; load() refuses anything above it
// before allocating.
constexpr std::size_t kMaxFile = kMagic.size() + 4 + kMaxKey + 4 + 4 + kMaxBinary + 8;

// Passing an earlier result as h continues that digest, so several pieces can be hashed without
// joining them.
[[nodiscard]] std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t h = 1469598103934665603ull) {
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// Shifting instead of copying memory gives the same file on any machine: 0x01020304 becomes 04 03
// 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads from the front of the bytes; every read checks the room that is left.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    // at never passes bytes.size(), so the subtraction cannot wrap, whereas at + n could for a
    // huge n.
    [[nodiscard]] bool has(std::size_t n) const { return n <= bytes.size() - at; }
    // Reads width bytes, at most 8, lowest first. When too few are left, at stays where it was.
    [[nodiscard]] std::optional<std::uint64_t> get(int width) {
        if (!has(static_cast<std::size_t>(width))) return std::nullopt;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += static_cast<std::size_t>(width);
        return v;
    }
    // The span points into the input, so it is valid only as long as those bytes are.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
        if (!has(n)) return std::nullopt;
        std::span<const std::uint8_t> s = bytes.subspan(at, n);
        at += n;
        return s;
    }
};

[[nodiscard]] std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string program_cache_key(std::string_view vendor, std::string_view renderer, std::string_view version,
                              std::string_view game_version, std::span<const std::string_view> sources) {
    std::uint64_t digest = fnv1a({});
    for (std::string_view s : sources) {
        digest = fnv1a(as_bytes(s), digest);
        // A zero byte after each source keeps the boundaries in the digest: "ab", "c" and "a",
        // "bc" would otherwise hash alike.
        const std::uint8_t separator = 0;
        digest = fnv1a({&separator, 1}, digest);
    }
    // 16 hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    std::string key;
    for (std::string_view part : {vendor, renderer, version, game_version, std::string_view(hex)}) {
        key += part;
        key += '\n';
    }
    return key;
}

// The key may have at most kMaxKey bytes and the binary at most kMaxBinary, or
// decode_program_binary() will refuse the result.
std::vector<std::uint8_t> encode_program_binary(std::string_view key, const ProgramBinary& binary) {
    std::vector<std::uint8_t> out;
    // The 20 covers three 4-byte integers and the 8-byte checksum. A 100-byte key and a 1000-byte
    // binary make 8 + 100 + 1000 + 20 = 1128 bytes.
    out.reserve(kMagic.size() + key.size() + binary.data.size() + 20);
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    put32(out, static_cast<std::uint32_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    put32(out, binary.format);
    put32(out, static_cast<std::uint32_t>(binary.data.size()));
    out.insert(out.end(), binary.data.begin(), binary.data.end());
    // The checksum is computed before put64() appends to out, so it covers everything but itself.
    put64(out, fnv1a(out));
    return out;
}

std::optional<ProgramBinary> decode_program_binary(std::span<const std::uint8_t> bytes, std::string_view key) {
    Reader r{bytes};
    const std::optional<std::span<const std::uint8_t>> magic = r.take(kMagic.size());
    if (!magic || std::memcmp(magic->data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    const std::optional<std::uint64_t> key_size = r.get(4);
    // Lengths come from the file, so they are held to their limits before being used.
    if (!key_size || *key_size > kMaxKey) return std::nullopt;
    const std::optional<std::span<const std::uint8_t>> stored_key = r.take(static_cast<std::size_t>(*key_size));
    if (!stored_key || stored_key->size() != key.size() || std::memcmp(stored_key->data(), key.data(), key.size()) != 0)
        return std::nullopt;
    const std::optional<std::uint64_t> format = r.get(4);
    const std::optional<std::uint64_t> size = r.get(4);
    if (!format || !size || *size == 0 || *size > kMaxBinary) return std::nullopt;
    const std::optional<std::span<const std::uint8_t>> data = r.take(static_cast<std::size_t>(*size));
    if (!data) return std::nullopt;
    // Marks where the checksum starts, which is the end of the bytes it covers.
    const std::size_t checked = r.at;
    const std::optional<std::uint64_t> checksum = r.get(8);
    // r.at must have reached the end, so a file with extra bytes after the checksum is refused
    // too.
    if (!checksum || r.at != bytes.size() || *checksum != fnv1a(bytes.first(checked))) return std::nullopt;
    return ProgramBinary{static_cast<std::uint32_t>(*format), std::vector<std::uint8_t>(data->begin(), data->end())};
}

// The name depends on the program alone, not on the key, so a store under a new key replaces the
// old file instead of adding one.
std::filesystem::path ProgramCache::file_of(std::string_view program) const {
    return folder_ / (std::string(program) + ".program");
}

std::optional<ProgramBinary> ProgramCache::load(std::string_view program, std::string_view key) const {
    if (!enabled()) return std::nullopt;
    const std::filesystem::path file = file_of(program);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFile) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Also fails when the file could not be opened or has become shorter than the size just taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return decode_program_binary(bytes, key);
}

void ProgramCache::store(std::string_view program, std::string_view key, const ProgramBinary& binary) const {
    // An empty binary is not written, as the decoder refuses a size of 0.
    if (!enabled() || binary.data.empty()) return;
    const std::vector<std::uint8_t> bytes = encode_program_binary(key, binary);
    try {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        OutputFile out(file_of(program));
        out.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        out.commit();
    } catch (const OutputFileError& e) {
        log_warning(std::string("shader program ") + std::string(program) +
                    " is not kept for the next run: " + e.what());
    }
}

}  // namespace bv
