#pragma once
// GLSL sources of the renderer's programs: GLSL 3.30 for desktop OpenGL 3.3 core, GLSL ES 3.00 for
// WebGL 2, from one source. The two languages differ here only in their first lines (the version,
// and the default precisions ES requires), so each program starts with the header of its build.

#ifdef __EMSCRIPTEN__
#define KELVANA_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#define KELVANA_GLSL_HEADER "#version 330 core\n"
#endif

namespace engine::shaders {

// Meshes, instanced: one model matrix per instance. Toon lighting between the shadow and the
// highlight colour, a rim on silhouette edges, distance fog.
inline constexpr const char* kMeshVertex = KELVANA_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 m = mat4(aM0, aM1, aM2, aM3);
  vec4 w = m * vec4(aPos, 1.0);
  mat3 r = mat3(m);
  // Rotation times scale: dividing by the squared axis lengths gives the inverse transpose.
  vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  vNormal = r * (aNormal / max(s2, vec3(1e-12)));
  vWorld = w.xyz;
  vUv = aUv;
  vColor = aColor * aTint;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = KELVANA_GLSL_HEADER R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 uHColor;
uniform vec4 uSColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform float uRim;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
  vec4 albedo = uColor * vColor * texture(uTex, vUv);
  vec3 rgb = albedo.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = dot(n, -uLightDir);
    float ramp = smoothstep(-0.02, 0.10, ndl);
    vec3 tone = mix(uSColor.rgb, uHColor.rgb, ramp);
    vec3 v = normalize(uCameraPos - vWorld);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    rgb = albedo.rgb * tone * uLightColor + rim * uHColor.rgb * (0.3 + 0.7 * ramp);
  }
  float f = clamp((length(vWorld - uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  oColor = vec4(mix(rgb, uFogColor, f), albedo.a);
}
)";

// The sky: a gradient by the height of the view direction, from the horizon colour up to the top
// colour and down to the bottom colour.
inline constexpr const char* kSkyVertex = KELVANA_GLSL_HEADER R"(out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = KELVANA_GLSL_HEADER R"(in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.35, dir.y))
                        : mix(uHorizon, uBottom, smoothstep(0.0, 0.9, -dir.y));
  oColor = vec4(c, 1.0);
}
)";

// Blob shadows: soft discs lying flat on the ground, one instance each.
inline constexpr const char* kShadowVertex = KELVANA_GLSL_HEADER R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosRadius;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vOpacity;
void main() {
  vCorner = aCorner;
  vOpacity = aOpacity;
  vec3 w = aPosRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aPosRadius.w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kShadowFragment = KELVANA_GLSL_HEADER R"(in vec2 vCorner;
in float vOpacity;
uniform vec3 uShadowColor;
out vec4 oColor;
void main() {
  float a = vOpacity * (1.0 - smoothstep(0.4, 1.0, length(vCorner)));
  if (a <= 0.003) discard;
  oColor = vec4(uShadowColor, a);
}
)";

// Particles: round camera-facing sprites with a bright core, one instance each.
inline constexpr const char* kParticleVertex = KELVANA_GLSL_HEADER R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 w = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aPosSize.w * 0.5);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFragment = KELVANA_GLSL_HEADER R"(in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  if (a <= 0.0) discard;
  float core = 1.0 - smoothstep(0.0, 0.5, r);
  oColor = vec4(mix(vColor.rgb, vec3(1.0), core * 0.35), vColor.a * a);
}
)";

// Trails: ribbons of coloured vertices built on the CPU.
inline constexpr const char* kTrailVertex = KELVANA_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kTrailFragment = KELVANA_GLSL_HEADER R"(in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Flat quads: UI rectangles, rounded rectangles, circles, and glyphs and icons from the distance
// atlas (with outlines), with radial fill. Used for the UI (in pixels) and for text and sprites
// in the scene (in world units).
inline constexpr const char* kQuadVertex = KELVANA_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aColor2;
layout(location = 6) in vec4 aParams;
uniform mat4 uMvp;
out vec2 vUv;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec4 vColor2;
out vec4 vParams;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vColor2 = aColor2;
  vParams = aParams;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kQuadFragment = KELVANA_GLSL_HEADER R"(in vec2 vUv;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec4 vColor2;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 oColor;
float Coverage(float d) {
  float w = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / w, 0.0, 1.0);
}
void main() {
  int kind = int(vParams.x + 0.5);
  vec4 color = vColor;
  float a = 1.0;
  if (kind == 1) {
    float r = min(vParams.y, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - vHalf + vec2(r);
    a = Coverage(length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r);
  } else if (kind == 2) {
    vec2 n = vLocal / max(vHalf, vec2(1e-5));
    a = Coverage((length(n) - 1.0) * min(vHalf.x, vHalf.y));
  } else if (kind == 3) {
    float s = texture(uAtlas, vUv).r;
    float w = max(fwidth(s), 1e-4) * 0.75;
    float fill = smoothstep(0.5 - w, 0.5 + w, s);
    if (vParams.y > 0.0) {
      float edge = 0.5 - vParams.y;
      float outline = smoothstep(edge - w, edge + w, s);
      color = vec4(mix(vColor2.rgb, vColor.rgb, fill), mix(vColor2.a, vColor.a, fill));
      a = outline;
    } else {
      a = fill;
    }
  }
  if (vParams.z >= 0.0) {
    // Radial fill: keep the part of the turn from the origin up to the fill amount.
    vec2 n = vLocal / max(vHalf, vec2(1e-5));
    float turn = fract(atan(n.x, n.y) / 6.2831853 + 1.0);
    float origin = vParams.w - 4.0 * floor(vParams.w / 4.0);
    float start = origin < 0.5 ? 0.5 : origin < 1.5 ? 0.25 : origin < 2.5 ? 0.0 : 0.75;
    float rel = vParams.w >= 4.0 ? fract(turn - start + 1.0) : fract(start - turn + 1.0);
    if (rel > vParams.z) discard;
  }
  a *= color.a;
  if (a <= 0.002) discard;
  oColor = vec4(color.rgb, a);
}
)";

}  // namespace engine::shaders
