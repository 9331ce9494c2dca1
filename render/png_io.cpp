/*
 * Decodes PNG files into RGBA8 memory and encodes such pictures back, with libpng doing the format
 * work. Both directions hand libpng row pointers into the picture's own pixel vector, so no second
 * copy of the whole image is made. A libpng failure goes through on_png_error(), which stores the
 * message in the function's reason string and jumps back to its setjmp, where the structs are
 * freed and the caller's error text is built. Writing adds a partial file that takes the target's
 * name only after it has been flushed and synced.
 */
#include "render/png_io.h"

#include <png.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace bv {
namespace {

struct FileCloser {
    // The result of fclose is dropped here, which is why write_png() flushes and checks the stream
    // before letting go of it.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// libpng reports through longjmp; the handler keeps the message so the caller can say why.
void on_png_error(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message;
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}
// An empty handler replaces libpng's default one, which would print warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

std::optional<RgbaImage> read_png(const std::filesystem::path& file, std::string* error) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) {
        set_error(error, file.string() + ": cannot be opened");
        return std::nullopt;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, f.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        set_error(error, file.string() + ": not a PNG file");
        return std::nullopt;
    }
    std::string reason;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, on_png_error, on_png_warning);
    if (!png) {
        set_error(error, "out of memory");
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    RgbaImage image;
    // Everything that must survive the longjmp lives outside this frame's automatic variables
    // that change after setjmp.
    std::vector<png_bytep> rows;
    // Entered when info could not be made, and again by a jump from any failing libpng call below;
    // reason has text in the second case.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        set_error(error, file.string() + ": corrupt PNG" + (reason.empty() ? "" : ": " + reason));
        return std::nullopt;
    }
    png_init_io(png, f.get());
    // The signature check has already consumed these 8 bytes, so libpng must not expect them
    // again.
    png_set_sig_bytes(png, 8);
    // Makes png_read_info fail on a larger picture before pixels is sized. At the limit the buffer
    // is 8192 x 8192 x 4 bytes, or 256 MiB.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int color_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Together these conversions turn each colour type into four 8-bit channels. A 4-bit grey
    // picture without tRNS, for example, is widened to 8 bits, spread over RGB and given an alpha
    // of 255. The filler is for pictures with neither an alpha channel nor tRNS, as the others
    // already bring their alpha.
    if (depth == 16) png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above to info, so the row size checked next is that of the
    // converted rows. It has to be 4 bytes per pixel, because the row pointers are spaced that
    // way.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "unexpected row layout");
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    rows.resize(h);
    // The pointers lead into pixels, which must not be resized until reading is done.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data is refused as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

bool write_png(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
    // The length has to match too, since libpng will read width * 4 bytes through each row
    // pointer: a 2 x 2 picture needs 16 bytes.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        set_error(error, "nothing to write: the picture is empty");
        return false;
    }
    // A device or a pipe (/dev/stdout, /dev/full) is written as it is: a partial file beside it
    // would be renamed over the device.
    std::error_code status_ec;
    const std::filesystem::file_status status = std::filesystem::status(file, status_ec);
    // A target that does not exist yet is not direct, so it takes the partial file route.
    const bool direct = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    std::filesystem::path partial = file;
    // shot.png is written as shot.png.part in the same folder, which keeps the later rename within
    // one file system.
    if (!direct) partial += ".part";
    File f(std::fopen(partial.c_str(), "wb"));
    if (!f) {
        set_error(error, file.string() + ": cannot be written");
        return false;
    }
    std::string reason;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // setjmp runs only once both structs exist; later libpng failures land in this block.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        f.reset();
        std::error_code ec;
        if (!direct) std::filesystem::remove(partial, ec);
        set_error(error, file.string() + ": cannot be written" + (reason.empty() ? "" : ": " + reason));
        return false;
    }
    png_init_io(png, f.get());
    // Frames are written often (one per shot); the fastest compression still halves the size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng's signature wants non-const rows, though writing only reads them.
    for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.at(0, y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    // fflush must come before fsync, which sees only what has left the stdio buffer. A device or
    // pipe skips fsync, since it may not support it.
    const bool flushed =
        std::fflush(f.get()) == 0 && !std::ferror(f.get()) && (direct || ::fsync(::fileno(f.get())) == 0);
    // Saved before f.reset(), as closing the file may change errno.
    const int flush_error = errno;
    f.reset();
    std::error_code ec;
    if (!flushed) {
        if (!direct) std::filesystem::remove(partial, ec);
        set_error(error, file.string() + ": cannot be written: " +
                             (flush_error == ENOSPC ? std::string("the disk is full") : std::strerror(flush_error)));
        return false;
    }
    if (direct) return true;
    // Comes after the sync and the close, so the target's name never passes to a file whose data
    // is still in a buffer.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        set_error(error, file.string() + ": cannot be written: " + ec.message());
        return false;
    }
    return true;
}

}  // namespace bv
