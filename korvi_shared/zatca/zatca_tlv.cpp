/*
 * Frames tagged values as bytes and turns them into text, as hex or straight into base64. For the
 * same fields, tlvToBase64 applied to the output of generateTlv gives what tlvQrText gives without
 * the hex step.
 */
#include "korvi_shared/zatca/zatca_tlv.h"

#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"

namespace korvi {

namespace {

std::string tlvBytes(const TlvFields& fields) {
    std::string out;
    for (const auto& [tag, value] : fields) {
        // Checked before the casts below, which would wrap: a 256-byte value would get length 0,
        // and its bytes would be read as further fields.
        if (tag < 0 || tag > 255) throw ZatcaError("QR tag " + std::to_string(tag) + " does not fit one byte");
        if (value.size() > 255)
            throw ZatcaError("QR field " + std::to_string(tag) + " is " + std::to_string(value.size()) +
                             " bytes long; a QR field holds at most 255 bytes");
        out.push_back(char(tag));
        out.push_back(char(value.size()));
        out += value;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw ZatcaError("The TLV text is not hexadecimal");
}

}  // namespace

std::string generateTlv(const TlvFields& fields) { return zatca::toHex(tlvBytes(fields)); }

std::string tlvToBase64(const std::string& hex) {
    if (hex.size() % 2 != 0) throw ZatcaError("The TLV text has an odd number of hex digits");
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // High digit first: "1f" gives 1 * 16 + 15 = 31. The even length checked above keeps i + 1
    // inside the text.
    for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(char(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])));
    return zatca::base64Encode(bytes);
}

std::string tlvQrText(const TlvFields& fields) { return zatca::base64Encode(tlvBytes(fields)); }

}  // namespace korvi
