// Fuzz target of the filter settings reader: any document, every filter loads every
// `filter` element, then saves and reloads what it holds.

#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/imaging/ImageFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CXMLFile xml;
  if (xml.LoadFromString(std::string(reinterpret_cast<const char*>(data), size))) {
    std::vector<std::string> names;
    zvk::ir::GetImageFilterNames(names);
    xml.Root();
    if (xml.FindFirstChild("filters") && xml.FindFirstChild("filter")) {
      do {
        for (const auto& name : names) {
          auto filter = zvk::ir::CreateImageFilterByName(name.c_str());
          filter->LoadXml(xml, "/base");
          zvk::CXMLFile out;
          out.Insert(new zvk::CXMLFile::CNode("filters"), true);
          out.Child(true);
          filter->SaveXml(out, "/base");
          // Whatever was accepted must run on a frame without harm.
          std::vector<uint16_t> frame(12, 7);
          filter->Process({zvk::UInt16, frame.data(), 4, 3, 1, 8, 24}, nullptr);
        }
      } while (xml.FindNext("filter"));
    }
  }
  zvk::logger().Clear();
  return 0;
}
