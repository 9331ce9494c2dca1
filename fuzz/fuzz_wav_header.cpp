// Sound files are content: the header read that spares a run without sound from libsndfile must
// take any bytes and any claimed file size without reading past them, and give a length only
// when the numbers add up. Seeds: fuzz/seeds/wav_header (heads of the shipped sounds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/world/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    // The file may be as long as what was read or longer.
    for (std::uint64_t file_size : {std::uint64_t{size}, std::uint64_t{size} * 3 + 7}) {
        const auto h = bv::read_wav_header(head, file_size);
        if (h && (h->frames <= 0 || h->channels <= 0 || h->sample_rate <= 0)) std::abort();
    }
    return 0;
}
