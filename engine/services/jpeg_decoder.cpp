/*
 * Decodes one JPEG in two passes over the same bytes: the header gives the dimensions, which must
 * pass the limits before the pixel buffer is allocated, then the full decode fills it. A refusal
 * stores its reason through one small helper, and the TurboJPEG handle is released on every way
 * out.
 */
#include "engine/services/jpeg_decoder.h"

#include <turbojpeg.h>

#include <memory>

namespace bv {

namespace {

struct HandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

std::optional<DecodedPicture> decode_jpeg(std::span<const std::uint8_t> bytes, const JpegLimits& limits,
                                          std::string* error) {
    // The comma discards the helper's false, so one statement both stores the reason and returns
    // nullopt.
    if (bytes.empty()) return fail(error, "empty picture"), std::nullopt;
    if (bytes.size() > limits.max_bytes)
        return fail(error, "picture of " + std::to_string(bytes.size()) + " bytes is over the limit"), std::nullopt;
    std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    if (!handle) return fail(error, "could not start the JPEG decoder"), std::nullopt;

    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return fail(error, std::string("not a JPEG: ") + tjGetErrorStr2(handle.get())), std::nullopt;
    // The product is taken in 64 bits so large sides cannot overflow it. With the default limits
    // 2048 x 2048 passes exactly, while 2049 x 1 fails on its side.
    if (width <= 0 || height <= 0 || width > limits.max_side || height > limits.max_side ||
        static_cast<std::int64_t>(width) * height > limits.max_pixels)
        return fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is over the limit"),
               std::nullopt;

    DecodedPicture out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    // A warning (a truncated file, a bad marker) stops the decode too: half a picture is no picture.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // Pitch 0 means tightly packed rows of width * 4 bytes, which is what the buffer was sized
    // for.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), out.rgba.data(), width, 0,
                      height, TJPF_RGBA, flags) != 0)
        return fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(handle.get())), std::nullopt;
    return out;
}

}  // namespace bv
