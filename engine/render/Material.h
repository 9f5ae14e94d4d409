#pragma once
// Named float and colour properties and a built-in shader.
//
//   {"type": "Material", "shader": "CircleMask", "floats": {"_Radius": 1}, "colors": {"_Color": "#000000"}}
//
// Shaders: "Sprite" (texture x tint x _Color, alpha blend; the default), "Additive" (the same,
// added to what lies below), "CircleMask" (flat tint x _Color, drawn only on the ring between
// _Radius and _Radius + _OutLineThickness, both in units of the drawn rectangle's half
// diagonal: centre 0, corners 1; _OutLineThickness defaults to 1).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Palette.h"

namespace eng {

using FloatTable = std::map<std::string, float, std::less<>>;

enum class ShaderKind { Sprite, Additive, CircleMask };

class Material : public Asset {
public:
    Material() = default;
    explicit Material(std::string_view shader);

    // Interned property ids (stable for the program's run).
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& shader() const { return shader_; }
    ShaderKind shaderKind() const { return kind_; }
    // False (and the shader unchanged) for an unknown name.
    bool SetShader(std::string_view name);
    static bool IsShader(std::string_view name);

    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v) { SetFloat(PropertyName(id), v); }
    // 0 when absent.
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const { return GetFloat(PropertyName(id)); }
    float GetFloat(std::string_view name, float fallback) const;
    bool HasFloat(std::string_view name) const { return floats_.count(name) > 0; }

    void SetColor(std::string_view name, const Color& c);
    void SetColor(int id, const Color& c) { SetColor(PropertyName(id), c); }
    // White when absent.
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const { return GetColor(PropertyName(id)); }
    bool HasColor(std::string_view name) const { return colors_.count(name) > 0; }

    // "_Color" (white when absent).
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }

    // A copy with the same shader and properties, not registered in Resources.
    std::shared_ptr<Material> Clone() const;

    const FloatTable& floats() const { return floats_; }
    const ColorTable& colors() const { return colors_; }

    void Bind(Fields& f) override;

private:
    std::string shader_ = "Sprite";
    ShaderKind kind_ = ShaderKind::Sprite;
    FloatTable floats_;
    ColorTable colors_;
};

template <> struct Codec<FloatTable> {
    static bool Read(const Json& j, FloatTable& v, Fields& f);
    static Json Write(const FloatTable& v, Fields& f);
    static void Remap(FloatTable&, Fields&) {}
};

}  // namespace eng
