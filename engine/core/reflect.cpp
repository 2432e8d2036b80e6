/*
 * Turns field values into canonical text and back, and converts operation arguments to the type a
 * parameter needs. formatValue and parseValue are overload sets chosen by type, so the text one
 * writes for a vector, "(1, 2, 3)", is text the other reads. The float-based parsers share
 * parseFloats, and convertArg checks which type the variant holds, handing text to parseValue. No
 * state is kept between calls; parsing and conversion report failure by returning false.
 */
#include "engine/core/reflect.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace engine {

// ---- Formatting ----

std::string formatFloat(float v) {
    if (v == 0) return "0"; // also folds -0
    char buf[32];
    // Seven digits hide the float's rounding error: 0.1f widens to about 0.10000000149 and prints
    // as 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::string formatValue(int v) { return std::to_string(v); }
std::string formatValue(float v) { return formatFloat(v); }
std::string formatValue(bool v) { return v ? "true" : "false"; }
std::string formatValue(const std::string& v) { return v; }
std::string formatValue(Vector2 v) { return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ")"; }
std::string formatValue(Vector3 v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}
std::string formatValue(Vector4 v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ", " + formatFloat(v.w) + ")";
}
std::string formatValue(Color v) {
    return "(" + formatFloat(v.r) + ", " + formatFloat(v.g) + ", " + formatFloat(v.b) + ", " + formatFloat(v.a) + ")";
}
std::string formatValue(Quaternion v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ", " + formatFloat(v.w) + ")";
}

// ---- Parsing ----

namespace {

// isspace is undefined for negative values other than EOF, hence the casts to unsigned char.
std::string_view trim(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

// "(1, 2, 3)", "1, 2, 3" or "1 2 3" into exactly n floats.
bool parseFloats(std::string_view text, float* out, int n) {
    text = trim(text);
    if (!text.empty() && text.front() == '(') {
        // A lone "(" fails here because its last character is not ")", so size() - 2 below never
        // wraps around.
        if (text.back() != ')') return false;
        text = text.substr(1, text.size() - 2);
    }
    // strtof needs a terminated string, which a string_view does not promise; the copy also lets
    // commas become spaces, which strtof skips.
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = ' ';
    const char* p = s.c_str();
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // end == p means no number was found, as when the text holds fewer than n; overflow, "inf"
        // and "nan" are refused too.
        if (end == p || !std::isfinite(v)) return false;
        out[i] = v;
        p = end;
    }
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Leftover text fails the parse, so "1 2 3 4" is not a Vector3.
    return *p == '\0';
}

} // namespace

bool parseValue(std::string_view text, int& out) {
    text = trim(text);
    // Read wide, then narrowed: 2147483648 fits a long long but fails the range check, leaving out
    // untouched.
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseValue(std::string_view text, float& out) { return parseFloats(text, &out, 1); }

bool parseValue(std::string_view text, bool& out) {
    text = trim(text);
    if (text == "true" || text == "1" || text == "True") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0" || text == "False") {
        out = false;
        return true;
    }
    return false;
}

bool parseValue(std::string_view text, std::string& out) {
    out = std::string(text);
    return true;
}
// The vector and quaternion parsers fill the struct as an array starting at x, so its floats must
// stay adjacent and in the order formatValue prints.
bool parseValue(std::string_view text, Vector2& out) { return parseFloats(text, &out.x, 2); }
bool parseValue(std::string_view text, Vector3& out) { return parseFloats(text, &out.x, 3); }
bool parseValue(std::string_view text, Vector4& out) { return parseFloats(text, &out.x, 4); }
bool parseValue(std::string_view text, Color& out) {
    // Alpha defaults to 1. For "1, 0, 0" the four-float try stores three values and fails, leaving
    // c[3] alone; the three-float try then succeeds.
    float c[4] = {0, 0, 0, 1};
    if (parseFloats(text, c, 4) || parseFloats(text, c, 3)) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}
bool parseValue(std::string_view text, Quaternion& out) { return parseFloats(text, &out.x, 4); }

// ---- Arguments ----

std::string argToString(const Arg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return "";
            else return formatValue(v);
        },
        arg);
}

bool convertArg(const Arg& arg, int& out) {
    if (auto* v = std::get_if<int>(&arg)) return out = *v, true;
    if (auto* v = std::get_if<bool>(&arg)) return out = *v ? 1 : 0, true;
    // Truncates toward zero, so 2.9 gives 2, while the text "2.9" fails in parseValue because
    // parsing stops at the point.
    if (auto* v = std::get_if<float>(&arg)) return out = static_cast<int>(*v), true;
    if (auto* v = std::get_if<std::string>(&arg)) return parseValue(*v, out);
    return false;
}
bool convertArg(const Arg& arg, float& out) {
    if (auto* v = std::get_if<float>(&arg)) return out = *v, true;
    if (auto* v = std::get_if<int>(&arg)) return out = static_cast<float>(*v), true;
    if (auto* v = std::get_if<bool>(&arg)) return out = *v ? 1.0f : 0.0f, true;
    if (auto* v = std::get_if<std::string>(&arg)) return parseValue(*v, out);
    return false;
}
bool convertArg(const Arg& arg, bool& out) {
    if (auto* v = std::get_if<bool>(&arg)) return out = *v, true;
    if (auto* v = std::get_if<int>(&arg)) return out = *v != 0, true;
    if (auto* v = std::get_if<float>(&arg)) return out = *v != 0, true;
    if (auto* v = std::get_if<std::string>(&arg)) return parseValue(*v, out);
    return false;
}
bool convertArg(const Arg& arg, std::string& out) {
    // An absent argument is refused instead of becoming empty text.
    if (std::holds_alternative<std::monostate>(arg)) return false;
    out = argToString(arg);
    return true;
}

namespace detail {
bool parseIndex(std::string_view text, size_t& out) {
    // from_chars takes no minus sign for an unsigned type and skips no spaces, so "-1" and " 1"
    // fail; "2x" fails the end check.
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
} // namespace detail

} // namespace engine
