/*
 * Holds the GLSL source text for four shader programs: lit meshes, shadow depth, the sky, and
 * unlit textured quads. Each is a vertex and fragment pair joined by matching in/out names, and
 * none carries a #version line, so the text from glslHeader() has to precede it. The lit pair also
 * needs its variant macros defined, since its loop bounds and #if lines use them. The depth pass
 * and the lit pass must be given the same uLightSpace, and the same uModel for a mesh, or the
 * shadow lookup compares depths that do not match.
 */
#include "engine/render/backend/gl_shaders.h"

#include "engine/render/draw_list.h"

namespace engine::gl {

// The bodies spell these sizes out (uniform arrays, one sampler per projector slot).
static_assert(kMaxPixelLights == 4 && kMaxVertexLights == 4 && kMaxProjectors == 4,
              "resize the lit shader's light arrays and projector samplers with the draw list's limits");

// The returned text must come before everything else in the source, macros included, because GLSL
// accepts nothing but comments and white space ahead of #version. Both results are string
// literals, so the pointer stays valid for the whole run and is not to be freed.
const char* glslHeader(bool gles) {
    // GLSL ES 3.00 gives fragment shaders no default precision for float, and gives
    // sampler2DShadow none in either stage, so without these lines the lit fragment shader would
    // not compile there.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

// ---- Standard lit material ----
// Compiled per variant with these defined in front (see litVariant in gl_renderer.cpp): constant
// loop bounds and no dead branches let a software rasteriser's compiler unroll and drop work.
//   DIRECTIONAL_LIGHTS + POINT_LIGHTS <= 4 per pixel, VERTEX_LIGHTS 0..4, SHADOWS 0/1 (light 0 casts),
//   SOFT_SHADOWS 0/1, PROJECTORS 0..4, DECALS 0/1
// Lights: uLightPos.w = 0 directional (xyz = direction the light travels), 1 point, 2 spot.
// uLightColor.rgb = colour * intensity, .a = range. uLightSpot: xyz spot direction, w = cos(half angle),
// -2 for a point light.

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightSpace;
uniform vec4 uVLightPos[4];
uniform vec4 uVLightColor[4];

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
out vec3 vVertexLight;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
    vColor = aColor;
    vShadowPos = uLightSpace * world;
    vec3 lit = vec3(0.0);
    for (int i = 0; i < VERTEX_LIGHTS; ++i) {
        vec3 l;
        float atten = 1.0;
        if (uVLightPos[i].w == 0.0) {
            l = -uVLightPos[i].xyz;
        } else {
            vec3 d = uVLightPos[i].xyz - world.xyz;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = clamp(1.0 - dist / max(uVLightColor[i].a, 1e-4), 0.0, 1.0);
            atten = r * r;
        }
        lit += uVLightColor[i].rgb * max(dot(vNormal, l), 0.0) * atten;
    }
    vVertexLight = lit;
    gl_Position = uViewProj * world;
}
)";

// Point and spot light fades as the square of 1 - distance / range: 0.25 at half range, 0 past the
// range. The spot term ramps from the cone's cosine to a fifth of the way towards 1; for a point
// light that is -2 to -1.4, below any cosine. Gloss 0 gives an exponent of 2 and gloss 1 gives
// 2048, with the peak scaled by (exponent + 8) / 25 so that tight highlights are brighter. A
// fragment outside the shadow map counts as lit. Projector light is added as glow, not multiplied
// by the surface colour.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vVertexLight;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform sampler2D uDecals;
uniform vec4 uDecalsST;
uniform float uGlossiness;
uniform float uMetallic;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform samplerCube uEnvironment;
uniform float uEnvironmentLod; // (1 - gloss) x mip count, per draw: one mip level for the whole draw
uniform float uReflectionIntensity;
uniform vec3 uCameraPos;

uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightSpot[4];

uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;

uniform mat4 uProjMatrix[4];
uniform vec4 uProjColor[4];
uniform sampler2D uProjCookie0;
uniform sampler2D uProjCookie1;
uniform sampler2D uProjCookie2;
uniform sampler2D uProjCookie3;
uniform sampler2D uProjFalloff0;
uniform sampler2D uProjFalloff1;
uniform sampler2D uProjFalloff2;
uniform sampler2D uProjFalloff3;

uniform float uAlphaBlend;

layout(location = 0) out vec4 fragColor;

float shadowFactor() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
    p.z -= 0.0015;
#if !SOFT_SHADOWS
    return texture(uShadowMap, p);
#else
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
    return s / 9.0;
#endif
}

vec3 projector(mat4 m, vec4 color, sampler2D cookie, sampler2D falloff, vec3 n) {
    vec4 c = m * vec4(vWorldPos, 1.0);
    if (c.w <= 0.0) return vec3(0.0);
    vec3 p = c.xyz / c.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z < 0.0 || p.z > 1.0) return vec3(0.0);
    vec4 k = texture(cookie, p.xy);
    float f = texture(falloff, vec2(p.z, 0.5)).r;
    return color.rgb * k.rgb * k.a * f;
}

vec3 shade(vec3 l, vec3 radiance, vec3 n, vec3 v, vec3 diffuseColor, vec3 f0, float shininess) {
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    return radiance * ndl * (diffuseColor + f0 * specular);
}

void main() {
    vec4 base = uColor * texture(uMainTex, vUv * uMainTexST.xy + uMainTexST.zw) * vColor;
#if DECALS
    vec4 d = texture(uDecals, vUv * uDecalsST.xy + uDecalsST.zw);
    base.rgb = mix(base.rgb, d.rgb, d.a);
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float gloss = clamp(uGlossiness, 0.0, 1.0);
    float metal = clamp(uMetallic, 0.0, 1.0);
    vec3 diffuseColor = base.rgb * (1.0 - metal);
    vec3 f0 = mix(vec3(0.04), base.rgb, metal);
    float shininess = exp2(1.0 + gloss * 10.0);

    vec3 lit = diffuseColor * (uAmbient + vVertexLight);
    // Directional lights come first, the shadow caster (if any) at index 0; then point and spot
    // lights (a point light's cone cosine is -2, so its spot term is 1). No branches on light
    // kind: a software rasteriser runs both sides of every branch.
#if SHADOWS
    float shadow = shadowFactor();
#endif
    for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i) {
        vec3 radiance = uLightColor[i].rgb;
#if SHADOWS
        if (i == 0) radiance *= shadow;
#endif
        lit += shade(-uLightPos[i].xyz, radiance, n, v, diffuseColor, f0, shininess);
    }
    for (int i = DIRECTIONAL_LIGHTS; i < DIRECTIONAL_LIGHTS + POINT_LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorldPos;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float r = clamp(1.0 - dist / max(uLightColor[i].a, 1e-4), 0.0, 1.0);
        float c = dot(-l, uLightSpot[i].xyz);
        float atten = r * r * smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
        lit += shade(l, uLightColor[i].rgb * atten, n, v, diffuseColor, f0, shininess);
    }

    // Reflection of the environment: sharper with gloss, stronger at grazing angles (Schlick).
    vec3 r = reflect(-v, n);
    vec3 env = textureLod(uEnvironment, r, uEnvironmentLod).rgb;
    float ndv = max(dot(n, v), 0.0);
    vec3 fresnel = f0 + (max(vec3(gloss), f0) - f0) * pow(1.0 - ndv, 5.0);
    lit += env * fresnel * uReflectionIntensity * mix(0.3, 1.0, gloss);

    vec3 glow = vec3(0.0);
#if PROJECTORS > 0
    glow += projector(uProjMatrix[0], uProjColor[0], uProjCookie0, uProjFalloff0, n);
#endif
#if PROJECTORS > 1
    glow += projector(uProjMatrix[1], uProjColor[1], uProjCookie1, uProjFalloff1, n);
#endif
#if PROJECTORS > 2
    glow += projector(uProjMatrix[2], uProjColor[2], uProjCookie2, uProjFalloff2, n);
#endif
#if PROJECTORS > 3
    glow += projector(uProjMatrix[3], uProjColor[3], uProjCookie3, uProjFalloff3, n);
#endif

    vec3 color = lit + uEmission + glow;
    fragColor = vec4(color, uAlphaBlend > 0.5 ? base.a : 1.0);
}
)";

// ---- Shadow depth ----

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightSpace;
uniform mat4 uModel;
void main() { gl_Position = uLightSpace * uModel * vec4(aPosition, 1.0); }
)";

// Depth is what this pass is for: the fixed pipeline writes it, and shadowFactor() later compares
// against it through a sampler2DShadow. The constant colour plays no part in that comparison. No
// texture or alpha is read, so a mesh casts the full shape of its triangles.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- Sky: one triangle over the screen, looking up the cube map ----

const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// kSkyVertex builds its corners from gl_VertexID alone: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), which covers the screen without a vertex buffer. Its depth is 1, the far plane, so with
// depth testing on against a buffer cleared to 1 the comparison has to accept equal values. The
// direction is far point minus near point, which cancels the camera's position, so moving the
// camera does not shift the sky.
const char* const kSkyFragment = R"(
in vec3 vDirection;
uniform samplerCube uSky;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uSky, normalize(vDirection)).rgb, 1.0); }
)";

// ---- Unlit, vertex-coloured, textured: sprites, 3D text, particles ----

const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The round fade works on the quad's own coordinates, so uRound expects vUv to run 0 to 1 across
// it: the centre keeps its alpha, (0.75, 0.5) gives d = (0.5, 0) and a factor of 0.75, and edge
// midpoints and corners reach 0. Discarded fragments write neither colour nor depth.
// drawTriangle() in cpu_compositor.cpp skips blended pixels at the same 0.002, so change both
// together to keep the two outputs alike.
const char* const kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uRound;  // particles: a soft round dot instead of the texture's square
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uRound > 0.5) {
        vec2 d = vUv * 2.0 - 1.0;
        c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

} // namespace engine::gl
