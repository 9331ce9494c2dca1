/*
 * Builds a GET whose worker hook turns the received body into a texture payload, so the awaiting
 * routine gets either finished pixels or the decoder's reason in the response.
 */
#include "engine/services/http_picture.h"

#include "engine/world/scene/texture.h"

namespace bv {

HttpWait http_get_jpeg(Engine& engine, std::string url, std::string name, const JpegLimits& limits) {
    HttpOptions options;
    options.max_body_bytes = limits.max_bytes;
    // Limits and name are held by value, as the hook runs after this call returned.
    options.on_worker = [limits, name = std::move(name)](HttpResponse& response) {
        std::optional<DecodedPicture> picture =
            decode_jpeg({reinterpret_cast<const std::uint8_t*>(response.body.data()), response.body.size()}, limits,
                        &response.error);
        if (!picture) return false;
        response.payload = make_memory_texture(name, picture->width, picture->height, std::move(picture->rgba));
        response.body.clear();
        return response.payload != nullptr;
    };
    return http_get(engine, std::move(url), std::move(options));
}

}  // namespace bv
