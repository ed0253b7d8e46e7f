/*
 * Turns quads into SDL renderer calls, gathering neighbours that share a colour or a texture.
 * Plain quads go to the fill path; pictures get a cached texture and leave as a turned copy, a
 * direct copy or part of a geometry batch. One kind of batch is pending at a time, and a draw that
 * cannot join it flushes it first, which keeps the painting order. Blend modes changed for an
 * opaque draw go back to blending afterwards. The frame counter stamps cache entries, so ending
 * each frame drives both the dropping of old textures and the making of stretched copies.
 */
#include "render/SpritePainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "render/TextureCache.h"

namespace render {

namespace {

SDL_Color sdl(toolkit::Color c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// Blending costs several times a plain store on the software renderer: only what shows through.
SDL_BlendMode blendFor(bool opaque) {
    return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// Texture coordinate of texel edge `texel` of `size`. SDL's software renderer turns a textured
// rectangle back into a copy whose source edges are these coordinates times the size, truncated:
// a sixty-fourth of a texel inside keeps float error from losing a whole texel there.
float texCoord(int texel, int size) {
    // Texel 30 of 100 gives 0.30015625, which times 100 truncates to 30 even after a small
    // rounding loss. The far edge, 100 of 100, would pass 1 and is capped there.
    return std::min(1.0f, (static_cast<float>(texel) + 1.0f / 64) / static_cast<float>(size));
}

}  // namespace

SpritePainter::SpritePainter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // A failed query counts as not software, which leaves batches on and stretched copies off.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    geometryBatches_ = !software_;
}

// Must run while the renderer still exists: SDL destroys a renderer's textures along with it, and
// the handles kept here would dangle.
SpritePainter::~SpritePainter() {
    for (auto& [id, entry] : textures_) {
        SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, entry] : scaled_) {
        // An entry without a texture marks a size seen on one frame so far, or one whose stretch
        // failed.
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
}

// Finds or uploads the sprite's texture and stamps it as used on this frame. Pixels are uploaded
// only when the entry is made, so changed pixels under the same id would not show. The returned
// pointer survives later insertions, because an unordered_map does not move its elements;
// `picture_` depends on that between draws.
SpritePainter::Entry* SpritePainter::entryOf(const toolkit::Sprite& sprite) {
    auto it = textures_.find(sprite.id);
    if (it == textures_.end()) {
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 sprite.width, sprite.height);
        if (texture == nullptr) {
            return nullptr;
        }
        SDL_UpdateTexture(texture, nullptr, sprite.rgba.data(), sprite.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        bool opaque = true;
        // Looks at the alpha byte of each pixel and stops at the first that is not 255.
        for (size_t i = 3; i < sprite.rgba.size() && opaque; i += 4) {
            opaque = sprite.rgba[i] == 255;
        }
        it = textures_.emplace(sprite.id, Entry{texture, opaque, frame_}).first;
    }
    it->second.lastFrame = frame_;
    return &it->second;
}

SDL_Texture* SpritePainter::textureOf(const toolkit::Sprite& sprite) {
    Entry* entry = entryOf(sprite);
    return entry == nullptr ? nullptr : entry->texture;
}

void SpritePainter::fill(const QuadDraw& quad) {
    SDL_FRect r{quad.x, quad.y, quad.width, quad.height};
    // A negative size extends left or up from the position: x 10 with width -4 becomes x 6 with
    // width 4.
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
    if (quad.angle == 0) {
        // Only a fill of the very same colour can join, because the whole batch goes out with one
        // draw colour.
        if (pending_ != Pending::Fills || !(fillColor_ == quad.color)) {
            flush();
            pending_ = Pending::Fills;
            fillColor_ = quad.color;
        }
        fills_.push_back(r);
        return;
    }
    // A turned rectangle is two triangles about its centre.
    flush();
    // The corners are turned about the centre. At 90 degrees the top-left corner (-w/2, -h/2)
    // lands at (h/2, -w/2), which is the top right.
    const float c = std::cos(quad.angle * engine::kDeg2Rad);
    const float s = std::sin(quad.angle * engine::kDeg2Rad);
    const float cx = r.x + r.w / 2;
    const float cy = r.y + r.h / 2;
    const SDL_Color color = sdl(quad.color);
    SDL_Vertex v[4];
    const float corners[4][2] = {
        {-r.w / 2, -r.h / 2}, {r.w / 2, -r.h / 2}, {r.w / 2, r.h / 2}, {-r.w / 2, r.h / 2}};
    for (int i = 0; i < 4; ++i) {
        // Clockwise on the y-down screen.
        v[i] = SDL_Vertex{
            {cx + corners[i][0] * c - corners[i][1] * s, cy + corners[i][0] * s + corners[i][1] * c},
            color,
            {0, 0}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Geometry without a texture takes its blend mode from the renderer's draw state.
    SDL_SetRenderDrawBlendMode(renderer_, blendFor(quad.color.a == 255));
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++calls_;
}

// Gives a cached copy of the picture already stretched to the target's size, or null to tell the
// caller to draw from the original. The checks run from cheap to costly, and the stretch is made
// only after a size has come back on a later frame.
SpritePainter::Entry* SpritePainter::scaledCopy(const toolkit::Sprite& sprite, const Entry& entry,
                                                const SDL_Rect& source, const SDL_FRect& dst) {
    // The software renderer copies a rectangle to whole pixels, sizes truncated.
    const SDL_Rect target{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                          static_cast<int>(dst.h)};
    if (!software_ || target.w <= 0 || target.h <= 0 || (target.w == source.w && target.h == source.h)) {
        return nullptr;
    }
    // Only where the renderer would stretch the whole picture and then copy it unclipped: a clipped
    // stretch samples from a source rectangle it has cut to fit.
    if (source.x != 0 || source.y != 0 || source.w != sprite.width || source.h != sprite.height) {
        return nullptr;
    }
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer_, &bounds.w, &bounds.h);
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_IntersectRect(&bounds, &clip, &bounds);
    }
    SDL_Rect inside;
    // The target must lie wholly inside the visible area. In an output 800 wide, one at x 790 and
    // 20 wide is cut to 10 and gets no copy.
    if (!SDL_IntersectRect(&bounds, &target, &inside) || !SDL_RectEquals(&inside, &target)) {
        return nullptr;
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // The copy is made with a linear stretch, so it would look different from a texture scaled in
    // another mode.
    if (SDL_GetTextureScaleMode(entry.texture, &mode) != 0 || mode != SDL_ScaleModeLinear) {
        return nullptr;
    }
    // The position is not part of the key, so a picture that moves at a constant size keeps using
    // one copy. Sizes are truncated first: widths 50.2 and 50.9 share an entry.
    const ScaledKey key{sprite.id, target.w, target.h};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // Seen once, it may be a size passing by in an animation: stretched copies are kept from
        // the second frame a size is drawn on.
        scaled_.emplace(key, Entry{nullptr, entry.opaque, frame_});
        return nullptr;
    }
    Entry& copy = it->second;
    // Drawing a new size twice on frame 7 still counts as one sighting; the copy is made when it
    // is drawn on frame 8 or later.
    if (copy.texture == nullptr && copy.lastFrame == frame_) {
        return nullptr;
    }
    // Stamped before the attempt, so a stretch that fails is not tried again until another frame.
    copy.lastFrame = frame_;
    if (copy.texture == nullptr) {
        // Wraps the sprite's own pixels; freeing this surface leaves them in place.
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(sprite.rgba.data()), sprite.width,
                                               sprite.height, 32, sprite.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_RGBA32);
        if (picture != nullptr && stretched != nullptr &&
            SDL_SoftStretchLinear(picture, nullptr, stretched, nullptr) == 0) {
            copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             target.w, target.h);
        }
        if (copy.texture != nullptr) {
            SDL_UpdateTexture(copy.texture, nullptr, stretched->pixels, stretched->pitch);
            SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(picture);
        SDL_FreeSurface(stretched);
    }
    // On failure the entry stays without a texture and the caller draws from the original.
    return copy.texture == nullptr ? nullptr : &copy;
}

void SpritePainter::draw(const QuadDraw& quad, const toolkit::Sprite* sprite) {
    if (quad.color.a == 0 || quad.width == 0 || quad.height == 0) {
        return;
    }
    if (sprite == nullptr || sprite->width <= 0) {
        fill(quad);
        return;
    }
    Entry* entry = entryOf(*sprite);
    if (entry == nullptr) {
        return;
    }
    // The sprite's rect is measured from the picture's lower-left corner; texture rows run down.
    const float x0 = sprite->rectOrigin.x + sprite->rectSize.x * std::clamp(quad.uvMin.x, 0.0f, 1.0f);
    const float x1 = sprite->rectOrigin.x + sprite->rectSize.x * std::clamp(quad.uvMax.x, 0.0f, 1.0f);
    const float y0 = sprite->rectOrigin.y + sprite->rectSize.y * std::clamp(quad.uvMin.y, 0.0f, 1.0f);
    const float y1 = sprite->rectOrigin.y + sprite->rectSize.y * std::clamp(quad.uvMax.y, 0.0f, 1.0f);
    const SDL_Rect source{static_cast<int>(std::lround(x0)),
                          static_cast<int>(std::lround(sprite->height - y1)),
                          std::max(1, static_cast<int>(std::lround(x1 - x0))),
                          std::max(1, static_cast<int>(std::lround(y1 - y0)))};
    // Negative sizes mirror the picture, as a negative scale does.
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_FRect dst{quad.x, quad.y, quad.width, quad.height};
    if (dst.w < 0) {
        dst.x += dst.w;
        dst.w = -dst.w;
        flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_HORIZONTAL);
    }
    if (dst.h < 0) {
        dst.y += dst.h;
        dst.h = -dst.h;
        flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_VERTICAL);
    }
    if (quad.angle != 0 || flip != SDL_FLIP_NONE) {
        // Rare; the software renderer's textured triangles sample small pictures wrongly, so these
        // keep the renderer's own turned copy.
        flush();
        SDL_SetTextureColorMod(entry->texture, quad.color.r, quad.color.g, quad.color.b);
        SDL_SetTextureAlphaMod(entry->texture, quad.color.a);
        SDL_RenderCopyExF(renderer_, entry->texture, &source, &dst, quad.angle, nullptr, flip);
        SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry->texture, 255);
        ++calls_;
        return;
    }
    int textureWidth = sprite->width;
    int textureHeight = sprite->height;
    SDL_Rect part = source;
    // From here on `entry` may be the stretched copy, and the source part and texture size must
    // change with it. A 200x100 picture drawn at 50.6x25.2 continues with a 50x25 texture, shown
    // whole.
    if (Entry* scaled = scaledCopy(*sprite, *entry, source, dst)) {
        entry = scaled;
        textureWidth = part.w = static_cast<int>(dst.w);
        textureHeight = part.h = static_cast<int>(dst.h);
        part.x = part.y = 0;
    }
    if (!geometryBatches_) {
        // The software renderer makes a copy of every rectangle of a geometry call anyway, setting
        // and resetting the texture's tint around each: a copy of its own costs less.
        flush();
        SDL_SetTextureColorMod(entry->texture, quad.color.r, quad.color.g, quad.color.b);
        SDL_SetTextureAlphaMod(entry->texture, quad.color.a);
        // Blending can be left out only when both the picture and the tint are opaque; either one
        // alone may let the background through.
        const bool opaque = entry->opaque && quad.color.a == 255;
        if (opaque) {
            SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_NONE);
        }
        SDL_RenderCopyF(renderer_, entry->texture, &part, &dst);
        if (opaque) {
            SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
        }
        ++calls_;
        return;
    }
    // Entries are compared by address, so a picture and its stretched copy count as different
    // textures and do not share a batch.
    if (pending_ != Pending::Pictures || picture_ != entry) {
        flush();
        pending_ = Pending::Pictures;
        picture_ = entry;
        picturesOpaque_ = entry->opaque;
    }
    // One translucent quad makes the whole batch blend. The opaque ones in it look the same either
    // way and merely cost more.
    picturesOpaque_ = picturesOpaque_ && quad.color.a == 255;
    const float u0 = texCoord(part.x, textureWidth);
    const float u1 = texCoord(part.x + part.w, textureWidth);
    const float v0 = texCoord(part.y, textureHeight);
    const float v1 = texCoord(part.y + part.h, textureHeight);
    const SDL_Color color = sdl(quad.color);
    // Indices count from the start of the batch: the third quad begins at vertex 8 and adds 8, 9,
    // 10 and 8, 10, 11.
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(SDL_Vertex{{dst.x, dst.y}, color, {u0, v0}});
    vertices_.push_back(SDL_Vertex{{dst.x + dst.w, dst.y}, color, {u1, v0}});
    vertices_.push_back(SDL_Vertex{{dst.x + dst.w, dst.y + dst.h}, color, {u1, v1}});
    vertices_.push_back(SDL_Vertex{{dst.x, dst.y + dst.h}, color, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(first + i);
    }
}

// Sends the pending batch as one renderer call and empties it, keeping the vectors' storage for
// the next. With nothing pending it returns without counting a call, so extra flushes do no harm.
void SpritePainter::flush() {
    switch (pending_) {
        case Pending::None:
            return;
        case Pending::Fills:
            SDL_SetRenderDrawColor(renderer_, fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
            SDL_SetRenderDrawBlendMode(renderer_, blendFor(fillColor_.a == 255));
            SDL_RenderFillRectsF(renderer_, fills_.data(), static_cast<int>(fills_.size()));
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            fills_.clear();
            break;
        case Pending::Pictures:
            // Geometry takes the texture's blend mode when it is queued.
            SDL_SetTextureBlendMode(picture_->texture, blendFor(picturesOpaque_));
            SDL_RenderGeometry(renderer_, picture_->texture, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size()));
            SDL_SetTextureBlendMode(picture_->texture, SDL_BLENDMODE_BLEND);
            vertices_.clear();
            indices_.clear();
            picture_ = nullptr;
            break;
    }
    pending_ = Pending::None;
    ++calls_;
}

// The flush has to come first: a gathered batch points at a cache entry that the clean-up may
// remove. Advancing the counter also lets `scaledCopy` recognise a size from an earlier frame, so
// without this call no stretched copies would be made.
void SpritePainter::endFrame() {
    flush();
    ++frame_;
    dropUnusedTextures(textures_, frame_, kKeepFrames);
    dropUnusedTextures(scaled_, frame_, kKeepFrames);
}

}  // namespace render
