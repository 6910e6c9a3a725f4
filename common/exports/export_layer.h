// The edge between the host and the plugins' operations. Only here are messages shown
// and results turned into the host's codes; the model below only returns them.
#pragma once
#include <cstdint>

#include "common/exports/plugin_module.h"
#include "common/host/process_outcome.h"
#include "common/base/status.h"

namespace ox {

int32_t ToHostResult(const Status& s);
void ShowStatusMessage(const Status& s);

// Shows the message (if any) and gives the host code: the way every export finishes.
int32_t FinishExport(const Status& s);
// The same for ProcessFile, whose refused destination path has its own box.
int32_t FinishExport(const ProcessOutcome& outcome);

// The load entry's work shared by both plugins: false refuses the load, after the
// rule's box when it has one.
bool AttachPlugin(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule);

// What an export answers a host that passes no handle.
constexpr int32_t kNoHandleRead = kHostEndArchive;  // ReadHeader and ProcessFile: nothing to list
constexpr int32_t kNoHandleClose = kHostEClose;

}  // namespace ox
