/*
 * Converts between PNG data and RGBA images of four bytes per pixel, using stb for the format and
 * Files for disk access. Loading reads the whole file and passes it to the decoder, so both ways
 * in share the same checks.
 */
#include "engine/render/ImageIo.hpp"

#include <cstring>

#include "engine/core/Files.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::ImageIo {

std::optional<Image> DecodePng(const std::vector<uint8_t>& bytes, std::string* error)
{
    int w = 0, h = 0, n = 0;
    // stb takes the length as an int, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "empty or oversized file";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not a PNG";
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the product is computed in size_t and not in int.
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error)
{
    auto bytes = Files::ReadBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read the file";
        return std::nullopt;
    }
    return DecodePng(*bytes, error);
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error)
{
    // A buffer shorter than width * height * 4 would make the encoder read past its end.
    if (image.IsEmpty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "empty image";
        return false;
    }
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &len);
    if (!png) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    bool ok = Files::WriteAtomic(path, png, static_cast<size_t>(len));
    // The encoder allocated this buffer, so it is freed whether or not the write succeeded.
    STBIW_FREE(png);
    if (!ok && error) *error = "cannot write the file";
    return ok;
}

} // namespace engine::ImageIo
