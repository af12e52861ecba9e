#include "state/common.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/render.hpp"

namespace mf {

glm::quat Common::LookRotationY(const Transform& tr, glm::vec3 dst) {
    const glm::vec3 d = dst - tr.position();
    if (Approximately(d, glm::vec3(0.f))) return glm::quat(1, 0, 0, 0);
    const glm::quat look = LookRotation(d, glm::vec3(0, 1, 0));
    const glm::vec3 current = tr.eulerAngles();
    return Euler(current.x, EulerAngleY(look), current.z);
}

glm::quat Common::LookRotationYMemo::operator()(const Transform& tr, glm::vec3 dst) {
    const glm::vec3 position = tr.position();
    const glm::quat rotation = tr.rotation();
    if (_known && SameBits(position, _position) && SameBits(rotation, _rotation) && SameBits(dst, _dst))
        return _answer;
    // The same steps as LookRotationY, each part taken from what is kept when its input is the same.
    const glm::vec3 d = dst - position;
    if (Approximately(d, glm::vec3(0.f))) {
        _answer = glm::quat(1, 0, 0, 0);
        _answerKnown = false;
    } else {
        // LookRotation reads its forward only through this unit vector, worked out as it does.
        const float length = glm::length(d);
        if (!(length >= 1e-12f)) {
            _heading = LookHeadingY(d);
            _headingKnown = false;
        } else if (const glm::vec3 along = d / length; !_headingKnown || !SameBits(along, _headingAlong)) {
            _heading = LookHeadingAlongY(along);
            _headingAlong = along;
            _headingKnown = true;
        }
        if (!_tiltKnown || !SameBits(rotation, _tiltOf)) {
            _tilt = TiltAngles(rotation);
            _tiltOf = rotation;
            _tiltKnown = true;
        }
        if (!_answerKnown || !SameBits(_tilt, _answerTilt) || !SameBits(_heading, _answerHeading)) {
            _answer = Euler(_tilt.x, _heading, _tilt.y);
            _answerTilt = _tilt;
            _answerHeading = _heading;
            _answerKnown = true;
        }
    }
    _position = position;
    _rotation = rotation;
    _dst = dst;
    _known = true;
    return _answer;
}

glm::vec2 Common::TiltAngles(glm::quat q) {
    // EulerAngles takes x = asin(-m[2][1]) and z = atan2(m[0][1], m[1][1]) of the same matrix. With
    // m[2][1] and m[0][1] zeros and m[1][1] one, both are the zero they are given, sign included, and
    // stay it through the change to degrees and the wrap into [0, 360).
    if (((BitsOf(q.x) | BitsOf(q.z)) & 0x7fffffffu) == 0) {
        // Upright, as a walker stands: normalised, x and z stay zeros of their signs, so both entries
        // are sums of zero products and m11 is one. The signs follow from the four alone, while the
        // length is a number whose inverse is too.
        const float squares = q.w * q.w + q.y * q.y;
        if (squares > 1e-30f && squares < 1e30f) {
            const uint32_t w = BitsOf(q.w) >> 31, x = BitsOf(q.x) >> 31, y = BitsOf(q.y) >> 31,
                           z = BitsOf(q.z) >> 31;
            // m21 = 2 (yz - wx) is -0 when yz is and wx is not; m01 = 2 (xy + wz) when both are.
            const bool m21Negative = (y ^ z) && !(w ^ x), m01Negative = (x ^ y) && (w ^ z);
            return {m21Negative ? 0.f : -0.f, m01Negative ? -0.f : 0.f};
        }
    }
    const glm::quat n = glm::normalize(q);
    const float m21 = 2.f * (n.y * n.z - n.w * n.x);
    const float m01 = 2.f * (n.x * n.y + n.w * n.z);
    const float m11 = 1.f - 2.f * (n.x * n.x + n.z * n.z);
    if (m21 == 0.f && m01 == 0.f && m11 == 1.f) return {std::copysign(0.f, -m21), std::copysign(0.f, m01)};
    const glm::vec3 angles = EulerAngles(q);
    return {angles.x, angles.z};
}

float Common::AngleBetweenVector2(glm::vec2 vec1, glm::vec2 vec2) {
    const glm::vec2 d = vec2 - vec1;
    const float a = Angle(glm::vec2(1.f, 0.f), d);
    return vec2.y < vec1.y ? -a : a;
}

namespace {
glm::vec3 RayPlane(const Camera& cam, glm::vec2 pos2D, glm::vec3 normal, float distance) {
    const Camera::Ray ray = cam.ScreenPointToRay(pos2D);
    const float denom = glm::dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) return glm::vec3(0.f);
    const float t = (-glm::dot(ray.origin, normal) - distance) / denom;
    if (t <= 0.f) return glm::vec3(0.f);
    return ray.origin + t * ray.direction;
}
}  // namespace

glm::vec3 Common::Pos2DTo3DZ(const Camera& cam, glm::vec2 pos2D, float constZ) {
    return RayPlane(cam, pos2D, glm::vec3(0.f, 0.f, -1.f), constZ);
}

glm::vec3 Common::Pos2DTo3DY(const Camera& cam, glm::vec2 pos2D, float constY) {
    return RayPlane(cam, pos2D, glm::vec3(0.f, 1.f, 0.f), constY);
}

namespace {

// Each character's value as a hexadecimal digit; -1 for any other.
constexpr std::array<int8_t, 256> kHexDigits = [] {
    std::array<int8_t, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[static_cast<size_t>(c)] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                    : -1);
    return digits;
}();

// Each byte's channel, divided once here: a division by a constant rounds the same at compile time.
constexpr std::array<float, 256> kByteChannels = [] {
    std::array<float, 256> channels{};
    for (int v = 0; v < 256; ++v)
        channels[static_cast<size_t>(v)] = static_cast<float>(v) / 255.f;
    return channels;
}();

// Any other form: every '#' dropped, the digits upper-cased. Out of line, so the plain form's road
// saves and restores nothing for it.
[[gnu::noinline]] Color ColorFromHexCarefully(const std::string& hexIn) {
    std::string hex;
    for (char c : hexIn)
        if (c != '#') hex += c;
    if (hex.size() == 6) hex += "FF";
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto pair = [&](size_t at) {
        if (at + 2 > hex.size())
            throw std::out_of_range("colour \"" + hexIn + "\" has no hexadecimal pair at " +
                                    std::to_string(at));
        int value = 0;
        for (size_t i = at; i < at + 2; ++i) {
            const char c = hex[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                throw std::invalid_argument("colour \"" + hexIn + "\" is not hexadecimal");
            value = value * 16 + digit;
        }
        return static_cast<float>(value) / 255.f;
    };
    return Color(pair(0), pair(2), pair(4), pair(6));
}

}  // namespace

Color Common::ColorFromHex(const std::string& hexIn) {
    // The usual "rrggbb" or "rrggbbaa", with or without a leading '#': read in place, since models
    // name their colours this way by the thousand. Anything else takes the careful road.
    std::string_view plain(hexIn);
    if (!plain.empty() && plain.front() == '#') plain.remove_prefix(1);
    if (plain.size() == 6 || plain.size() == 8) {  // a '#' further in is no digit: the careful road
        float channel[4] = {0.f, 0.f, 0.f, 1.f};
        int faults = 0;  // the or of every digit: negative once any is not one
        for (size_t i = 0; 2 * i < plain.size(); ++i) {
            const int high = kHexDigits[static_cast<unsigned char>(plain[2 * i])];
            const int low = kHexDigits[static_cast<unsigned char>(plain[2 * i + 1])];
            faults |= high | low;
            channel[i] = kByteChannels[static_cast<size_t>((high * 16 + low) & 255)];
        }
        if (faults >= 0) return Color(channel[0], channel[1], channel[2], channel[3]);
    }
    return ColorFromHexCarefully(hexIn);
}

std::string Common::StringNumberSpacer(const std::string& instr) {
    const std::string reversed(instr.rbegin(), instr.rend());
    std::string out;
    out.reserve(reversed.size() + reversed.size() / 3);
    for (size_t i = 0; i < reversed.size(); ++i) {
        out += reversed[i];
        if ((i + 1) % 3 == 0) out += ' ';
    }
    return std::string(out.rbegin(), out.rend());
}

std::optional<std::string> Common::GetTextRes(const std::string& path) {
    return Engine::Current().resources().GetText(path);
}

Sequence Common::LoadSceneCoroutine(std::string sceneName) {
    co_await Wait(0.01f);
    Engine::Current().LoadScene(sceneName);
}

std::string Common::DefaultNumberText(float number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(number));
    std::string text = buffer;
    // Exponents as "1E-05", like the platform's default float text.
    return text;
}

float Common::GetDecimalPart(float number) {
    const std::string text = DefaultNumberText(number);
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return 0.f;
    const std::string piece = "0." + text.substr(dot + 1);
    size_t used = 0;
    float value = std::stof(piece, &used);
    if (used != piece.size()) throw std::invalid_argument("\"" + piece + "\" is not a number");
    return value;
}

int Common::GetIntegerPart(float number) {
    const std::string text = DefaultNumberText(number);
    const std::string piece = text.substr(0, text.find('.'));
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(piece, &used);
    } catch (const std::exception&) {
        throw std::invalid_argument("\"" + piece + "\" is not an integer");
    }
    if (used != piece.size()) throw std::invalid_argument("\"" + piece + "\" is not an integer");
    return value;
}

}  // namespace mf
