// Binds the exports of whichever plugin this target is linked with.
#include "common/host/host_api.h"
#include "plugin_under_test.h"

using namespace ox::host;

extern "C" {
// These declarations give the plugin's exports C linkage, so the calls below resolve to the plugin
// code linked into this target under the same names a host binds.
void* OX_HOSTCALL OpenArchive(OpenArchiveRecord*);
int OX_HOSTCALL ReadHeader(void*, HeaderRecord*);
int OX_HOSTCALL ProcessFile(void*, int, char*, char*);
int OX_HOSTCALL CloseArchive(void*);
int OX_HOSTCALL PackFiles(char*, char*, char*, char*, int);
int OX_HOSTCALL DeleteFiles(char*, char*);
int OX_HOSTCALL GetPackerCaps();
void OX_HOSTCALL SetChangeVolProc(void*, ChangeVolProc);
void OX_HOSTCALL SetProcessDataProc(void*, ProcessDataProc);
}

namespace oxfuzz {

// Fills a Plugin with the linked functions directly, just as a host holds them after binding them
// by name. Only these nine fields are assigned here, so no wide-character export is set by this
// function.
oxhost::Plugin LinkedPlugin() {
  oxhost::Plugin p;
  p.openArchive = OpenArchive;
  p.readHeader = ReadHeader;
  p.processFile = ProcessFile;
  p.closeArchive = CloseArchive;
  p.packFiles = PackFiles;
  p.deleteFiles = DeleteFiles;
  p.getPackerCaps = GetPackerCaps;
  p.setChangeVolProc = SetChangeVolProc;
  p.setProcessDataProc = SetProcessDataProc;
  return p;
}

}  // namespace oxfuzz
