/*
 * Turns a Status into the host's result code, showing a shown message in an error box on the way,
 * and reports a refused attachment or a refused destination path in boxes of their own before
 * finishing.
 */
#include "common/exports/export_layer.h"

#include "platform/ui.h"

namespace ox {

// Out of memory gives 11, a host-code status passes its own code, and any message status gives 1,
// shown or not.
int32_t ToHostResult(const Status& s) {
  if (s.ok()) return kHostSuccess;
  if (s.kind() == kKindOutOfMemory) return kHostNoMemory;
  if (s.kind() == kKindHostCode) return s.code();
  return kHostMessageFailure;
}

void ShowStatusMessage(const Status& s) {
  if (s.ok() || !s.shown()) return;
  plat::ShowMessageBox(nullptr, s.message() ? s.message() : "", "Vorkel Error", plat::kBoxOk | plat::kBoxIconError);
}

int32_t FinishExport(const Status& s) {
  ShowStatusMessage(s);
  return ToHostResult(s);
}

bool AttachPlugin(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule) {
  if (AttachPluginModule(module, self, rule)) return true;
  if (rule.refusalText)
    plat::ShowMessageBox(nullptr, rule.refusalText, rule.refusalTitle, plat::kBoxOk | plat::kBoxIconError);
  return false;
}

int32_t FinishExport(const ProcessOutcome& outcome) {
  if (outcome.destPathRefused)
    plat::ShowMessageBox(nullptr, "DestPath is not null.\nPlease report this error to plugin author.",
                         "Vorkel error", plat::kBoxOk | plat::kBoxIconError | plat::kBoxTaskModal);
  return FinishExport(outcome.status);
}

}  // namespace ox
