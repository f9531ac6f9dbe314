/*
 * Keeps one sink in a function-local static, built silent on first use and never null.
 */
#include "korvi_shared/alerts/alert_stack.h"

namespace korvi {
namespace {
std::shared_ptr<AlertStack>& slot() {
    static std::shared_ptr<AlertStack> sink = std::make_shared<NoopAlertStack>();
    return sink;
}
}  // namespace

// The reference stays valid only while that sink is installed or held through shared.
AlertStack& AlertStack::instance() { return *slot(); }

std::shared_ptr<AlertStack> AlertStack::shared() { return slot(); }

void AlertStack::install(std::shared_ptr<AlertStack> sink) {
    slot() = sink ? std::move(sink) : std::make_shared<NoopAlertStack>();
}

}  // namespace korvi
