#pragma once
#include <QString>
#include <memory>

namespace korvi {

// The content of one user alert.
struct MessageData {
    QString title;
    QString message;
};

// The process-wide sink for user alerts. It drops everything until the start sequence installs
// the snackbar sink; showAlert never throws.
class AlertStack {
public:
    virtual ~AlertStack() = default;
    virtual void showAlert(const MessageData& data, bool isError) = 0;
    // A finished action's confirmation; a sink without a look of its own shows it as a notice.
    virtual void showSuccess(const MessageData& data) { showAlert(data, false); }

    static AlertStack& instance();
    // The sink in use, for holders that keep the one they were made with.
    static std::shared_ptr<AlertStack> shared();
    // Installs the sink for the rest of the process (nullptr restores the silent one).
    static void install(std::shared_ptr<AlertStack> sink);
};

class NoopAlertStack final : public AlertStack {
public:
    void showAlert(const MessageData&, bool) override {}
};

}  // namespace korvi
