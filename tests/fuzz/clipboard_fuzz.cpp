// The two ladder clipboard readers on any text: the cell file and the
// network file.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "ldclipboardfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TClipboardComments comments;
  std::string error;
#if defined(QZ_FUZZ_NETWORK_FILE)
  std::list<TLDNetwork> networks;
  ParseLDClipboard(text, networks, comments, &error);
#else
  std::list<TLDNode> cells;
  ParseNWClipboard(text, cells, comments, &error);
#endif
  return 0;
}
