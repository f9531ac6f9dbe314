#pragma once
// The figures of a shift report: sums over the closed sales of the shift, in total and per user.
// Reads no database; every fill starts from zero.
#include "korvi_shared/sales/sell.h"

#include <QString>

#include <vector>

namespace korvi {

// One user's share of a shift.
struct SessionData {
    QString user;
    QString userName;
    double cash = 0;
    double tax = 0;
    double ePayment = 0;
};

class SessionUtils {
public:
    void generateData(const std::vector<Sell>& sales);

    double totalPrice = 0;
    double cash = 0;
    double tax = 0;
    double ePayment = 0;
    double delayed = 0;  // total of the "Delayed" sales
    std::vector<SessionData> users;  // in the order of each user's first sale
};

}  // namespace korvi
