/*
 * Writes and reads PNG files as 32-bit pixel words, using libpng's row interface for writing and
 * its simplified image interface for reading. Both report failure by returning false; a failed
 * read leaves zero sizes and no pixels.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>

namespace plat {

bool WritePng(const std::string& realPath, int32_t width, int32_t height, const uint32_t* pixels, int32_t pitch)
{
    if (width <= 0 || height <= 0 || !pixels || pitch < width) return false;
    FILE* f = std::fopen(realPath.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    // libpng reports errors by jumping back here with a non-zero value, which skips the block and
    // leaves ok false. The row buffer is created before this point so that a jump does not bypass
    // its destructor.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < height; ++y) {
            const uint32_t* src = pixels + static_cast<size_t>(y) * pitch;
            for (int32_t x = 0; x < width; ++x) {
                row[x * 3] = static_cast<png_byte>(src[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose runs even after a failure, and its result counts, since buffered bytes may fail to
    // reach the disk only now.
    return std::fclose(f) == 0 && ok;
}

bool ReadPng(const std::string& realPath, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels)
{
    width = height = 0;
    pixels.clear();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, realPath.c_str())) return false;
    // Checked before allocating: at 16384 by 16384 the buffer already takes 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    std::vector<uint32_t> buf(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (auto& p : buf) p &= 0xFFFFFF;
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    pixels = std::move(buf);
    return true;
}

}  // namespace plat
