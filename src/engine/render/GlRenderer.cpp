#include "engine/render/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/AntialiasingChoice.h"
#include "engine/render/Frustum.h"
#include "engine/render/Meshes.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/DrawList.h"

namespace Engine {
namespace {

// The GPU's name behind the browser's placeholder, through WEBGL_debug_renderer_info; empty
// when the browser withholds it, and natively, where GL_RENDERER names the device itself.
std::string UnmaskedRenderer() {
#ifdef __EMSCRIPTEN__
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (!context || !emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info")) return "";
    constexpr GLenum kUnmaskedRendererWebgl = 0x9246;
    char* name = emscripten_webgl_get_parameter_utf8(kUnmaskedRendererWebgl);
    std::string result = name ? name : "";
    std::free(name);
    return result;
#else
    return "";
#endif
}

// Written in the subset that #version 330 core and #version 300 es share; the
// version line and precision are prepended at compile time.
// Meshes are drawn instanced, one instance per record: its model matrix, normal
// matrix and colour come as attributes stepping once per instance.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormalMatrix0;
layout(location = 7) in vec3 aNormalMatrix1;
layout(location = 8) in vec3 aNormalMatrix2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
out vec3 vLit;
out float vFog;
flat out float vAlpha;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // A little more ambient from the sky than from the ground keeps shadowed sides readable.
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vLit = aColor.rgb * (ambient + uLightColor * diffuse);
    vFog = 0.0;
    if (uFogRange.y > uFogRange.x)
        vFog = clamp((distance(world.xyz, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vAlpha = aColor.a;
    gl_Position = uViewProjection * world;
}
)";

// Lit and fogged at the vertices: the shapes are low-poly with flat faces, so lighting
// them a pixel at a time bought nothing visible, and on a software renderer it was most
// of the frame's shading. Planes are cut into a grid, so their fog follows the distance.
constexpr const char* kMeshFragment = R"(
in vec3 vLit;
in float vFog;
flat in float vAlpha;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vLit, uFogColor, vFog), vAlpha);
}
)";

// One triangle covering the screen on the far plane, drawn after the opaque meshes
// so that only the pixels they left uncovered run its shader; the colour follows the
// view ray's elevation.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Each pixel is carried back from the far plane to the world to get its view direction. Directions
// at or below the horizon get the plain horizon colour, a height of 0.3 gets an even mix, and from
// 0.6 up it is the top colour.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float t = smoothstep(0.0, 0.6, direction.y);
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Particles: instanced primitives, one centre, size and colour per instance,
// lit like meshes but never fully dark (effects should read against shade).
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPlacement;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 world = aPlacement.xyz + aPosition * aPlacement.w;
    vWorld = world;
    vNormal = aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Drawn twice: opaque fragments with depth writes, then see-through ones blended over them.
constexpr const char* kParticleFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uTranslucent;
out vec4 fragColor;
void main() {
    bool opaque = vColor.a >= 0.998;
    if (opaque == (uTranslucent > 0.5)) discard;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 lit = vColor.rgb * (0.35 + 0.65 * (uAmbient + uLightColor * diffuse));
    float fog = 0.0;
    if (uFogRange.y > uFogRange.x)
        fog = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// Edge smoothing, for where multisampling costs too much (a software renderer): one pass
// over the finished 3D frame that blends along edges of high contrast. The five-tap luma
// test leaves flat areas untouched; along an edge the nearest of the eight pixel steps gives
// two pairs of neighbours, and the wider pair is kept only when it stays within the local
// range (otherwise it crossed into another shape). Whole pixels only: on Mesa's llvmpipe a
// filtered tap costs several plain ones, and the filtered version of this pass took twice
// as long for a picture that looked the same.
constexpr const char* kSmoothFragment = R"(
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Tap(ivec2 p, ivec2 last) { return texelFetch(uFrame, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec3 m = Tap(p, last);
    float lumaM = Luma(m);
    // Corners named with north at -y; dir below is then along the edge, across the gradient.
    float lumaNW = Luma(Tap(p + ivec2(-1, -1), last));
    float lumaNE = Luma(Tap(p + ivec2(1, -1), last));
    float lumaSW = Luma(Tap(p + ivec2(-1, 1), last));
    float lumaSE = Luma(Tap(p + ivec2(1, 1), last));
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    // The nearest of the eight pixel steps along the edge.
    vec2 unit = dir / max(max(abs(dir.x), abs(dir.y)), 1e-6);
    ivec2 step = ivec2(round(unit));
    vec3 a = 0.5 * m + 0.25 * (Tap(p - step, last) + Tap(p + step, last));
    vec3 b = 0.5 * a + 0.25 * (Tap(p - 2 * step, last) + Tap(p + 2 * step, last));
    float lumaB = Luma(b);
    bool plain = lumaMax - lumaMin < max(0.05, lumaMax * 0.125);
    fragColor = vec4(plain ? m : ((lumaB < lumaMin || lumaB > lumaMax) ? a : b), 1.0);
}
)";

// The vertex shader takes the first four floats as centre and scale, so the order of the fields
// matters as well as this size, which alone would not reveal a swap.
static_assert(sizeof(ParticleInstance) == 8 * sizeof(float), "instances are uploaded as two vec4s");

// One mesh record as the mesh program draws it.
struct MeshInstance {
    // Its four columns feed attributes 2 to 5, the normal matrix's three feed 6 to 8, and the
    // colour feeds 9. Changing a field here means changing kMeshVertex, CreateMeshInstanceArrays
    // and DrawMeshRuns too.
    Matrix4 model;
    glm::mat3 normalMatrix;
    Color color;
};
// 16 + 9 + 4 floats make 116 bytes, with the normal matrix at byte 64 and the colour at byte 100.
// Padding would break this sum and stop the build.
static_assert(sizeof(MeshInstance) == 29 * sizeof(float), "instances are uploaded as packed floats");

// Plain GL names without a destructor: a copy shares the same objects, and Shutdown deletes them.
// A vao of 0 marks a slot that holds no mesh.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // of the smallest ball around the origin that holds every vertex
};

// The GL objects for one frame size. EnsureTarget builds them and DeleteTarget frees them; a
// nonzero fbo is the sign that the whole target exists.
struct FrameTarget {
    // These samples are the number really used, after the driver's limit, and may be lower than
    // requested.
    int width = 0, height = 0, samples = 0;
    // What the caller asked for, kept apart from what it got. If 8 samples are asked for and 4
    // granted, the next request for 8 still matches and the target is not rebuilt every frame. The
    // initial -1 matches no real request.
    int requestedSamples = -1;
    bool requestedSmoothing = false;
    // Where the 3D world is drawn when it is not drawn straight into fbo: multisampled, or a
    // texture that edge smoothing reads (sceneTexture); all 0 when drawn straight.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, sceneTexture = 0;
    // The depth buffer here exists only when the scene is drawn straight into this framebuffer;
    // otherwise it stays 0.
    GLuint fbo = 0, color = 0, depth = 0;  // resolved frame, UI drawn on top
};

// Joins prefix and body into one source, prefix first because #version must come before any other
// code. Returns 0 after logging the driver's message, with the failed shader already deleted; the
// name serves only that message.
GLuint CompileShader(GLenum type, const char* prefix, const char* body, const char* name) {
    GLuint shader = glCreateShader(type);
    const char* sources[2] = {prefix, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("Shader ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both stages are compiled before either result is checked, so one start logs the errors of both.
// Returns 0 on failure with nothing left behind; otherwise the caller owns the program.
GLuint LinkProgram(const char* prefix, const char* vertex, const char* fragment, const char* name) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, prefix, vertex, name);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, prefix, fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps attached shaders alive, so this only marks them to go when the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("Shader program ") + name + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Copies a mesh into new GL buffers and records its layout in a vertex array. Indices are 16-bit,
// which the draw calls repeat as GL_UNSIGNED_SHORT, so a mesh can address at most 65536 vertices.
GpuMesh Upload(const MeshData& data) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    // The vertex array remembers its index buffer, so the array must already be bound here. It
    // does not remember the GL_ARRAY_BUFFER binding as such; each glVertexAttribPointer call
    // stores the buffer bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // Unbound before anything else binds an index buffer, which would otherwise replace this
    // mesh's.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    // The farthest vertex sets the radius: one at (0.5, 0.5, 0.5) makes it at least 0.87.
    // CollectMeshes culls with this value, so too small a radius would make shapes vanish at the
    // screen's border.
    for (const MeshVertex& v : data.vertices) mesh.radius = std::max(mesh.radius, glm::length(v.position));
    return mesh;
}

// A sample count of 0 or 1 gives ordinary storage. The new buffer stays bound, and the caller owns
// it.
GLuint Renderbuffer(int samples, GLenum format, int width, int height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return buffer;
}

// Linear filtering matters to the smoothing shader, which samples between pixels, and clamping
// keeps its taps at the border from wrapping to the other side. There is only one level, so the
// minifying filter must be one without mipmaps or the texture would count as incomplete.
GLuint ColorTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Colour from a renderbuffer, or from a texture when colorTexture is given.
bool Framebuffer(GLuint& fbo, GLuint color, GLuint depth, GLuint colorTexture = 0) {
    // The name is written to fbo even if the check below fails, so the caller has to delete it in
    // both cases. The new framebuffer stays bound.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (colorTexture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // A depth of 0 means no depth attachment, as for a resolved frame that only receives colour.
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Works on half-built targets as well, since GL ignores the name 0 in these deletes. The reset
// also wipes the stored size and request, so EnsureTarget has to note them again if it goes on
// with the same target.
void DeleteTarget(FrameTarget& t) {
    GLuint fbos[2] = {t.sceneFbo, t.fbo};
    GLuint buffers[4] = {t.sceneColor, t.sceneDepth, t.color, t.depth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, buffers);
    if (t.sceneTexture) glDeleteTextures(1, &t.sceneTexture);
    t = {};
}

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

// All state behind GlRenderer: GL names, the chosen antialiasing, and the lists rebuilt for each
// frame. The vectors are members so that their memory is reused from frame to frame.
struct GlRenderer::Impl {
    RendererSettings settings;
    // Set as the last step of Initialize and cleared by Shutdown; Render and ReadPixels refuse to
    // work without it.
    bool initialized = false;
    // The two backends are tracked apart, so that Shutdown closes only the one that started when
    // the other failed.
    bool imguiPlatform = false;
    bool imguiRenderer = false;
    // The sky's vertex array has no attributes. The sky and the smoothing pass both use it, as
    // their shared vertex shader makes its corners from gl_VertexID.
    GLuint meshProgram = 0, skyProgram = 0, skyVao = 0, smoothProgram = 0;
    GLint smoothTexel = -1;
    int samples = 0;           // of the scene, as chosen at start
    bool smoothEdges = false;  // the edge smoothing pass instead of multisampling
    // Every primitive at every level of detail; flat primitives only at level 0.
    static constexpr std::size_t kGpuMeshCount = kMeshKindCount * kMeshDetailLevels;
    // Flat primitives leave their slots above level 0 empty, so loops over this array test vao
    // first.
    std::array<GpuMesh, kGpuMeshCount> meshes{};
    FrameTarget target;
    FrameTarget sceneTarget;  // the 3D world below the window's resolution; unused at full scale
    // The driver's limit, read once in Initialize; EnsureTarget caps requests with it.
    int maxSamples = 0;
    std::function<void()> uiDrawer;
    UiRenderer ui;

    // Uniform locations, filled by position in Initialize, so the order of the fields must match
    // the list there. The same holds for sky and particle below.
    struct {
        GLint viewProjection, toLight, lightColor, ambient, cameraPosition, fogColor, fogRange;
    } mesh{};
    struct {
        GLint inverseViewProjection, cameraPosition, top, horizon;
    } sky{};

    // The slot in meshes of a primitive at a level of detail.
    static std::size_t MeshSlot(MeshKind kind, int detail) {
        // Slots are grouped by primitive. If there were three levels, primitive 2 at level 1 would
        // be slot 2 * 3 + 1 = 7. Details out of range are clamped, and primitives without levels
        // use their first slot.
        return static_cast<std::size_t>(kind) * kMeshDetailLevels +
               static_cast<std::size_t>(HasDetailLevels(kind) ? std::clamp(detail, 0, kMeshDetailLevels - 1) : 0);
    }

    // One mesh record chosen for this frame. The pointer refers to the world's own record and is
    // read only within the CollectMeshes call that stored it; drawing later uses the copied
    // instance data.
    struct Draw {
        const MeshRecord* record;
        std::size_t mesh;  // slot in meshes
        float distance;
    };
    std::vector<Draw> opaque, transparent;
    // Consecutive records of one primitive, drawn with one instanced call.
    struct MeshRun {
        std::size_t mesh;  // slot in meshes
        std::size_t first, count;
    };
    // One buffer for the opaque and the see-through instances, refilled each frame by
    // CollectMeshes.
    GLuint meshInstances = 0;
    std::vector<MeshInstance> instanceData;
    std::vector<MeshRun> opaqueRuns, transparentRuns;

    GLuint particleProgram = 0, particleInstances = 0;
    // Particles need vertex arrays of their own: they share the meshes' vertices and indices, but
    // attributes 2 and 3 hold a placement and a colour here instead of matrix columns.
    std::array<GLuint, kGpuMeshCount> particleVaos{};  // by slot in meshes
    struct {
        GLint viewProjection, toLight, lightColor, ambient, cameraPosition, fogColor, fogRange, translucent;
    } particle{};
    struct ParticleRun {
        std::size_t mesh;  // slot in meshes
        std::size_t first, count;
    };
    std::vector<ParticleInstance> particleData;
    std::vector<ParticleRun> particleRuns;
    // What DrawScene has worked out for the frame and passes on, so that particles match the
    // meshes' light and fog. DrawScene fills it by position, so the order of the fields counts.
    struct Lighting {
        Matrix4 viewProjection;
        Vector3 toLight, lightColor, ambient, eye, fogColor;
        // Both are 0 when the camera has no fog, which the shader reads as off.
        float fogStart, fogEnd;
    };

    bool EnsureTarget(FrameTarget& target, int width, int height, int samples, bool smoothing);
    void SmoothEdges(const FrameTarget& target);
    void DrawScene(const RenderWorld& world, const FrameInfo& frame);
    void CreateMeshInstanceArrays();
    void CollectMeshes(const RenderWorld& world, const Matrix4& viewProjection, const Vector3& eye, float pixelsPerUnit);
    void DrawMeshRuns(const std::vector<MeshRun>& runs);
    void CreateParticleArrays();
    void DrawParticles(const RenderWorld& world, const Lighting& lighting, float pixelsPerUnit);
    void DrawUi(const FrameInfo& frame);
};

// Makes no GL call, so a renderer can be built before there is a GL context.
GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}

// Defined here because Impl is complete only in this file. It releases no GL objects itself; that
// is Shutdown's work, while the GL context is still current.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialize(SDL_Window* window, void* glContext, const RendererSettings& settings) {
    Impl& r = *impl;
    r.settings = settings;
    const char* prefix = settings.es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    r.meshProgram = LinkProgram(prefix, kMeshVertex, kMeshFragment, "mesh");
    r.skyProgram = LinkProgram(prefix, kSkyVertex, kSkyFragment, "sky");
    r.particleProgram = LinkProgram(prefix, kParticleVertex, kParticleFragment, "particle");
    r.smoothProgram = LinkProgram(prefix, kSkyVertex, kSmoothFragment, "smooth");
    if (!r.meshProgram || !r.skyProgram || !r.particleProgram || !r.smoothProgram) {
        Shutdown();
        return false;
    }
    auto at = [&](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    r.mesh = {at(r.meshProgram, "uViewProjection"), at(r.meshProgram, "uToLight"),
              at(r.meshProgram, "uLightColor"),     at(r.meshProgram, "uAmbient"),
              at(r.meshProgram, "uCameraPosition"), at(r.meshProgram, "uFogColor"),
              at(r.meshProgram, "uFogRange")};
    r.sky = {at(r.skyProgram, "uInverseViewProjection"), at(r.skyProgram, "uCameraPosition"),
             at(r.skyProgram, "uTop"), at(r.skyProgram, "uHorizon")};
    r.smoothTexel = at(r.smoothProgram, "uTexel");
    glUseProgram(r.smoothProgram);
    glUniform1i(at(r.smoothProgram, "uFrame"), 0);
    glUseProgram(0);

    for (int kind = 0; kind < kMeshKindCount; ++kind) {
        const auto mesh = static_cast<MeshKind>(kind);
        for (int detail = 0; detail < (HasDetailLevels(mesh) ? kMeshDetailLevels : 1); ++detail)
            r.meshes[Impl::MeshSlot(mesh, detail)] = Upload(BuildMesh(mesh, detail));
    }
    r.CreateMeshInstanceArrays();
    glGenVertexArrays(1, &r.skyVao);  // core profiles draw nothing without a bound array
    r.particle = {at(r.particleProgram, "uViewProjection"), at(r.particleProgram, "uToLight"),
                  at(r.particleProgram, "uLightColor"),     at(r.particleProgram, "uAmbient"),
                  at(r.particleProgram, "uCameraPosition"), at(r.particleProgram, "uFogColor"),
                  at(r.particleProgram, "uFogRange"),       at(r.particleProgram, "uTranslucent")};
    r.CreateParticleArrays();
    glGetIntegerv(GL_MAX_SAMPLES, &r.maxSamples);
    const auto* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string unmasked = IsWebGlPlaceholder(glRenderer ? glRenderer : "") ? UnmaskedRenderer() : "";
    const std::string rendererName(RendererName(glRenderer ? glRenderer : "", unmasked));
    const AntialiasingChoice choice =
        ChooseAntialiasing(settings, std::getenv("GORVEX_ANTIALIASING"), rendererName,
                           SoftwareRendererThreads(std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency()));
    r.samples = choice.samples;
    r.smoothEdges = choice.smoothing;
    Log::Info(std::string("Rendering with ") + (rendererName.empty() ? "an unnamed GL driver" : rendererName) +
              (rendererName != (glRenderer ? glRenderer : "") ? std::string(" (behind ") + glRenderer + ")" : "") +
              ", " + Describe(choice) + " (" + choice.reason + ")");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    std::error_code error;
    if (!settings.fontPath.empty() && std::filesystem::is_regular_file(settings.fontPath, error))
        io.Fonts->AddFontFromFileTTF(settings.fontPath.c_str(), settings.fontSize);
    else
        Log::Warning("UI font " + settings.fontPath + " not found; using ImGui's built-in font");
    r.ui.AddFonts(settings.uiFontPath);
    r.imguiPlatform = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    r.imguiRenderer = ImGui_ImplOpenGL3_Init(settings.es ? "#version 300 es" : "#version 330 core");
    if (!r.imguiPlatform || !r.imguiRenderer) {
        Log::Error("The UI pass cannot start (ImGui backends failed)");
        Shutdown();
        return false;
    }
    // The ES build of the UI backend raises a few harmless errors; start each frame clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    r.initialized = true;
    return true;
}

// May run after a partial Initialize or more than once: each name is tested before it is deleted
// and set to 0 after. The ImGui backends must close before their context is destroyed, and the GL
// context must still be current.
void GlRenderer::Shutdown() {
    Impl& r = *impl;
    if (ImGui::GetCurrentContext()) {
        if (r.imguiRenderer) ImGui_ImplOpenGL3_Shutdown();
        if (r.imguiPlatform) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    r.imguiRenderer = r.imguiPlatform = false;
    for (GpuMesh& m : r.meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    if (r.skyVao) glDeleteVertexArrays(1, &r.skyVao);
    for (GLuint& vao : r.particleVaos) {
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = 0;
    }
    if (r.particleInstances) glDeleteBuffers(1, &r.particleInstances);
    if (r.meshInstances) glDeleteBuffers(1, &r.meshInstances);
    r.meshInstances = 0;
    if (r.particleProgram) glDeleteProgram(r.particleProgram);
    r.particleInstances = r.particleProgram = 0;
    if (r.meshProgram) glDeleteProgram(r.meshProgram);
    if (r.skyProgram) glDeleteProgram(r.skyProgram);
    if (r.smoothProgram) glDeleteProgram(r.smoothProgram);
    r.skyVao = r.meshProgram = r.skyProgram = r.smoothProgram = 0;
    // Testing fbo is enough, since EnsureTarget leaves a target either complete or fully deleted.
    if (r.target.fbo) DeleteTarget(r.target);
    if (r.sceneTarget.fbo) DeleteTarget(r.sceneTarget);
    r.initialized = false;
}

// Events that arrive before the platform backend has started are dropped.
void GlRenderer::ProcessEvent(const SDL_Event& event) {
    if (impl->imguiPlatform) ImGui_ImplSDL2_ProcessEvent(&event);
}

// Replaces any earlier drawer; an empty function turns it off. It runs once per rendered frame,
// inside the ImGui frame.
void GlRenderer::SetUiDrawer(std::function<void()> drawer) { impl->uiDrawer = std::move(drawer); }

void GlRenderer::SetSpriteAtlas(std::shared_ptr<const UI::SpriteAtlas> atlas) { impl->ui.SetAtlas(std::move(atlas)); }

// Makes the target fit the request, rebuilding it only if size, samples or smoothing changed. If
// the multisampled or smoothing part cannot be built, it warns and goes on without; only a failure
// of the resolved frame itself returns false, with the target deleted.
bool GlRenderer::Impl::EnsureTarget(FrameTarget& target, int width, int height, int samples, bool smoothing) {
    if (target.fbo && target.width == width && target.height == height && target.requestedSamples == samples &&
        target.requestedSmoothing == smoothing)
        return true;
    if (target.fbo) DeleteTarget(target);
    auto keepRequest = [&] {
        target.width = width;
        target.height = height;
        target.requestedSamples = samples;
        target.requestedSmoothing = smoothing;
    };
    // Noted before building and again after each DeleteTarget below. Without the repeat, a
    // fallback target would never match its request and would be rebuilt, with a new warning,
    // every frame.
    keepRequest();
    // With a limit of 4, a request for 8 gives 4. Results of 0 or 1 mean no multisampling, which
    // leaves the way open for smoothing.
    target.samples = std::min(samples, maxSamples);
    if (target.samples > 1) {
        target.sceneColor = Renderbuffer(target.samples, GL_RGBA8, width, height);
        target.sceneDepth = Renderbuffer(target.samples, GL_DEPTH_COMPONENT24, width, height);
        if (!Framebuffer(target.sceneFbo, target.sceneColor, target.sceneDepth)) {
            Log::Warning("Multisampled frame target is incomplete; drawing without multisampling");
            DeleteTarget(target);
            keepRequest();
        }
    } else if (smoothing && smoothProgram) {
        target.samples = 0;
        target.sceneTexture = ColorTexture(width, height);
        target.sceneDepth = Renderbuffer(0, GL_DEPTH_COMPONENT24, width, height);
        if (!Framebuffer(target.sceneFbo, 0, target.sceneDepth, target.sceneTexture)) {
            Log::Warning("Frame target for edge smoothing is incomplete; drawing without it");
            DeleteTarget(target);
            keepRequest();
        }
    }
    // Also true after a failed attempt above, because DeleteTarget has set sceneFbo back to 0.
    bool direct = target.sceneFbo == 0;  // the scene is drawn straight into the resolved target
    target.color = Renderbuffer(0, GL_RGBA8, width, height);
    // A separate scene target brings its own depth buffer, and the later steps copy or draw colour
    // only.
    if (direct) target.depth = Renderbuffer(0, GL_DEPTH_COMPONENT24, width, height);
    if (!Framebuffer(target.fbo, target.color, target.depth)) {
        Log::Error("Frame target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
        DeleteTarget(target);
        return false;
    }
    return true;
}

// A window without area, as when minimized, is skipped, which also keeps the aspect ratio in
// DrawScene from dividing by zero.
void GlRenderer::Render(const RenderWorld& world, const FrameInfo& frame) {
    Impl& r = *impl;
    if (!r.initialized || frame.width <= 0 || frame.height <= 0) return;
    // The world may be drawn below the window's resolution (adaptive resolution) and scaled
    // up; the UI is always drawn at the window's.
    const float scale = std::clamp(frame.sceneScale > 0 ? frame.sceneScale : 1.0f, 0.1f, 1.0f);
    // A sceneScale of zero or less counts as full size. Sizes are cut to whole pixels and kept at
    // 1 or more: 1280x720 at 0.5 becomes 640x360.
    FrameInfo sceneFrame = frame;
    sceneFrame.width = std::max(1, static_cast<int>(static_cast<float>(frame.width) * scale));
    sceneFrame.height = std::max(1, static_cast<int>(static_cast<float>(frame.height) * scale));
    const bool scaled = sceneFrame.width != frame.width || sceneFrame.height != frame.height;
    const bool smoothing = r.smoothEdges;
    // When the scene is drawn small, this target only receives the enlarged picture and the UI, so
    // antialiasing belongs to sceneTarget instead.
    if (!r.EnsureTarget(r.target, frame.width, frame.height, scaled ? 0 : r.samples, !scaled && smoothing)) return;
    if (scaled && !r.EnsureTarget(r.sceneTarget, sceneFrame.width, sceneFrame.height, r.samples, smoothing)) return;
    // Back at full size the smaller target is freed rather than kept for later.
    if (!scaled && r.sceneTarget.fbo) DeleteTarget(r.sceneTarget);
    FrameTarget& world3d = scaled ? r.sceneTarget : r.target;

    glBindFramebuffer(GL_FRAMEBUFFER, world3d.sceneFbo ? world3d.sceneFbo : world3d.fbo);
    glViewport(0, 0, sceneFrame.width, sceneFrame.height);
    r.DrawScene(world, sceneFrame);
    // Tested before sceneFbo, which is set for smoothing as well; the other branch is for
    // multisampled targets.
    if (world3d.sceneTexture) {
        r.SmoothEdges(world3d);
    } else if (world3d.sceneFbo) {
        // The blit averages the samples of each pixel. GL demands equal source and destination
        // sizes when reading a multisampled buffer, so enlarging has to wait for the second blit
        // below.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, world3d.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, world3d.fbo);
        glBlitFramebuffer(0, 0, sceneFrame.width, sceneFrame.height, 0, 0, sceneFrame.width, sceneFrame.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.sceneTarget.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.target.fbo);
        glBlitFramebuffer(0, 0, sceneFrame.width, sceneFrame.height, 0, 0, frame.width, frame.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The blits left different framebuffers bound for reading and drawing; this binds both and
    // restores the full viewport for the UI.
    glBindFramebuffer(GL_FRAMEBUFFER, r.target.fbo);
    glViewport(0, 0, frame.width, frame.height);
    r.DrawUi(frame);

    // Present through a plain copy: the window's own buffer may have any format.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target.fbo);
    // Framebuffer 0 is the window's. The buffers are not swapped here; that is left to the caller.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The finished 3D frame of the target's texture, smoothed into its resolved frame.
void GlRenderer::Impl::SmoothEdges(const FrameTarget& t) {
    // Reads the scene texture and writes to another framebuffer, because GL leaves the result
    // undefined when a pass samples the texture it draws into.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(smoothProgram);
    // The size of one pixel in texture coordinates, with which the shader turns pixel positions
    // and steps into lookups.
    glUniform2f(smoothTexel, 1.0f / static_cast<float>(t.width), 1.0f / static_cast<float>(t.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.sceneTexture);
    glBindVertexArray(skyVao);
    // Vertex numbers 0, 1 and 2 become the corners (-1, -1), (3, -1) and (-1, 3), one triangle
    // that covers the whole screen without a seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

// Draws into the framebuffer and viewport that Render has set. The order is opaque meshes, sky,
// particles, see-through meshes, so that blended things find their background already drawn. Depth
// test, culling and blending are off again at the end.
void GlRenderer::Impl::DrawScene(const RenderWorld& world, const FrameInfo& frame) {
    const CameraRecord* camera = world.MainCamera();
    if (!camera) {
        // Nothing looks at the scene: a neutral frame rather than stale pixels.
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const Matrix4 viewProjection = camera->Projection(aspect) * camera->View();
    const Vector3 eye = camera->Position();
    const Vector3 top = Rgb(camera->background);
    // The background colour moved 45 percent towards white: a channel of 0.2 becomes 0.56. It is
    // also the fog colour, so distant meshes fade into the sky at the horizon.
    const Vector3 horizon = glm::mix(top, Vector3(1), 0.45f);

    // Only depth: every sample the opaque meshes leave is the sky's, so clearing the colour
    // (four samples a pixel) would be wasted work.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor box, so both have to be opened for the whole
    // depth buffer to be cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    // Pixels a unit long at distance one spans on screen, for the levels of detail.
    const float pixelsPerUnit =
        0.5f * static_cast<float>(frame.height) / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // Fills both run lists before any drawing. As an example of the scale, a frame 1080 pixels
    // high with a field of view of 90 degrees gives 540 pixels per unit, so a unit at distance 10
    // spans 54 pixels.
    CollectMeshes(world, viewProjection, eye, pixelsPerUnit);

    // Without a main light the record keeps its default colour, intensity and ambient, and only
    // the direction is replaced.
    LightRecord light;
    if (const LightRecord* main = world.MainLight()) light = *main;
    else light.direction = glm::normalize(Vector3(0.3f, -1.0f, 0.4f));  // a plain light from above
    // The shaders want a unit vector pointing towards the light, the reverse of the direction the
    // light travels. A record's direction may have any length except zero.
    const Vector3 toLight = -glm::normalize(light.direction);
    const Vector3 lightColor = Rgb(light.color) * light.intensity;
    const Vector3 ambient = Rgb(light.ambient);
    const bool fog = camera->fogEnd > camera->fogStart;

    glUseProgram(meshProgram);
    glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(mesh.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(mesh.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(mesh.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(mesh.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(mesh.fogColor, 1, glm::value_ptr(horizon));
    // Sending 0 and 0 makes the shader's test for fog fail, which switches it off.
    glUniform2f(mesh.fogRange, fog ? camera->fogStart : 0.0f, fog ? camera->fogEnd : 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see Meshes.h: front faces wind clockwise on screen
    DrawMeshRuns(opaqueRuns);

    // The sky fills what the opaque meshes left at the far plane.
    glDisable(GL_CULL_FACE);
    // The sky lies at depth 1, exactly the cleared value, so GL_LESS would reject it everywhere.
    // Its triangle winds counter-clockwise, against the front face chosen above, so culling would
    // remove it too.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    // The inverse takes screen positions back to the world, from which the shader gets its view
    // directions.
    glUniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
    glUniform3fv(sky.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(sky.top, 1, glm::value_ptr(top));
    glUniform3fv(sky.horizon, 1, glm::value_ptr(horizon));
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Puts back the state that the particles and the see-through meshes start from.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    // Drawn ahead of the see-through meshes, which then blend over them. Opaque particles write
    // depth and so hide what lies behind them.
    if (world.Particles().Count() > 0)
        DrawParticles(world,
                      {viewProjection, toLight, lightColor, ambient, eye, horizon, fog ? camera->fogStart : 0.0f,
                       fog ? camera->fogEnd : 0.0f},
                      pixelsPerUnit);
    if (!transparentRuns.empty()) {
        // The sky and the particles have switched programs. The uniforms set for the opaque meshes
        // are still stored in this one and need not be sent again.
        glUseProgram(meshProgram);
        glEnable(GL_BLEND);
        // Alpha stays opaque in the frame, so screenshots and the window agree.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through meshes still test depth, so solid ones in front hide them, but they leave no
        // depth themselves and cannot cut out one another.
        glDepthMask(GL_FALSE);
        DrawMeshRuns(transparentRuns);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Each primitive's array also reads the shared mesh instance buffer, stepping once
// per instance; DrawMeshRuns points it at each run's part.
void GlRenderer::Impl::CreateMeshInstanceArrays() {
    // Only switches the attributes on and makes them step per instance. Their pointers are set in
    // DrawMeshRuns, since the offset differs for each run.
    glGenBuffers(1, &meshInstances);
    for (const GpuMesh& gpu : meshes) {
        if (!gpu.vao) continue;
        glBindVertexArray(gpu.vao);
        // These numbers are the locations in kMeshVertex: four matrix columns, three normal
        // columns and the colour.
        for (GLuint attribute = 2; attribute <= 9; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribDivisor(attribute, 1);
        }
    }
    glBindVertexArray(0);
}

namespace {

// The level of detail a round primitive needs where it stands: the radius of its round
// section on screen, from the nearest point of its bounds.
int DetailFor(MeshKind kind, const Matrix4& world, float distance, float boundingRadius, float pixelsPerUnit) {
    // For a sphere of scale 1 at distance 10 with a bounding radius of 0.5 and 540 pixels per
    // unit, the nearest point is 9.5 away and the radius on screen is 0.5 * 540 / 9.5, about 28
    // pixels. DetailForRadius turns that into a level.
    if (!HasDetailLevels(kind)) return 0;
    const float across = std::max(glm::length(Vector3(world[0])), glm::length(Vector3(world[2])));
    // A cylinder's or cone's height does not round its outline; a sphere's or capsule's does.
    const bool roundAlong = kind == MeshKind::Sphere || kind == MeshKind::Capsule;
    const float scale = roundAlong ? std::max(across, glm::length(Vector3(world[1]))) : across;
    // The floor keeps the division below valid when the eye is close to the bounds or inside them,
    // where the difference would be zero or negative.
    const float nearest = std::max(distance - boundingRadius, 0.05f);
    return DetailForRadius(0.5f * scale * pixelsPerUnit / nearest);
}

}  // namespace

// The records that may show, as instance runs by primitive and level of detail: opaque
// solid ones near to far, so that nearer shapes hide the pixels of farther ones before they
// are shaded; flat ones (the ground and the marks lying on it) in record order, which
// decides which of two coplanar ones shows; see-through ones far to near. All in one upload.
void GlRenderer::Impl::CollectMeshes(const RenderWorld& world, const Matrix4& viewProjection, const Vector3& eye,
                                     float pixelsPerUnit) {
    // Selects, sorts, then copies: the draw lists hold pointers and distances for sorting, and
    // only the sorted result becomes instance data and runs.
    opaque.clear();
    transparent.clear();
    const Frustum frustum(viewProjection);
    world.Meshes().ForEach([&](const MeshRecord& record) {
        if (!record.visible || record.color.a <= 0) return;
        // The normal matrix needs an inverse, which such a matrix lacks. One axis scaled to zero
        // is enough to be dropped here, even if the other two are large.
        if (std::abs(glm::determinant(glm::mat3(record.world))) < 1e-12f) return;  // scaled to nothing
        // The radius of level 0 stands for all levels here, as the level is not chosen yet. It is
        // left unscaled because MayShow applies the record's matrix itself.
        const float radius = meshes[MeshSlot(record.mesh, 0)].radius;
        if (!frustum.MayShow(record.world, radius)) return;
        const float distance = glm::distance(Vector3(record.world[3]), eye);
        // The largest of the three axis scales, so that a stretched shape is treated as at least
        // as near as it really is.
        const float scale = std::max({glm::length(Vector3(record.world[0])), glm::length(Vector3(record.world[1])),
                                      glm::length(Vector3(record.world[2]))});
        const int detail = DetailFor(record.mesh, record.world, distance, radius * scale, pixelsPerUnit);
        (record.color.a < 1 ? transparent : opaque).push_back({&record, MeshSlot(record.mesh, detail), distance});
    });
    // Sorting by slot first gives one run per primitive and level; near to far holds only within a
    // slot. The sort must be stable, because flat records of one slot compare as equal and have to
    // keep their order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        const bool flat = a.record->mesh == MeshKind::Plane || a.record->mesh == MeshKind::Quad;
        return !flat && a.distance < b.distance;
    });
    // Distance alone decides here, as blending needs the farther shape first. This may split one
    // primitive into several runs.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

    instanceData.clear();
    opaqueRuns.clear();
    transparentRuns.clear();
    auto add = [&](const std::vector<Draw>& draws, std::vector<MeshRun>& runs) {
        for (const Draw& d : draws) {
            const MeshRecord& record = *d.record;
            // A new run starts whenever the slot changes: slots 0, 0, 5 give a run of two from
            // instance 0 and a run of one from instance 2. See-through runs continue the numbering
            // after the opaque ones, since both share one buffer.
            if (runs.empty() || runs.back().mesh != d.mesh) runs.push_back({d.mesh, instanceData.size(), 0});
            ++runs.back().count;
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling. Their length may change, which the fragment shader's normalize corrects.
            instanceData.push_back({record.world, glm::inverseTranspose(glm::mat3(record.world)), record.color});
        }
    };
    add(opaque, opaqueRuns);
    add(transparent, transparentRuns);
    // Both run lists are empty as well in this case, so the old buffer contents are not drawn.
    if (instanceData.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
    // Replacing the whole store, rather than writing into it, lets the driver hand out new memory
    // while an earlier frame is still being drawn from the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(MeshInstance)),
                 instanceData.data(), GL_STREAM_DRAW);
}

// Draws one instanced call per run with the program and state the caller has set. The instance
// buffer must already hold this frame's data from CollectMeshes.
void GlRenderer::Impl::DrawMeshRuns(const std::vector<MeshRun>& runs) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (const MeshRun& run : runs) {
        const GpuMesh& gpu = meshes[run.mesh];
        glBindVertexArray(gpu.vao);
        // Bound before the pointers are set, since each of them keeps the buffer that is current
        // at its call.
        glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
        // The run's start is built into the pointers, because a base instance for the draw call is
        // not part of GL 3.3 or ES 3.0. A run starting at instance 3 begins at byte 348 and its
        // colours at byte 448.
        const std::size_t base = run.first * sizeof(MeshInstance);
        auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, model) + column * sizeof(glm::vec4)));
        for (GLuint column = 0; column < 3; ++column)
            glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, normalMatrix) + column * sizeof(glm::vec3)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
        // The null pointer means byte 0 of the index buffer stored in the vertex array.
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(run.count));
    }
}

// One array per primitive: its vertices and indices, plus the shared instance
// buffer stepping once per instance.
void GlRenderer::Impl::CreateParticleArrays() {
    // Refers to the buffers made by Upload without copying them, so those must outlive the drawing
    // of particles.
    glGenBuffers(1, &particleInstances);
    for (std::size_t slot = 0; slot < meshes.size(); ++slot) {
        const GpuMesh& gpu = meshes[slot];
        if (!gpu.vao) continue;
        glGenVertexArrays(1, &particleVaos[slot]);
        glBindVertexArray(particleVaos[slot]);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
        // The placement and the colour. As with meshes, their pointers wait for the offset of each
        // run.
        for (GLuint attribute : {2u, 3u}) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribDivisor(attribute, 1);
        }
    }
    glBindVertexArray(0);
}

// Puts all systems into one upload, with one run per system. Particles are neither culled nor
// sorted: blended ones are drawn in the order of the records.
void GlRenderer::Impl::DrawParticles(const RenderWorld& world, const Lighting& lighting, float pixelsPerUnit) {
    particleData.clear();
    particleRuns.clear();
    bool anyTranslucent = false;
    world.Particles().ForEach([&](const ParticleRecord& record) {
        if (record.instances.empty()) return;
        // One level of detail for the whole system: the one its largest particle needs at the
        // distance of its nearest.
        float size = 0, distance = FLT_MAX;
        for (const ParticleInstance& p : record.instances) {
            // The limit must agree with the one in kParticleFragment. A higher alpha limit there
            // than here could leave some particles out of both passes.
            anyTranslucent = anyTranslucent || p.color.a < 0.998f;
            size = std::max(size, p.size);
            distance = std::min(distance, glm::distance(p.position, lighting.eye));
        }
        const float radius = meshes[MeshSlot(record.mesh, 0)].radius * size;
        // A plain scaling matrix stands in for a model matrix, so that DetailFor sees the largest
        // particle's size on every axis.
        const int detail = DetailFor(record.mesh, glm::scale(Matrix4(1.0f), Vector3(size)), distance, radius, pixelsPerUnit);
        // The run notes the current length as its start, so it has to be stored before the
        // instances are appended.
        particleRuns.push_back({MeshSlot(record.mesh, detail), particleData.size(), record.instances.size()});
        particleData.insert(particleData.end(), record.instances.begin(), record.instances.end());
    });
    if (particleData.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(ParticleInstance)),
                 particleData.data(), GL_STREAM_DRAW);
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particle.viewProjection, 1, GL_FALSE, glm::value_ptr(lighting.viewProjection));
    glUniform3fv(particle.toLight, 1, glm::value_ptr(lighting.toLight));
    glUniform3fv(particle.lightColor, 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(particle.ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(particle.cameraPosition, 1, glm::value_ptr(lighting.eye));
    glUniform3fv(particle.fogColor, 1, glm::value_ptr(lighting.fogColor));
    glUniform2f(particle.fogRange, lighting.fogStart, lighting.fogEnd);

    // The first pass keeps opaque fragments and writes depth; the second blends the rest over them
    // without writing depth. An alpha of 0.5 is discarded in the first pass and drawn in the
    // second, which is skipped when nothing needs it.
    for (int pass = 0; pass < (anyTranslucent ? 2 : 1); ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // The pass number doubles as the shader's switch: 0 keeps opaque fragments, 1 keeps
        // see-through ones.
        glUniform1f(particle.translucent, static_cast<float>(pass));
        for (const ParticleRun& run : particleRuns) {
            glBindVertexArray(particleVaos[run.mesh]);
            glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
            // An instance is 32 bytes, so a run that starts at instance 10 begins at byte 320.
            const std::size_t offset = run.first * sizeof(ParticleInstance);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(offset));
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, color)));
            glDrawElementsInstanced(GL_TRIANGLES, meshes[run.mesh].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(run.count));
        }
    }
    // Depth writes and blending return to what DrawScene had set; the depth test and culling were
    // not touched.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Builds and draws one complete ImGui frame into the framebuffer that Render has bound.
void GlRenderer::Impl::DrawUi(const FrameInfo& frame) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // UI coordinates are frame pixels, whatever the window reports, and the
    // step is the game's, so a screenshot does not depend on the wall clock.
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend writes its own size and time in its NewFrame, so these values must be set
    // after that call and before ImGui::NewFrame reads them.
    io.DisplaySize = ImVec2(static_cast<float>(frame.width), static_cast<float>(frame.height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui expects a step above zero, so a paused frame is given a sixtieth of a second.
    io.DeltaTime = frame.deltaTime > 0 ? frame.deltaTime : 1.0f / 60.0f;
    ImGui::NewFrame();

    // The scene's UI goes under ImGui's windows (the debug panel), the overlay over everything.
    const bool hasUi = frame.ui && !frame.ui->commands.empty();
    if (frame.ui) ui.Draw(*frame.ui, *ImGui::GetBackgroundDrawList(), frame.width, frame.height);

    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();  // the overlay font, added first
    const float size = font->FontSize;
    // Draws the text twice, first in half-clear black one pixel down and right, so that the white
    // text stays readable on bright scenes.
    auto shadowed = [&](ImVec2 at, float scale, const char* text) {
        list->AddText(font, size * scale, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 160), text);
        list->AddText(font, size * scale, at, IM_COL32(255, 255, 255, 255), text);
    };
    // The game's own UI takes the place of the title.
    if (!frame.title.empty() && !hasUi) {
        // The copy gives AddText a string that ends in a null character.
        std::string title(frame.title);
        shadowed(ImVec2(12, 10), 1.5f, title.c_str());
    }
    // A rate of zero or less hides the counter.
    if (frame.fps > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f FPS", static_cast<double>(frame.fps));
        // Measured at the same 0.8 scale it is drawn with; otherwise the text would not keep its
        // distance from the right and bottom edges.
        ImVec2 extent = font->CalcTextSizeA(size * 0.8f, FLT_MAX, 0, text);
        // Bottom right, out of the way of a HUD's top bar.
        shadowed(ImVec2(static_cast<float>(frame.width) - extent.x - 10, static_cast<float>(frame.height) - extent.y - 8),
                 0.8f, text);
    }
    // Called between NewFrame and Render, so the drawer may add ImGui windows but must not begin
    // or end a frame itself.
    if (uiDrawer) uiDrawer();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Returns the frame of the last Render, UI included, as tightly packed RGB rows. Before the first
// frame it returns false and changes nothing. If the GL read fails, width and height are already
// set but rgb is left as it was.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    Impl& r = *impl;
    if (!r.initialized || !r.target.fbo) return false;
    width = r.target.width;
    height = r.target.height;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Read as RGBA because ES guarantees that format for this kind of buffer; the alpha is dropped
    // while copying.
    std::vector<std::uint8_t> rgba(w * h * 4);
    while (glGetError() != GL_NO_ERROR) {
        // Errors of earlier passes (the UI backend on ES) are not this read's.
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target.fbo);
    // Rows without padding, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("Reading the frame failed with GL error " + std::to_string(error));
        return false;
    }
    // GL's rows start at the bottom; images start at the top.
    rgb.resize(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        // Takes the rows in reverse: in an image three rows high, output row 0 comes from GL row
        // 2.
        const std::uint8_t* src = rgba.data() + (h - 1 - y) * w * 4;
        std::uint8_t* dst = rgb.data() + y * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

}  // namespace Engine
