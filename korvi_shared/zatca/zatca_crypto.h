#pragma once
// Byte helpers of the e-invoice engine: SHA-256, hex and standard base64 (with padding).
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvi::zatca {

std::string sha256(const std::string& bytes);   // 32 raw bytes
// The SHA-256 of the parts one after the other, without joining them.
std::string sha256(std::initializer_list<std::string_view> parts);
std::string toHex(const std::string& bytes);    // lower-case
std::string base64Encode(const std::string& bytes);
// Strict: throws ZatcaError naming `what` on text that is not base64.
std::string base64Decode(const std::string& text, const char* what);

}  // namespace korvi::zatca
