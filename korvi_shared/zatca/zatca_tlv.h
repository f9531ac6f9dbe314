#pragma once
// Tag-length-value framing of the invoice QR text: one tag byte, one length byte, the value bytes.
#include <string>
#include <utility>
#include <vector>

namespace korvi {

// Values are bytes (text as its UTF-8 bytes). A value longer than 255 bytes does not fit the
// length byte and is refused with ZatcaError, never cut.
using TlvFields = std::vector<std::pair<int, std::string>>;

// The TLV bytes as lower-case hex text.
std::string generateTlv(const TlvFields& fields);
// Hex text read two digits at a time, in standard base64.
std::string tlvToBase64(const std::string& hex);
// The base64 QR text of the fields.
std::string tlvQrText(const TlvFields& fields);

}  // namespace korvi
