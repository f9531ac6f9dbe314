#pragma once
#include <QString>

namespace korvi {

// The name of month 1 to 12 in the interface's language (English without a view); empty for
// any other number.
QString monthNameText(int month);

}  // namespace korvi
