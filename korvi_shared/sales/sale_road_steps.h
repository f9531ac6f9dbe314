#pragma once
// A storage step of a sales document: its failure is logged under the step's tag with the
// document's context and goes on to roll the document back.
#include "korvi_shared/utils/app_log.h"

#include <QString>

#include <exception>

namespace korvi::sale_road {

template <typename Fn>
void storageStep(const QString& tag, const QString& context, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        appLogError(tag, QString::fromUtf8(e.what()) + context);
        throw;
    }
}

}  // namespace korvi::sale_road
