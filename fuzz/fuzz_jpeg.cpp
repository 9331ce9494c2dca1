// Downloaded pictures are outside input: any bytes must decode within the limits or be refused,
// never crash or allocate past the limits. Seeds: fuzz/seeds/jpeg.
#include <cstddef>
#include <cstdint>

#include "engine/services/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::JpegLimits limits;
    limits.max_side = 1024;
    limits.max_pixels = 1024 * 1024;
    (void)bv::decode_jpeg({data, size}, limits);
    return 0;
}
