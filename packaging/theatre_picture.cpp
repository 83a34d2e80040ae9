// theatre-picture STEREO.png PICTURE.png: the left eye's half of a headset screenshot (two eye views
// side by side), as the picture a theatre tile shows. Run by the build, never installed.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: theatre-picture STEREO.png PICTURE.png\n");
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
    if (pixels == nullptr || width < 2 || height < 1) {
        std::fprintf(stderr, "theatre-picture: cannot read %s\n", argv[1]);
        stbi_image_free(pixels);
        return 1;
    }
    const int eyeWidth = width / 2;
    std::vector<unsigned char> eye(static_cast<std::size_t>(eyeWidth) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(&eye[static_cast<std::size_t>(y) * static_cast<std::size_t>(eyeWidth) * 4],
                    &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4],
                    static_cast<std::size_t>(eyeWidth) * 4);
    stbi_image_free(pixels);
    if (stbi_write_png(argv[2], eyeWidth, height, 4, eye.data(), eyeWidth * 4) == 0) {
        std::fprintf(stderr, "theatre-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
