// Compiled into each plugin module: the callback setters, the same for every plugin. A
// plugin never reports progress and never asks for another volume, so each setter keeps
// nothing. Linux hosts pass the handle -1 here before packing and deleting, and call both
// the ANSI and the wide setters; all is accepted.
#include "common/host/host_api.h"

using namespace ox;

OX_EXPORT void OX_HOSTCALL SetChangeVolProc(void*, host::ChangeVolProc) {}
OX_EXPORT void OX_HOSTCALL SetProcessDataProc(void*, host::ProcessDataProc) {}
OX_EXPORT void OX_HOSTCALL SetChangeVolProcW(void*, host::ChangeVolProcW) {}
OX_EXPORT void OX_HOSTCALL SetProcessDataProcW(void*, host::ProcessDataProcW) {}
