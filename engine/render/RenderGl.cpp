/*
 * Draws a finished draw list with OpenGL into an offscreen scene, which can then be read back or
 * copied to the window. Attach has to succeed first, with a context current, and Detach must run
 * while that context still exists. Draw uploads the geometry once, then runs each camera (clear,
 * batches, full-screen passes) and lays the canvas over the result. Programs, textures and render
 * targets are made when first needed and cached by shader name or texture id; those of dead
 * textures are dropped at the start of a Draw. Much of the code relies on GL state set earlier, so
 * the order of calls matters.
 */
#include "engine/render/RenderGl.hpp"
#include "engine/render/RenderScale.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/render/ShaderSources.hpp"

namespace engine {
namespace {
// A linked program with its uniform locations. A failed one stays in the cache with id 0, so that
// it is not compiled again for each batch.
struct Program {
    GLuint id = 0;
    bool failed = false;
    std::unordered_map<std::string, GLint> locations;

    // Asks GL once per name. A missing uniform gives -1, which is cached too; glUniform calls
    // ignore that location, so callers may set uniforms a shader lacks.
    GLint Loc(const std::string& name)
    {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name.c_str());
        locations.emplace(name, l);
        return l;
    }
};

// The GL copy of a texture. Version is that of the pixels last uploaded, 0 meaning none yet; the
// weak owner lets PruneTextures notice that the texture is gone.
struct GlTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

// An offscreen framebuffer with its attachments. A stencil of 0 means it was made without one, and
// a size of 0 that it does not exist yet.
struct Target {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint stencil = 0;
    int width = 0;
    int height = 0;
};

// Returns 0 on failure with the driver's message in log; the shader object is already deleted
// then, so the caller has nothing to free.
GLuint Compile(GLenum type, const std::string& src, std::string& log)
{
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void DestroyTarget(Target& t)
{
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.stencil) glDeleteRenderbuffers(1, &t.stencil);
    // Back to zeros, so destroying the same target twice does nothing the second time.
    t = {};
}

// Frees what t held before, so it serves for a first creation and for a resize. The contents start
// undefined and the new framebuffer is left bound.
bool MakeTarget(Target& t, int w, int h, bool withStencil)
{
    DestroyTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withStencil) {
        glGenRenderbuffers(1, &t.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        // Depth is not used for drawing; the packed format is there for its 8 stencil bits, which
        // hold the masks.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Error("the offscreen render target could not be made (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return ok;
}
} // namespace

struct RenderSystem::Gl::Impl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint white = 0;
    // Both have the same size. The scene carries the stencil; the scratch is colour only and holds
    // the copy that a full-screen pass reads from.
    Target scene, scratch;
    // Render textures by texture id, each with its own stencil and a scratch for passes.
    struct TextureTarget {
        Target target, scratch;
        std::weak_ptr<Texture> owner;
    };
    std::unordered_map<uint64_t, TextureTarget> renderTargets;
    std::unordered_map<std::string, Program> programs;
    std::unordered_map<uint64_t, GlTexture> textures;
    std::set<std::string> warned;
    // Two GPU timer queries in turn, so reading one never waits for the frame just issued.
    GLuint timers[2] = {0, 0};
    bool timerIssued[2] = {false, false};
    int timerNext = 0;

    // Builds a program on first use and returns the default sprite program in place of a failed
    // one. The recursion goes one level deep, as a failed default returns null. The pointer stays
    // valid when more programs are added, since an unordered_map does not move its elements.
    Program* ProgramFor(const std::string& name)
    {
        auto it = programs.find(name);
        if (it == programs.end()) it = programs.emplace(name, Build(name)).first;
        if (it->second.failed) return name == std::string(Shaders::kSpriteDefault) ? nullptr : ProgramFor(std::string(Shaders::kSpriteDefault));
        return &it->second;
    }

    Program Build(const std::string& name)
    {
        Program p;
        const ShaderRegistry::Sources* src = ShaderRegistry::SourcesOf(name);
        if (!src || src->vertex.empty() || src->fragment.empty()) {
            Log::Error("shader '" + name + "' has no source; drawing with the default shader");
            p.failed = true;
            return p;
        }
        std::string log;
        GLuint vs = Compile(GL_VERTEX_SHADER, src->vertex, log);
        // Not tried when the vertex stage failed, so log keeps the first error.
        GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, src->fragment, log) : 0;
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            Log::Error("shader '" + name + "' failed to compile: " + log + "; drawing with the default shader");
            p.failed = true;
            return p;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // A shader attached to a program is only marked for deletion here and goes away with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
            Log::Error("shader '" + name + "' failed to link: " + std::string(buf) + "; drawing with the default shader");
            glDeleteProgram(p.id);
            p.id = 0;
            p.failed = true;
        }
        return p;
    }

    TextureTarget* RenderTargetFor(const TexturePtr& t)
    {
        // A new entry has size 0x0, which differs from the texture's size and so leads to the
        // creation below. A later change of size remakes both targets, and what was drawn before
        // is lost.
        TextureTarget& e = renderTargets[t->Id()];
        e.owner = t;
        if (e.target.width != t->Width() || e.target.height != t->Height()) {
            if (!MakeTarget(e.target, t->Width(), t->Height(), true) || !MakeTarget(e.scratch, t->Width(), t->Height(), false))
                return nullptr;
            // Cleared once, so that showing it before any camera drew into it shows nothing.
            glBindFramebuffer(GL_FRAMEBUFFER, e.target.fbo);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        return &e;
    }

    // Returns the GL texture to bind, uploading pixels if the version has moved on. An upload
    // binds the texture to whichever unit is active, so callers bind what they need afterwards.
    GLuint TextureFor(const TexturePtr& t)
    {
        // One opaque white pixel, so that drawing without a texture needs no separate shader.
        if (!t) return white;
        // The picture of a render texture is already on the GPU, so there are no pixels to upload.
        if (t->IsRenderTarget()) {
            TextureTarget* rt = RenderTargetFor(t);
            return rt ? rt->target.color : white;
        }
        GlTexture& e = textures[t->Id()];
        if (!e.id) glGenTextures(1, &e.id);
        // Held until the function returns, so that the version, the changed region and the pixels
        // belong to the same state.
        std::lock_guard pixels(t->PixelMutex());
        // The partial path needs storage made by an earlier full upload, hence the test for
        // version 0. It sends the changed rectangle and leaves the rest of the GL texture as it
        // is.
        if (e.version != t->Version() && e.version != 0 && t->HasOnlyRegionChanges(e.version)) {
            // Only blocks changed (a new glyph): send just their rows, bottom first like the rest.
            e.version = t->Version();
            glBindTexture(GL_TEXTURE_2D, e.id);
            const Rect r = t->ChangedRegion();
            const int bpp = t->BytesPerPixel();
            const int x = static_cast<int>(r.x), w = static_cast<int>(r.width), h = static_cast<int>(r.height);
            const int top = static_cast<int>(r.y);
            std::vector<uint8_t> rows(static_cast<size_t>(w) * h * bpp);
            for (int k = 0; k < h; ++k) {
                // The region's rows count from the top, and its lowest one goes first. With top 10
                // and h 16, k = 0 reads row 25 and k = 15 reads row 10.
                const int srcRow = top + h - 1 - k;
                std::copy_n(t->Pixels().data() + (static_cast<size_t>(srcRow) * t->Width() + x) * bpp, static_cast<size_t>(w) * bpp,
                            rows.data() + static_cast<size_t>(k) * w * bpp);
            }
            // Rows are packed without gaps, while GL by default expects them to start on multiples
            // of 4 bytes; a one-byte format of width 5 would come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            const GLenum format = t->Format() == TextureFormat::ALPHA8 ? GL_RED : GL_RGBA;
            // The y offset counts from the bottom: in a texture 256 high, a block with top 10 and
            // height 16 starts at GL row 256 - 10 - 16 = 230.
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, t->Height() - top - h, w, h, format, GL_UNSIGNED_BYTE, rows.data());
            t->ClearChangedRegion();
        }
        // Reached on the first upload and when more than a region changed; after the partial path
        // the versions are equal and this is skipped.
        if (e.version != t->Version()) {
            e.version = t->Version();
            e.owner = t;
            // The full upload covers any pending region, which would otherwise be sent again
            // later.
            t->ClearChangedRegion();
            glBindTexture(GL_TEXTURE_2D, e.id);
            int bpp = t->BytesPerPixel();
            // Rows are stored top first; GL wants the bottom first so that v points up.
            std::vector<uint8_t> flipped(t->Pixels().size());
            size_t row = static_cast<size_t>(t->Width()) * bpp;
            for (int y = 0; y < t->Height(); ++y)
                std::copy_n(t->Pixels().data() + static_cast<size_t>(t->Height() - 1 - y) * row, row, flipped.data() + y * row);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (t->Format() == TextureFormat::ALPHA8) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->Width(), t->Height(), 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
                // The single channel is read as alpha with white colour, so the sprite shader can
                // tint such a texture like any other: a byte of 128 samples as white at about half
                // opacity.
                GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            }
            GLint filter = t->Filter() == TextureFilter::POINT ? GL_NEAREST : GL_LINEAR;
            GLint wrap = t->Wrap() == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        return e.id;
    }

    // Frees GL objects whose texture no longer exists. Textures can die anywhere, but GL calls
    // need the context, so the clean-up waits for the next Draw.
    void PruneTextures()
    {
        for (auto it = renderTargets.begin(); it != renderTargets.end();) {
            if (it->second.owner.expired()) {
                DestroyTarget(it->second.target);
                DestroyTarget(it->second.scratch);
                it = renderTargets.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Sets every declared parameter; _MainTex goes to unit 0 (the batch texture).
    void ApplyMaterial(Program& p, const Material& m, GLuint mainTexture)
    {
        // Unit 0 is kept for the main texture; other textures take units from 1 upwards in the
        // order declared.
        int unit = 1;
        for (const ShaderProperty& prop : m.Shader().properties) {
            GLint loc = p.Loc(prop.name);
            // The program does not have this parameter, because the source lacks it, the GL
            // compiler dropped it, or the fallback shader is in use. Skipping also saves a texture
            // unit.
            if (loc < 0) continue;
            switch (prop.type) {
            case PropertyType::FLOAT: glUniform1f(loc, m.GetFloat(prop.name)); break;
            case PropertyType::INT: glUniform1i(loc, m.GetInt(prop.name)); break;
            case PropertyType::COLOR: {
                Color c = m.GetColor(prop.name);
                glUniform4f(loc, c.r, c.g, c.b, c.a);
                break;
            }
            case PropertyType::VECTOR: {
                Vec2 v = m.GetVector(prop.name);
                glUniform2f(loc, v.x, v.y);
                break;
            }
            case PropertyType::COLOR_ARRAY: {
                ColorArray a = m.GetColorArray(prop.name);
                // Passes the whole array through its first component, which needs Color to be four
                // floats in a row: r, g, b, a.
                if (!a.empty()) glUniform4fv(loc, static_cast<GLsizei>(a.size()), &a[0].r);
                break;
            }
            case PropertyType::TEXTURE: {
                // Bound at the end from mainTexture, since the batch's texture takes the place of
                // the material's.
                if (prop.name == "_MainTex") break;
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, TextureFor(m.GetTexture(prop.name)));
                glUniform1i(loc, unit);
                ++unit;
                break;
            }
            }
        }
        // Back to unit 0, because the loop may have left another unit active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mainTexture);
        GLint mainLoc = p.Loc("_MainTex");
        if (mainLoc >= 0) glUniform1i(mainLoc, 0);
    }

    // Sets the stencil test for one batch. Each mask owns the bits in stencilBits, so several
    // masks can share the buffer, and each case sets the colour mask again because the batch
    // before may have turned colour off.
    void SetStencil(const DrawBatch& b)
    {
        switch (b.stencil) {
        case StencilMode::NONE:
            glStencilMask(0);
            glStencilFunc(GL_ALWAYS, 0, 0);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        case StencilMode::WRITE_MASK:
            glStencilMask(b.stencilBits);
            // The test passes for each pixel drawn, and GL_REPLACE writes the reference through
            // the stencil mask: with bits 2, a stored 1 becomes 3 and the other mask survives.
            glStencilFunc(GL_ALWAYS, static_cast<GLint>(b.stencilBits), b.stencilBits);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            // A mask leaves its shape in the stencil and nothing in the picture.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            break;
        case StencilMode::INSIDE:
            glStencilMask(0);
            // Passes where at least one of the batch's bits is set; 0 is the reference, compared
            // under stencilBits.
            glStencilFunc(GL_NOTEQUAL, 0, b.stencilBits);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        case StencilMode::OUTSIDE:
            glStencilMask(0);
            // The opposite test: passes where none of the bits is set.
            glStencilFunc(GL_EQUAL, 0, b.stencilBits);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        }
    }

    // Draws batches first to first + count - 1, cut to the list's length, in list order, which
    // decides what lies on top. The view is a 2x3 matrix from batch coordinates to clip space.
    void DrawBatches(const DrawList& list, uint32_t first, uint32_t count, const float* view)
    {
        glBindVertexArray(vao);
        for (uint32_t i = first; i < first + count && i < list.batches.size(); ++i) {
            const DrawBatch& b = list.batches[i];
            if (b.indexCount == 0) continue;
            Program* p = ProgramFor(b.material->ShaderName());
            if (!p) continue;
            glUseProgram(p->id);
            // Row-major 2x3 into a column-major mat3.
            float m[9] = {view[0], view[3], 0, view[1], view[4], 0, view[2], view[5], 1};
            glUniformMatrix3fv(p->Loc("u_View"), 1, GL_FALSE, m);
            // Only masks discard by alpha, so that see-through parts of a mask sprite do not count
            // as inside.
            glUniform1f(p->Loc("u_AlphaCutoff"), b.stencil == StencilMode::WRITE_MASK ? b.alphaCutoff : 0.0f);
            // A material drawn through the fallback shader may not declare the tint.
            glUniform4f(p->Loc("_Color"), 1, 1, 1, 1);
            glUniform2f(p->Loc("u_LocalOrigin"), b.localOrigin.x, b.localOrigin.y);
            glUniform2f(p->Loc("u_LocalScale"), b.localScale.x, b.localScale.y);
            // Comes after the defaults above, so that a "_Color" of the material replaces the
            // white tint. The uniform calls act on the program made current by glUseProgram.
            ApplyMaterial(*p, *b.material, TextureFor(b.texture));
            SetStencil(b);
            if (b.hasClip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                          static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
            }
            // With an index buffer bound the pointer argument is a byte offset: firstIndex 6 means
            // byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
            if (b.hasClip) glDisable(GL_SCISSOR_TEST);
        }
        // glClear obeys both masks. Left at 0 by the last batch, the stencil mask would keep the
        // next camera's clear from removing old mask bits.
        glStencilMask(0xff);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // An overlay material over the whole viewport, in view units from its bottom-left.
    void OverlayPass(Program& p, const Material& m, Vec2 viewSize)
    {
        glUseProgram(p.id);
        // The quad's corners are already in clip space, -1 to 1.
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix3fv(p.Loc("u_View"), 1, GL_FALSE, identity);
        glUniform1f(p.Loc("u_AlphaCutoff"), 0.0f);
        glUniform4f(p.Loc("_Color"), 1, 1, 1, 1);
        ApplyMaterial(p, m, white);
        // Local coordinates start at the corner (-1, -1). The quad is 2 wide, so half the view
        // size as scale makes the far edge come out at the full view size: 2 * 8 = 16 for a view
        // 16 wide.
        glUniform2f(p.Loc("u_LocalOrigin"), -1.0f, -1.0f);
        glUniform2f(p.Loc("u_LocalScale"), viewSize.x * 0.5f, viewSize.y * 0.5f);
        glBindVertexArray(quadVao);
        // The quad's vertex array supplies positions alone; the other two attributes take these
        // constant values for all four corners.
        glVertexAttrib2f(1, 0.0f, 0.0f);
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // One full-screen pass over a viewport of dst: the picture so far is copied aside and drawn back
    // through m.
    void ScreenPass(const Material& m, Rect px, int w, int h, Vec2 viewSize, Target& dst, Target& aside)
    {
        Program* p = ProgramFor(m.ShaderName());
        // An overlay is blended over the picture and does not read it, so no copy is made.
        if (p && m.Shader().overlay) {
            glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
            OverlayPass(*p, m, viewSize);
            return;
        }
        if (!p || !m.Shader().fullScreen) {
            // Logged once per shader name, as the pass would come round again each frame.
            if (warned.insert(m.ShaderName()).second)
                Log::Error("material '" + m.Name() + "' is not a full-screen shader; pass skipped");
            return;
        }
        GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
        GLint pw = static_cast<GLint>(std::lround(px.width)), ph = static_cast<GLint>(std::lround(px.height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, dst.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, aside.fbo);
        // A shader must not sample the texture it is drawing into, so it reads this copy. The same
        // rectangle is used on both sides, which keeps the texture coordinates equal.
        glBlitFramebuffer(x, y, x + pw, y + ph, x, y, x + pw, y + ph, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
        glUseProgram(p->id);
        ApplyMaterial(*p, m, white);
        glActiveTexture(GL_TEXTURE0);
        // Has to follow ApplyMaterial, which leaves the white texture on unit 0.
        glBindTexture(GL_TEXTURE_2D, aside.color);
        glUniform1i(p->Loc("u_Source"), 0);
        glUniform2f(p->Loc("u_ViewportSize"), static_cast<float>(pw), static_cast<float>(ph));
        // The viewport as a fraction of the target: the right half of a target 1920 wide gives x
        // 0.5 and width 0.5.
        glUniform4f(p->Loc("u_SourceRect"), static_cast<float>(x) / w, static_cast<float>(y) / h,
                    static_cast<float>(pw) / w, static_cast<float>(ph) / h);
        // The result replaces the picture; blending would mix it with the unprocessed one.
        // Blending goes back on for the drawing that follows.
        glDisable(GL_BLEND);
        glBindVertexArray(quadVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEnable(GL_BLEND);
    }
};

RenderSystem::Gl::Gl() = default;
// GL objects die with the context; freeing them here could run with no context current.
RenderSystem::Gl::~Gl() = default;

// Makes the GL objects that live as long as the context. Returns true at once when already
// attached, and false, with nothing kept, when GL is too old or the default shader fails.
bool RenderSystem::Gl::Attach()
{
    if (m_Ready) return true;
    // epoxy gives the version as ten times the major number plus the minor: 33 is OpenGL 3.3.
    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + "); drawing nothing");
        return false;
    }
    m_Impl = std::make_unique<Impl>();
    Impl& g = *m_Impl;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The index buffer binding belongs to the vertex array, so it must be made while that array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    // Locations 0, 1 and 2 are position, uv and colour; the shaders' inputs have to use the same
    // numbers.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<const void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<const void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<const void*>(offsetof(DrawVertex, color)));

    // Corners in triangle strip order: bottom-left, bottom-right, top-left, top-right.
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &g.quadVao);
    glGenBuffers(1, &g.quadVbo);
    glBindVertexArray(g.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The other shaders fall back to this one, so without it nothing could be drawn.
    if (!g.ProgramFor(std::string(Shaders::kSpriteDefault))) {
        Log::Error("the default sprite shader does not compile; drawing nothing");
        m_Ready = true;   // so Detach frees what was made
        Detach();
        return false;
    }
    m_Ready = true;
    return true;
}

// Starts timing the GPU work issued until EndTimed. The two calls must come in pairs, as GL allows
// one running query of this kind at a time.
void RenderSystem::Gl::BeginTimed()
{
    if (!m_Ready) return;
    Impl& g = *m_Impl;
    if (!g.timers[0]) glGenQueries(2, g.timers);
    glBeginQuery(GL_TIME_ELAPSED, g.timers[g.timerNext]);
}

void RenderSystem::Gl::EndTimed()
{
    if (!m_Ready || !m_Impl->timers[0]) return;
    Impl& g = *m_Impl;
    glEndQuery(GL_TIME_ELAPSED);
    g.timerIssued[g.timerNext] = true;
    // After this flip the index names both the older query, looked at below, and the one the next
    // BeginTimed will use.
    g.timerNext = 1 - g.timerNext;
    const int older = g.timerNext;   // the one issued a frame before
    if (!g.timerIssued[older]) return;
    GLint available = 0;
    glGetQueryObjectiv(g.timers[older], GL_QUERY_RESULT_AVAILABLE, &available);
    // Reading now would make the CPU wait for the GPU. The result is given up, since the next
    // BeginTimed starts this query again.
    if (!available) return;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(g.timers[older], GL_QUERY_RESULT, &nanoseconds);
    g.timerIssued[older] = false;
    // Nanoseconds to milliseconds: 16,700,000 becomes 16.7.
    FrameTimings::RecordGpuFrameTime(static_cast<double>(nanoseconds) / 1.0e6);
}

// Frees all GL objects and returns to the state before Attach, so Attach may be called again.
// Repeated calls do nothing.
void RenderSystem::Gl::Detach()
{
    if (!m_Ready || !m_Impl) return;
    Impl& g = *m_Impl;
    if (g.timers[0]) glDeleteQueries(2, g.timers);
    for (auto& [n, p] : g.programs)
        if (p.id) glDeleteProgram(p.id);
    for (auto& [id, t] : g.textures) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : g.renderTargets) {
        DestroyTarget(t.target);
        DestroyTarget(t.scratch);
    }
    glDeleteTextures(1, &g.white);
    DestroyTarget(g.scene);
    DestroyTarget(g.scratch);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteBuffers(1, &g.quadVbo);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteVertexArrays(1, &g.quadVao);
    m_Impl.reset();
    m_Ready = false;
}

// Both sizes need an attached system, since m_Impl is null otherwise, and are 0 until the first
// Draw.
int RenderSystem::Gl::TargetWidth() const { return m_Impl->scene.width; }
int RenderSystem::Gl::TargetHeight() const { return m_Impl->scene.height; }

// Renders the list at its own size or smaller: scales of 1 and above are taken as 1. Returns
// without drawing if the offscreen targets cannot be made.
void RenderSystem::Gl::Draw(const DrawList& list, float widthScale, float heightScale)
{
    if (!m_Ready) return;
    Impl& g = *m_Impl;
    const int lw = std::max(1, list.targetWidth), lh = std::max(1, list.targetHeight);
    const int w = widthScale < 1.0f ? RenderScale::Scaled(lw, widthScale) : lw;
    const int h = heightScale < 1.0f ? RenderScale::Scaled(lh, heightScale) : lh;
    // Taken from the whole-pixel sizes and not from the scales passed in, so that camera
    // rectangles fit the target after rounding.
    const float fx = static_cast<float>(w) / static_cast<float>(lw), fy = static_cast<float>(h) / static_cast<float>(lh);
    if (g.scene.width != w || g.scene.height != h) {
        if (!MakeTarget(g.scene, w, h, true) || !MakeTarget(g.scratch, w, h, false)) return;
    }
    g.PruneTextures();
    // Bound after MakeTarget, which leaves a framebuffer of its own bound.
    glBindFramebuffer(GL_FRAMEBUFFER, g.scene.fbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent paint over
    // alpha 1 gives 0.5 + 0.5 * 1 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The clear below would skip masked stencil bits.
    glStencilMask(0xff);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // All cameras and the canvas draw ranges of these two buffers, so one upload serves the whole
    // frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)), list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(), GL_STREAM_DRAW);

    for (const CameraPass& cam : list.cameras) {
        Rect px = cam.pixelRect;
        // Scene rectangles shrink with the scene: at half width, x 960 with width 960 becomes 480
        // with 480. A camera drawing into a render texture keeps its rectangle, as that texture
        // has its own size.
        if (!cam.target && (fx != 1.0f || fy != 1.0f)) px = {px.x * fx, px.y * fy, px.width * fx, px.height * fy};
        GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
        GLint pw = static_cast<GLint>(std::lround(px.width)), ph = static_cast<GLint>(std::lround(px.height));
        // A camera without area draws nothing, and its passes are skipped too.
        if (pw <= 0 || ph <= 0) continue;
        Target* dst = &g.scene;
        Target* aside = &g.scratch;
        int tw = w, th = h;
        if (cam.target) {
            Impl::TextureTarget* rt = g.RenderTargetFor(cam.target);
            if (!rt) continue;
            dst = &rt->target;
            aside = &rt->scratch;
            tw = cam.target->Width();
            th = cam.target->Height();
        }
        // Bound after RenderTargetFor, which may have bound another framebuffer while making the
        // target.
        glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
        glViewport(x, y, pw, ph);
        glEnable(GL_SCISSOR_TEST);
        // glClear ignores the viewport but obeys the scissor, so this keeps the clear from wiping
        // other cameras' parts of the target.
        glScissor(x, y, pw, ph);
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
        // The stencil is cleared too, so that masks of an earlier camera do not affect this one.
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        g.DrawBatches(list, cam.firstBatch, cam.batchCount, cam.viewMatrix);
        // Full-screen passes must reach all pixels, whatever masks are left in the stencil.
        glDisable(GL_STENCIL_TEST);
        for (const MaterialPtr& m : cam.fullScreenPasses)
            if (m) g.ScreenPass(*m, px, tw, th, cam.viewSize, *dst, *aside);
        if (cam.postWeight > 0.0f) {
            // Made once and shared by the cameras; all three values are set again before each
            // pass, so none carries over.
            static const MaterialPtr post = Material::Create(Shaders::kPostProcess);
            post->SetFloat("_Weight", cam.postWeight);
            post->SetFloat("_HueShift", cam.postHueShift);
            post->SetFloat("_Saturation", cam.postSaturation);
            g.ScreenPass(*post, px, tw, th, cam.viewSize, *dst, *aside);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Canvas: screen pixels over the whole target.
    glBindFramebuffer(GL_FRAMEBUFFER, g.scene.fbo);
    glViewport(0, 0, w, h);
    // Maps 0..lw and 0..lh to -1..1: with lw 1920, x 960 gives 0. Using the unscaled size lets
    // canvas coordinates stay the same while the viewport shrinks the result.
    float canvas[6] = {2.0f / lw, 0, -1, 0, 2.0f / lh, -1};
    g.DrawBatches(list, list.canvasFirstBatch, list.canvasBatchCount, canvas);
    glBindVertexArray(0);
}

// Copies the scene to memory with the top row first. The size must equal the scene's, scaling
// included; otherwise, or when not attached, the image comes back empty.
Image RenderSystem::Gl::ReadBack(int width, int height)
{
    Image img;
    if (!m_Ready || m_Impl->scene.width != width || m_Impl->scene.height != height) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> raw(img.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Impl->scene.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so the rows are turned over.
    for (int y = 0; y < height; ++y) std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, img.rgba.data() + y * row);
    // Makes the image fully opaque, whatever alpha the drawing left.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

// Copies the scene to the default framebuffer, stretched to the window's size. Does nothing before
// the first Draw, when there is no scene. Both sides have their origin at the bottom left, so no
// flip is needed.
void RenderSystem::Gl::PresentToWindow(int width, int height)
{
    if (!m_Ready || !m_Impl->scene.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Impl->scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool scaled = m_Impl->scene.width != width || m_Impl->scene.height != height;
    glBlitFramebuffer(0, 0, m_Impl->scene.width, m_Impl->scene.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
