#pragma once
class QQmlEngine;

namespace korvi {

// Registers the kit's state types and rule singletons under the QML module "Korvi.UiKit" (once
// per process) and gives `engine` the riyal-sign image provider.
void installUiKit(QQmlEngine* engine);

}  // namespace korvi
