// The settings document.
#include "DocumentFuzz.h"
#include "model/Records.h"

using Tessaloom::Gorvex::Model::SettingsData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The settings have no range to check here; only loading and the strict round trip are tested.
    FuzzSupport::FuzzDocument<SettingsData>(FuzzSupport::Text(data, size), "SettingsData", [](const SettingsData&) {});
    return 0;
}
