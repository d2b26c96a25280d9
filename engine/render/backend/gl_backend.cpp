// The OpenGL ES 3.0 backend.
//
//   1. shaders (GLSL ES 3.00, the dialect WebGL 2 speaks too)
//   2. set-up: programs, the shape meshes, instance buffers, textures
//   3. one frame: clear, upload, one draw per command of the list
#include "engine/render/backend/gl_backend.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/render/meshes.h"

namespace eng {

namespace {

// --- 1. shaders ----------------------------------------------------------------------

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iColor2;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vColor2;
out vec4 vParams;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  // Columns of the model's 3x3 part; dividing by their squared lengths is
  // the inverse transpose for rotation times scale.
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  vec3 n = aNormal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-8));
  vNormal = c0 * n.x + c1 * n.y + c2 * n.z;
  vColor = iColor;
  vColor2 = iColor2;
  vParams = iParams;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// vParams packs four settings: x blends the result towards white, y picks the pattern, z is the
// pattern's scale in world units and w from 0.5 up skips lighting. Patterns follow world x and z,
// so they run on unbroken across neighbouring instances; z must not be 0 when a pattern is chosen.
// 1 is a checker, 2 stripes, 3 noise, 4 a grid, and other numbers give plain vColor. Fog is
// squared to come in gently: with a range of 10 to 30, distance 20 gives f = 0.5 and a quarter fog
// colour.
const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vColor2;
in vec4 vParams;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 outColor;

float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
// Box-filtered checker: no shimmer on tiles far away.
float Checker(vec2 p) {
  vec2 w = fwidth(p) + 1e-3;
  vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
  return 0.5 - 0.5 * i.x * i.y;
}
vec4 Surface() {
  int pattern = int(vParams.y + 0.5);
  vec2 q = vWorld.xz / vParams.z;
  if (pattern == 1) return mix(vColor, vColor2, Checker(q));
  if (pattern == 2) {
    float s = (q.x + q.y) * 0.5;
    float w = fwidth(s) + 1e-3;
    float t = smoothstep(0.5 - w, 0.5 + w, abs(fract(s) - 0.5) * 2.0);
    return mix(vColor, vColor2, t);
  }
  if (pattern == 3) {
    float n = Noise(q) * 0.6 + Noise(q * 2.7 + 17.0) * 0.3 + Noise(q * 7.1 + 3.0) * 0.1;
    return mix(vColor, vColor2, smoothstep(0.42, 0.62, n));
  }
  if (pattern == 4) {
    vec2 g = abs(fract(q) - 0.5);
    float d = 0.5 - max(g.x, g.y);
    float w = fwidth(d) + 1e-4;
    return mix(vColor2, vColor, smoothstep(0.03 - w, 0.03 + w, d));
  }
  return vColor;
}
void main() {
  vec4 base = Surface();
  vec3 color = base.rgb;
  if (vParams.w < 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -normalize(uLightDirection);
    // Wrapped diffuse keeps the shadowed side readable on small screens.
    float diffuse = clamp((dot(n, toLight) + 0.1) / 1.1, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 4.0) * 0.08;
    color = base.rgb * (ambient + uLightColor * diffuse) + rim;
  }
  color = mix(color, vec3(1.0), clamp(vParams.x, 0.0, 1.0));
  if (uFog.y > uFog.x) {
    float f = clamp((distance(vWorld, uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    color = mix(color, uFogColor, f * f);
  }
  outColor = vec4(color, base.a);
}
)";

// Places a quad by blending its four corners, so it can be tilted or skewed in space. The
// attribute locations must agree with PointQuadInstances. iUv holds the minimum in xy and the
// maximum in zw; with v from 0.2 to 0.6, the top corners read 0.2 and the bottom ones 0.6. Shape
// and fill are flat because they are settings shared by the whole quad, not values to interpolate.
const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iC00;
layout(location = 2) in vec3 iC10;
layout(location = 3) in vec3 iC01;
layout(location = 4) in vec3 iC11;
layout(location = 5) in vec4 iUv;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iShape;
layout(location = 8) in vec4 iFill;
layout(location = 9) in vec4 iColor2;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
flat out vec4 vShape;
flat out vec4 vFill;
void main() {
  float u = aCorner.x, v = aCorner.y;
  vec3 p = mix(mix(iC00, iC10, u), mix(iC01, iC11, u), v);
  vLocal = aCorner;
  // Pictures are stored top row first: the quad's top (v = 1) reads uvMin.y.
  vUv = vec2(mix(iUv.x, iUv.z, u), mix(iUv.w, iUv.y, v));
  vColor = iColor;
  vColor2 = iColor2;
  vShape = iShape;
  vFill = iFill;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// vShape.w picks the mode: 2 draws a glyph from a distance field, 3 a disc fading out from radius
// vShape.x to 1, 1 a sprite tinted by vColor, the rest plain colour. An outline width of 0.2 in
// vFill.w moves the glyph's outer edge from 0.5 to 0.3 and fills the gap with vColor2. Rounded
// corners use vShape.xy as half size and vShape.z as radius. In the radial fill three o'clock is t
// = 0.25, or 0.75 anticlockwise, and is cut when t exceeds vFill.y. Discarded pixels stay out of
// the depth buffer too.
const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
flat in vec4 vShape;
flat in vec4 vFill;
uniform sampler2D uGlyphs;
uniform sampler2D uSprites;
out vec4 outColor;
const float kTau = 6.28318530718;
void main() {
  int mode = int(vShape.w + 0.5);
  vec4 c = vColor;
  if (mode == 2) {
    float d = texture(uGlyphs, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-3);
    float body = smoothstep(0.5 - w, 0.5 + w, d);
    if (vFill.w > 0.0) {
      float edge = smoothstep(0.5 - vFill.w - w, 0.5 - vFill.w + w, d);
      c = vec4(mix(vColor2.rgb, vColor.rgb, body), mix(vColor2.a * edge, vColor.a, body));
    } else {
      c.a *= body;
    }
  } else if (mode == 3) {
    float r = length(vLocal * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(vShape.x, 1.0, r);
  } else {
    if (mode == 1) c *= texture(uSprites, vUv);
    if (vShape.z > 0.0) {
      vec2 halfSize = vShape.xy;
      vec2 p = (vLocal - 0.5) * 2.0 * halfSize;
      vec2 q = abs(p) - halfSize + vShape.z;
      float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
      float aa = max(fwidth(d), 1e-4);
      c.a *= 1.0 - smoothstep(-aa, aa, d);
    }
    if (vFill.x > 0.5) {
      // Radial fill from twelve o'clock, clockwise unless told otherwise.
      vec2 p = vLocal - 0.5;
      float t = atan(p.x, p.y) / kTau;
      if (t < 0.0) t += 1.0;
      if (vFill.z < 0.5) t = 1.0 - t;
      if (t > vFill.y) discard;
    }
  }
  if (c.a <= 0.002) discard;
  outColor = c;
}
)";

// --- 2. set-up --------------------------------------------------------------------------

GLuint Compile(GLenum type, const char* source, const char* what) {
  // Returns 0 on failure, a name GL gives to no real shader, so Link can test the result like a
  // flag.
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("GL backend: the ", what, " shader does not compile: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a linked program or 0. Both stages are compiled before either is tested, so the log
// shows the errors of both at once.
GLuint Link(const char* vs, const char* fs, const char* what) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error("GL backend: the ", what, " program does not link: ", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// While a buffer is bound, GL reads its pointer arguments as byte offsets into that buffer, hence
// the cast.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Owns its GL objects and draws whole frames with them. Init must succeed once before the first
// Submit, and the same GL context must be current for both and for the destructor. Names start at
// 0, which the GL delete calls ignore, so an object whose Init failed halfway can still be
// destroyed.
class GlBackend final : public RenderBackend {
 public:
  ~GlBackend() override;
  bool Init();
  bool Submit(const RenderList& list, SpriteAtlas& sprites, Font& font) override;
  const char* name() const override { return "OpenGL ES 3.0"; }

 private:
  void UploadTextures(SpriteAtlas& sprites, Font& font);
  static GLuint MakeTexture(GLenum format, int width, int height, int levels);
  void PointMeshInstances(uint32_t first);
  void PointQuadInstances(uint32_t first);
  void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes);

  GLuint meshProgram_ = 0, quadProgram_ = 0;
  GLuint meshVao_ = 0, quadVao_ = 0;
  GLuint meshVertices_ = 0, meshIndices_ = 0, meshInstances_ = 0;
  GLuint quadCorners_ = 0, quadInstances_ = 0;
  size_t meshCapacity_ = 0, quadCapacity_ = 0;
  struct ShapeRange {
    GLsizei count = 0;
    size_t offset = 0;  // bytes into the index buffer
  };
  ShapeRange shapes_[static_cast<size_t>(Shape::Count)];
  // Made at the first upload, when their sizes are known.
  GLuint glyphTexture_ = 0, spriteTexture_ = 0;
  int spriteWidth_ = 0, spriteHeight_ = 0;
  // The atlas version the texture holds. Starting at all ones makes version 0 count as new.
  uint64_t spriteVersion_ = ~0ull;
  struct MeshUniforms {
    GLint viewProjection, lightDirection, lightColor, ambientSky, ambientGround, cameraPosition, fogColor, fog;
  } mu_{};
  GLint quadViewProjection_ = -1;
};

GlBackend::~GlBackend() {
  glDeleteProgram(meshProgram_);
  glDeleteProgram(quadProgram_);
  GLuint vaos[] = {meshVao_, quadVao_};
  glDeleteVertexArrays(2, vaos);
  GLuint buffers[] = {meshVertices_, meshIndices_, meshInstances_, quadCorners_, quadInstances_};
  glDeleteBuffers(5, buffers);
  GLuint textures[] = {glyphTexture_, spriteTexture_};
  glDeleteTextures(2, textures);
}

bool GlBackend::Init() {
  meshProgram_ = Link(kMeshVertex, kMeshFragment, "mesh");
  quadProgram_ = Link(kQuadVertex, kQuadFragment, "quad");
  if (!meshProgram_ || !quadProgram_) return false;
  mu_.viewProjection = glGetUniformLocation(meshProgram_, "uViewProjection");
  mu_.lightDirection = glGetUniformLocation(meshProgram_, "uLightDirection");
  mu_.lightColor = glGetUniformLocation(meshProgram_, "uLightColor");
  mu_.ambientSky = glGetUniformLocation(meshProgram_, "uAmbientSky");
  mu_.ambientGround = glGetUniformLocation(meshProgram_, "uAmbientGround");
  mu_.cameraPosition = glGetUniformLocation(meshProgram_, "uCameraPosition");
  mu_.fogColor = glGetUniformLocation(meshProgram_, "uFogColor");
  mu_.fog = glGetUniformLocation(meshProgram_, "uFog");
  quadViewProjection_ = glGetUniformLocation(quadProgram_, "uViewProjection");
  // Sampler settings stay with the program, so they are made once; the units 0 and 1 must match
  // the bindings in Submit. glUniform1i acts on the program in use, hence this call before it.
  glUseProgram(quadProgram_);
  glUniform1i(glGetUniformLocation(quadProgram_, "uGlyphs"), 0);
  glUniform1i(glGetUniformLocation(quadProgram_, "uSprites"), 1);

  // Every shape in one vertex and one index buffer; ES 3.0 has no base
  // vertex, so the indices are stored already offset.
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  for (size_t s = 0; s < static_cast<size_t>(Shape::Count); ++s) {
    const MeshData& m = GetMesh(static_cast<Shape>(s));
    // The vertices already stored come before this shape's: after a mesh of 24, its index 3
    // becomes 27. Indices are 16 bits wide, so all shapes together must stay within 65,536
    // vertices.
    uint16_t base = static_cast<uint16_t>(vertices.size());
    shapes_[s].offset = indices.size() * sizeof(uint16_t);
    shapes_[s].count = static_cast<GLsizei>(m.indices.size());
    vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
    for (uint16_t i : m.indices) indices.push_back(static_cast<uint16_t>(base + i));
  }
  glGenVertexArrays(1, &meshVao_);
  glBindVertexArray(meshVao_);
  glGenBuffers(1, &meshVertices_);
  glBindBuffer(GL_ARRAY_BUFFER, meshVertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
  glGenBuffers(1, &meshIndices_);
  // The vertex array remembers this binding, so meshVao_ must be bound here and Submit need not
  // bind the indices again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &meshInstances_);
  // The array buffer binding is not part of the vertex array. Each glVertexAttribPointer call
  // captures the buffer bound at that moment, so this must come before PointMeshInstances.
  glBindBuffer(GL_ARRAY_BUFFER, meshInstances_);
  for (GLuint a = 2; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    // Divisor 1 steps the attribute once per instance; position and normal keep 0 and step per
    // vertex.
    glVertexAttribDivisor(a, 1);
  }
  PointMeshInstances(0);

  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, quadCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &quadInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, quadInstances_);
  for (GLuint a = 1; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  PointQuadInstances(0);
  glBindVertexArray(0);

  // GL keeps an error until it is read, so one check at the end covers all the calls above.
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    Log::Error("GL backend: set-up failed with GL error ", static_cast<int>(error));
    return false;
  }
  return true;
}

// Instance attributes are re-pointed for each draw: ES 3.0 cannot start
// an instanced draw at an instance other than 0.
void GlBackend::PointMeshInstances(uint32_t first) {
  // The caller must have bound meshVao_ and meshInstances_. Instance 0 of the next draw then reads
  // entry first: with first = 10 the attributes start ten strides into the buffer. Locations 2 to
  // 7 must match kMeshVertex, and the three rows are the top of a 4x4 matrix whose last row is
  // taken as 0 0 0 1.
  size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
  GLsizei stride = sizeof(MeshInstance);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, row0)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, row1)));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, row2)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, color)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, color2)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, params)));
}

void GlBackend::PointQuadInstances(uint32_t first) {
  // Same scheme for quads, with quadVao_ and quadInstances_ bound. Location 0 is left alone, as it
  // holds the shared corners.
  size_t base = static_cast<size_t>(first) * sizeof(QuadInstance);
  GLsizei stride = sizeof(QuadInstance);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, c00)));
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, c10)));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, c01)));
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, c11)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, uv)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, color)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, shape)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, fill)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(QuadInstance, color2)));
}

// Leaves the buffer bound. The name stays the same when the storage grows; the old contents are
// lost, but each frame writes its data again from byte 0. For 10,000 bytes into an empty buffer
// the capacity becomes 10,000 + 5,000 + 4,096 = 19,096, so 15,000 bytes next frame still fit.
void GlBackend::Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // Grow with headroom so a growing crowd does not reallocate every frame.
    capacity = bytes + bytes / 2 + 4096;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Leaves the new texture bound to the active unit, so the caller can upload pixels straight away.
// The storage cannot be resized afterwards; another size needs another texture.
GLuint GlBackend::MakeTexture(GLenum format, int width, int height, int levels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storage of a fixed size, all levels at once: a texture respecified
  // level by level is held twice by some drivers (the plain level, then
  // the whole chain once mipmaps are made).
  glTexStorage2D(GL_TEXTURE_2D, levels, format, width, height);
  return t;
}

void GlBackend::UploadTextures(SpriteAtlas& sprites, Font& font) {
  // Glyph rows are one byte per pixel with no padding; under GL's default alignment of 4 a width
  // of 510 would be read as 512 bytes per row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Uploaded once for the life of the backend, since the font's own copy is released right after.
  if (!glyphTexture_) {
    glyphTexture_ = MakeTexture(GL_R8, font.atlasWidth(), font.atlasHeight(), 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.atlasWidth(), font.atlasHeight(), GL_RED, GL_UNSIGNED_BYTE,
                    font.atlasPixels().data());
    font.ReleaseAtlasPixels();  // the texture holds them now
  }
  // Must return before the pixels are touched, as they were released after the last upload.
  if (sprites.version() == spriteVersion_) return;
  spriteVersion_ = sprites.version();
  // An empty atlas gets a single white texel, so the sampler has a valid texture and a sprite
  // keeps its own colour.
  const bool empty = sprites.atlasWidth() <= 0;
  const int width = empty ? 1 : sprites.atlasWidth(), height = empty ? 1 : sprites.atlasHeight();
  if (!spriteTexture_ || width != spriteWidth_ || height != spriteHeight_) {
    glDeleteTextures(1, &spriteTexture_);
    // Icons are drawn smaller than they were painted: mipmaps keep them smooth.
    int levels = 1;
    while ((std::max(width, height) >> levels) > 0) ++levels;
    // levels runs down to 1x1: for 512x256 the shift first reaches 0 at 10, giving ten levels.
    spriteTexture_ = MakeTexture(GL_RGBA8, width, height, empty ? 1 : levels);
    spriteWidth_ = width;
    spriteHeight_ = height;
  }
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  empty ? white : sprites.pixels().data());
  // The smaller levels are derived from level 0, so they are rebuilt after each upload to it.
  if (!empty) glGenerateMipmap(GL_TEXTURE_2D);
  sprites.ReleasePixels();  // the texture holds them now
}

// --- 3. one frame -----------------------------------------------------------------------------

bool GlBackend::Submit(const RenderList& list, SpriteAtlas& sprites, Font& font) {
  const FrameGlobals& g = list.globals();
  GLsizei fbw = static_cast<GLsizei>(g.framebuffer.x), fbh = static_cast<GLsizei>(g.framebuffer.y);
  // Returning before UploadTextures leaves the pixels and the version untouched for the next
  // visible frame.
  if (fbw <= 0 || fbh <= 0) return true;  // minimised
  UploadTextures(sprites, font);

  // Bars first (the whole framebuffer), then the game area.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fbw, fbh);
  // glClear obeys the depth mask, so depth would not be cleared with writes off.
  glDepthMask(GL_TRUE);
  glClearColor(g.barColor.x, g.barColor.y, g.barColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (g.hasCamera) {
    const PixelBox r = InnerPixels(g.cameraViewport);
    // glClear ignores the viewport but obeys the scissor box, which keeps this colour off the
    // bars. Depth was cleared for the whole framebuffer above.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    glClearColor(g.clearColor.x, g.clearColor.y, g.clearColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  // All instances of the frame go up in one piece per kind; the commands then pick their range by
  // first and count.
  Upload(meshInstances_, meshCapacity_, list.meshInstances().data(), list.meshInstances().size() * sizeof(MeshInstance));
  Upload(quadInstances_, quadCapacity_, list.quadInstances().data(), list.quadInstances().size() * sizeof(QuadInstance));

  // Uniforms stay with their program, so these hold for all mesh draws of the frame even with
  // quads in between.
  glUseProgram(meshProgram_);
  const LightSettings& l = g.light;
  glUniform3f(mu_.lightDirection, l.direction.x, l.direction.y, l.direction.z);
  glUniform3f(mu_.lightColor, l.color.x * l.intensity, l.color.y * l.intensity, l.color.z * l.intensity);
  glUniform3f(mu_.ambientSky, l.ambientSky.x, l.ambientSky.y, l.ambientSky.z);
  glUniform3f(mu_.ambientGround, l.ambientGround.x, l.ambientGround.y, l.ambientGround.z);
  glUniform3f(mu_.cameraPosition, g.cameraPosition.x, g.cameraPosition.y, g.cameraPosition.z);
  // Fog takes the camera's background colour, so distant shapes fade into it.
  glUniform3f(mu_.fogColor, g.clearColor.x, g.clearColor.y, g.clearColor.z);
  glUniform2f(mu_.fog, l.fogStart, l.fogEnd);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  // Alpha has its own factors so an opaque target stays opaque: drawing 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Commands are drawn in list order, which blending depends on. Each one sets the viewport,
  // depth, blend and culling state it needs, so nothing carries over from the one before.
  for (const DrawCommand& c : list.commands()) {
    const PixelBox vp = InnerPixels(c.viewport);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    if (c.depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
    if (c.blend) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    if (c.kind == DrawKind::Meshes) {
      // The view mirrors z (our world is left-handed), so outward faces
      // arrive wound clockwise.
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CW);
      glUseProgram(meshProgram_);
      glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, &c.viewProjection[0][0]);
      glBindVertexArray(meshVao_);
      glBindBuffer(GL_ARRAY_BUFFER, meshInstances_);
      PointMeshInstances(c.first);
      const ShapeRange& s = shapes_[static_cast<size_t>(c.shape)];
      glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_SHORT, Offset(s.offset), static_cast<GLsizei>(c.count));
    } else {
      glDisable(GL_CULL_FACE);
      glUseProgram(quadProgram_);
      glUniformMatrix4fv(quadViewProjection_, 1, GL_FALSE, &c.viewProjection[0][0]);
      glBindVertexArray(quadVao_);
      glBindBuffer(GL_ARRAY_BUFFER, quadInstances_);
      PointQuadInstances(c.first);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    // Static, so the first error is logged and later frames stay quiet; the frame still counts as
    // submitted.
    static bool reported = false;
    if (!reported) Log::Error("GL backend: GL error ", static_cast<int>(error), " while drawing");
    reported = true;
  }
  return true;
}

}  // namespace

// Needs a current GL context. When Init fails, the unique_ptr destroys the half-built backend and
// the caller gets null.
std::unique_ptr<RenderBackend> MakeGlBackend() {
  auto backend = std::make_unique<GlBackend>();
  if (!backend->Init()) return nullptr;
  return backend;
}

}  // namespace eng
