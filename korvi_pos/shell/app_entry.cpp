// The application library's entry point, called by the host program.
#include "host/host_api.h"
#include "korvi_pos/shell/app_shell.h"
#include "korvi_pos/shell/data_folder_claim.h"

extern "C" Q_DECL_EXPORT bool korvi_app_main(KorviHostContext* context) {
    if (!context || context->abiVersion != 1) return false;
    if (!korvi::claimDataFolder()) {
        context->failureReported = true;
        // With the notice up the host's event loop runs until the user closes it (exit code 1);
        // without a screen the console line was all there was to say.
        return korvi::showAlreadyRunning(context->view, context->windowFrame);
    }
    return korvi::runApplication(context->view, context->windowFrame, context->arguments);
}
