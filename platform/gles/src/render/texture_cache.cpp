#include "render/texture_cache.hpp"

#include "engine/texture.hpp"

namespace platform::gles::render {

namespace {

bool hasPixels(const engine::Texture& t) {
    return t.width > 0 && t.height > 0 &&
           t.rgba.size() >= static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
}

} // namespace

TextureCache::TextureCache() : m_white(makeTexture()) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, m_white.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint TextureCache::resolve(const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture)
        return m_white.get();
    if (texture->gpuTexture != 0)
        return texture->gpuTexture;

    auto it = m_entries.find(texture.get());
    // A texture freed and another made at the same address is a new texture.
    if (it != m_entries.end() && it->second.source.lock() != texture) {
        m_entries.erase(it);
        it = m_entries.end();
    }
    if (it != m_entries.end() && it->second.texture && it->second.revision == texture->revision)
        return it->second.texture.get();

    if (!hasPixels(*texture) && !texture->readable) {
        // Its pixels went to a copy this cache never had: asked back once, they may come on a later frame.
        if (it == m_entries.end()) {
            it = m_entries.try_emplace(texture.get()).first;
            it->second.source = texture;
            if (texture->restore)
                texture->restore();
        }
        if (!hasPixels(*texture)) // the copy it gave them to, however old, rather than nothing
            return it->second.texture ? it->second.texture.get() : m_white.get();
    }
    if (!hasPixels(*texture))
        return m_white.get();

    if (it == m_entries.end())
        it = m_entries.try_emplace(texture.get()).first;
    Entry& entry = it->second;
    entry.source = texture;
    upload(entry, *texture);
    if (!texture->readable) {
        // Textures are made mutable and lent to the renderer as const; giving up the pixels once
        // they are here is what `readable` false asks of it.
        std::vector<std::uint8_t>().swap(const_cast<engine::Texture&>(*texture).rgba);
    }
    return entry.texture.get();
}

void TextureCache::upload(Entry& entry, const engine::Texture& texture) {
    if (!entry.texture)
        entry.texture = makeTexture();
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Icons are seen small and far: without mipmaps they shimmer. Only power-of-two sizes get them:
    // llvmpipe stalls the draw that samples a mipmapped texture of any other size (3-4 ms each,
    // measured). A texture that changes again is a moving picture; rebuilding its mipmaps every
    // frame would cost more than they give, so it is filtered from its base level alone.
    const auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
    const bool mipmaps = entry.uploads == 0 && powerOfTwo(texture.width) && powerOfTwo(texture.height);
    // Filter and level range before the storage: Mesa gives a texture whose filter still asks for
    // mipmaps room for all of them at its first glTexImage2D, a third more than one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
    if (entry.width == texture.width && entry.height == texture.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        entry.width = texture.width;
        entry.height = texture.height;
    }
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    entry.revision = texture.revision;
    ++entry.uploads;
    ++m_uploads;
}

void TextureCache::sweep() {
    std::erase_if(m_entries, [](const auto& item) { return item.second.source.expired(); });
}

} // namespace platform::gles::render
