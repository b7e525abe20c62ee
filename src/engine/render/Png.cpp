/*
 * Validates the image and its folder, then lets stb_image_write encode the file.
 */
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/render/GlRenderer.h"

namespace Engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error) {
    // Signs are checked first, as the casts would wrap a negative; 4 by 2 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        error = "the image is empty or its size does not match its pixels";
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and skips this check.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        error = "the folder " + parent.string() + " does not exist";
        return false;
    }
    // Cleared so that an older error is not reported for this write.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = errno ? std::strerror(errno) : "the PNG encoder failed";
        return false;
    }
    return true;
}

}  // namespace Engine
