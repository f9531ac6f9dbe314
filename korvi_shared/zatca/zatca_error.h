#pragma once
#include <stdexcept>

namespace korvi {

// Any failure of the e-invoice engine: bad credentials, a malformed certificate, a value the
// QR framing cannot hold. Callers turn it into a report result or into "no QR".
class ZatcaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace korvi
