#pragma once
// How a tweened value is taken apart into numbers and put back together. Every value tween computes in
// doubles per component: start + (end - start) * eased progress.
//
// Supported out of the box: float, double, integers (rounded to the nearest, halves to the even
// neighbour, so counted numbers land exactly on their target), Color (per channel, rounded), and any
// vector-like type with float members x, y and optionally z (and w, for four-component vectors).

#include "engine/render/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace Engine {

template <typename T>
struct TweenValueTraits;

template <std::floating_point T>
struct TweenValueTraits<T> {
    static constexpr int N = 1;
    static void Split(const T& v, double* out) { out[0] = static_cast<double>(v); }
    static T Join(const double* in) { return static_cast<T>(in[0]); }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct TweenValueTraits<T> {
    static constexpr int N = 1;
    static void Split(const T& v, double* out) { out[0] = static_cast<double>(v); }
    // nearbyint rounds halves to even under the default rounding mode.
    static T Join(const double* in) { return static_cast<T>(std::nearbyint(in[0])); }
};

template <>
struct TweenValueTraits<Color> {
    static constexpr int N = 4;
    static void Split(const Color& c, double* out) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
    static uint8_t Channel(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }
    static Color Join(const double* in) {
        return Color{Channel(in[0]), Channel(in[1]), Channel(in[2]), Channel(in[3])};
    }
};

template <typename T>
concept TweenVector2 = requires(T v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
}
&&!requires(T v) {
    v.z;
};

template <typename T>
concept TweenVector3 = requires(T v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
    { v.z } -> std::convertible_to<float>;
}
&&!requires(T v) {
    v.w;
};

template <typename T>
concept TweenVector4 = requires(T v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
    { v.z } -> std::convertible_to<float>;
    { v.w } -> std::convertible_to<float>;
};

template <TweenVector2 T>
struct TweenValueTraits<T> {
    static constexpr int N = 2;
    static void Split(const T& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static T Join(const double* in) {
        T v{};
        v.x = static_cast<float>(in[0]);
        v.y = static_cast<float>(in[1]);
        return v;
    }
};

template <TweenVector3 T>
struct TweenValueTraits<T> {
    static constexpr int N = 3;
    static void Split(const T& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static T Join(const double* in) {
        T v{};
        v.x = static_cast<float>(in[0]);
        v.y = static_cast<float>(in[1]);
        v.z = static_cast<float>(in[2]);
        return v;
    }
};

template <TweenVector4 T>
struct TweenValueTraits<T> {
    static constexpr int N = 4;
    static void Split(const T& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static T Join(const double* in) {
        T v{};
        v.x = static_cast<float>(in[0]);
        v.y = static_cast<float>(in[1]);
        v.z = static_cast<float>(in[2]);
        v.w = static_cast<float>(in[3]);
        return v;
    }
};

template <typename T>
concept Tweenable = requires(const T& v, double* out, const double* in) {
    { TweenValueTraits<T>::N } -> std::convertible_to<int>;
    TweenValueTraits<T>::Split(v, out);
    { TweenValueTraits<T>::Join(in) } -> std::convertible_to<T>;
};

}  // namespace Engine
