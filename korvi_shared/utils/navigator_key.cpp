/*
 * Holds the one shared NavigatorKey and the per-thread pointer by which a WorkerLocale scope
 * overrides its language code and afterwards restores the enclosing scope's.
 */
#include "korvi_shared/utils/navigator_key.h"

namespace korvi {
namespace {
thread_local const std::optional<QString>* tWorkerLocale = nullptr;
}  // namespace

NavigatorKey& navigatorKey() {
    static NavigatorKey key;
    return key;
}

WorkerLocale::WorkerLocale(std::optional<QString> code) : _code(std::move(code)), _outer(tWorkerLocale) { tWorkerLocale = &_code; }

// Nested scopes must end in reverse order of their creation.
WorkerLocale::~WorkerLocale() { tWorkerLocale = _outer; }

const std::optional<QString>* WorkerLocale::current() { return tWorkerLocale; }

}  // namespace korvi
